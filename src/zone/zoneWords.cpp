/*
 * Pairs the words of a formula text with column codes and puts the table into the profile along
 * with the bracket settings. The table runs from ball names through the words of before and the
 * whole-draw names to the words of after.
 */
#include "zone/zoneWords.h"

WordTable zoneWordTable(const GameProfile& p, const std::vector<BallWord>& before,
                        const std::vector<BallWord>& after) {
    WordTable t;
    QString ballLetters;
    auto ballWords = [&](const std::vector<BallWord>& words) {
        for (const BallWord& w : words) {
            t.emplace_back(QString::fromUtf8(w.word), QString(QLatin1Char(w.letter)));
            ballLetters += QLatin1Char(w.letter);
        }
    };
    for (int b = 1; b <= p.positions; ++b)
        t.emplace_back(p.positionNames.value(b - 1), QStringLiteral("L%1").arg(b));
    ballWords(before);
    // The whole-draw test needs the letters of both word lists, so after is appended first and the
    // whole-draw names are later inserted at this index, ahead of it.
    const size_t wholeAt = t.size();
    ballWords(after);
    // A column whose letter no attribute word gives holds a whole-draw value,
    // named by its catalogue name.
    WordTable whole;
    for (qsizetype i = 1; i < p.paramCode.size(); ++i) {
        const QString& code = p.paramCode[i];
        if (!code.isEmpty() && !ballLetters.contains(code.back())) whole.emplace_back(p.paramName[i], code);
    }
    t.insert(t.begin() + qsizetype(wholeAt), whole.begin(), whole.end());
    return t;
}

// 码尾 stands before its own prefix 码, and the table keeps this order. No word gives S, so an S
// column is listed by its catalogue name unless the caller adds a word.
std::vector<BallWord> twoZoneBallWords() {
    return {{"余位和", 'I'}, {"码尾", 'T'},   {"码", 'A'},    {"大小", 'B'}, {"单双", 'C'},
            {"5余", 'D'},    {"3余", 'E'},    {"5段", 'F'},   {"平方", 'G'}, {"互补数", 'H'},
            {"立方", 'J'},   {"邻号和", 'K'}, {"邻号差", 'L'}};
}

// Needs the finished catalogue, because the word table copies its names and codes and does not
// follow later changes.
void applyZoneFormulaText(GameProfile& p, const std::vector<BallWord>& before,
                          const std::vector<BallWord>& after) {
    FormulaTextForm& form = p.procedures.formulaText;
    form.typedBracket = {{5, 6, 7}, 8};
    form.fileBracket = {{4, 5, 6}, 7};
    form.typedEntryFollowsKind = false;
    form.gridFileNamesKind = false;
    p.procedures.wordTable = zoneWordTable(p, before, after);
}
