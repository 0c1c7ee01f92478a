// Parsing and translation of formula texts. Positions in the comments count
// characters from 1; every character the games use is a single UTF-16 unit,
// so QString indices are characters.
#include "formulas/formulaText.h"

#include "formulas/asReplace.h"
#include "platform/textfile.h"

#include <algorithm>

// The digit games' tables differ in the codes of the five whole-draw
// statistics and the mod-3 counts, in the position words and in the codes of
// the neighbour sum and difference.
WordTable digitWordTable(QChar stats, const WordTable& positionSteps, QChar mod3Counts,
                         const QString& neighbourSum, const QString& neighbourDiff) {
    WordTable t;
    auto step = [&t](const char* word, const QString& code) { t.emplace_back(QString::fromUtf8(word), code); };
    auto statCode = [stats](int i) { return QStringLiteral("L%1%2").arg(i).arg(stats); };

    step("最大振幅", statCode(1));
    step("合数个", statCode(2));
    step("合数和", statCode(3));
    step("质数个", statCode(4));
    step("质数和", statCode(5));

    step("和数", "LH");
    step("和个位", "LI");
    step("大数个", "LJ");
    step("大数和", "LK");
    step("小数个", "LL");
    step("小数和", "LM");
    step("奇数个", "LN");
    step("奇数和", "LO");
    step("偶数个", "LP");
    step("偶数和", "LQ");
    step("数字个数", "LR");
    step("同号个数", "LS");
    step("跨度", "LT");
    step("连同号", "LU");
    step("连顺号", "LV");
    step("逆顺号", "LW");
    step("重上期号", "LX");
    step("同上期数", "LY");

    // Words holding a shorter word of the table come first.
    step("本期号合", "QHW");
    step("本期号", "QH");
    step("上期号合", "SQHW");
    step("上期号", "SQH");
    step("日期合", "RQW");
    step("日期", "RQ");
    step("月份合", "YFW");
    step("月份", "YF");
    step("年份合", "NFW");
    step("年份", "NF");

    step("合", "W");

    t.insert(t.end(), positionSteps.begin(), positionSteps.end());

    // Remainder counts before the per-position 5余 and 3余.
    for (int i = 1; i <= 5; ++i)
        t.emplace_back(QStringLiteral("除5余%1").arg(i % 5), QStringLiteral("L%1H").arg(i));
    for (int i = 1; i <= 3; ++i)
        t.emplace_back(QStringLiteral("除3余%1").arg(i % 3), QStringLiteral("L%1%2").arg(i).arg(mod3Counts));

    step("码", "A");
    step("大小", "B");
    step("单双", "C");
    step("5余", "D");
    step("3余", "E");
    step("5段", "F");
    step("平方", "G");
    step("立方", "K");
    step("互补数", "I");
    step("2指数方", "J");
    step("邻号和", neighbourSum);
    step("邻号差", neighbourDiff);
    return t;
}

namespace {

const QString kNextDraw = QStringLiteral("下期");

// The words of `kind` in its texts.
QString kindWords(const GameProfile& profile, const KindSpec& kind) {
    return kindWords(profile, kind.option, kind.play);
}

// The length of the game's class words; 0 where texts name kinds by
// position and play words.
qsizetype classWordLength(const GameProfile& profile) {
    for (const KindSpec& kind : profile.kinds)
        if (!kind.classWord.isEmpty()) return kind.classWord.size();
    return 0;
}

// The zone kind the class word names, if any.
void nameKindByClassWord(const GameProfile& profile, const QString& classWord, ParsedFormula& f) {
    for (const KindSpec& kind : profile.kinds)
        if (!kind.classWord.isEmpty() && kind.classWord == classWord) {
            f.kindKnown = true;
            f.position = kind.option;
            f.direct = kind.play == 0;
            return;
        }
}

// The kind named by a position word and a play word, if the game has it.
void nameKind(const GameProfile& profile, const QString& positionWord, const QString& playWord,
              ParsedFormula& f) {
    const int k = int(profile.optionCaptions.indexOf(positionWord)) + 1;
    if (!profile.hasPlays())
        return;
    f.namedPosition = std::max(k, 0);
    if (playWord == profile.playCaptions[0])
        f.namedDirect = true;
    else if (playWord == profile.playCaptions[1])
        f.namedDirect = false;
    if (k < 1 || !f.namedDirect)
        return;
    const bool direct = *f.namedDirect;
    // Only the kinds the game has: the first option has no second play.
    if (!profile.kindOf(k, direct))
        return;
    f.direct = direct;
    f.kindKnown = true;
    f.position = k;
}

} // namespace

QString ParsedFormula::table(const GameProfile& profile) const {
    return kindKnown ? profile.kindTable(position, direct) : QString();
}

QString translateFormulaWords(const GameProfile& profile, const QString& words) {
    QString s = words;
    for (const auto& [word, code] : profile.procedures.wordTable)
        s = AsReplace(s, word, code);
    return textfile::trimFormulaText(s);
}

ParsedFormula ParseFormulaText(const GameProfile& profile, const QString& text, FormulaSource source) {
    ParsedFormula f;
    const QString s = textfile::trimFormulaText(text);
    f.displayText = s;
    const FormulaTextForm& form = profile.procedures.formulaText;
    const qsizetype classLength = classWordLength(profile);
    const bool byClassWord = classLength > 0;
    const qsizetype wordLength = byClassWord                        ? classLength
                                 : profile.optionCaptions.isEmpty() ? 0
                                                                    : profile.optionCaptions[0].size();
    const qsizetype p = s.indexOf(kNextDraw); // 0-based; -1 when absent
    QString positionWord;
    QString playWord;

    if (p < 0) {
        // Bracket form: "]" closes it at the first of the places tried, else
        // at the last place. A bracket that is not there leaves the text
        // unrecognised instead of cutting off its first characters.
        const BracketPlaces& places = source == FormulaSource::Typed ? form.typedBracket : form.fileBracket;
        qsizetype b = places.otherwise;
        for (const int c : places.tried) {
            if (s.size() >= c && s[c - 1] == QLatin1Char(']')) {
                b = c;
                break;
            }
        }
        if (s.size() < b || s[0] != QLatin1Char('[') || s[b - 1] != QLatin1Char(']')) return f;
        f.words = s.mid(b);
        positionWord = s.mid(1, wordLength);
        playWord = s.mid(1 + wordLength, 2);
    } else {
        // 下期 form: the kill word follows "下期", then the kind; the
        // character in front of "下期" (the "=") ends the expression. The
        // mode is read first, so it stands also for a text that cannot be cut.
        f.kill = s.mid(p + 2, 1) == QStringLiteral("杀");
        if (p == 0) return f;
        qsizetype at = p + 3;
        if (!form.nextDrawKindLead.isNull() && s.mid(at, 1) != QString(form.nextDrawKindLead)) ++at;
        positionWord = textfile::trimFormulaText(s.mid(at, wordLength));
        playWord = textfile::trimFormulaText(s.mid(at + wordLength, 2));
        f.words = textfile::trimFormulaText(s.left(p - 1));
    }

    // A text that could be cut names its kind even when no expression is left.
    if (byClassWord)
        nameKindByClassWord(profile, positionWord, f);
    else
        nameKind(profile, positionWord, playWord, f);
    f.expression = translateFormulaWords(profile, f.words);
    f.ok = !f.expression.isEmpty();
    return f;
}

QString formulaKindTable(const GameProfile& profile, const ParsedFormula& parsed, FormulaSource source,
                         const CurrentKind& current) {
    if (!parsed.ok) return QString();
    const bool typed = source == FormulaSource::Typed;
    if (profile.procedures.formulaText.kindWords == KindWords::Apart) {
        if (!typed) return parsed.table(profile);
        const int position = parsed.namedPosition > 0 ? parsed.namedPosition : current.position;
        return profile.kindTable(position, parsed.namedDirect.value_or(current.direct));
    }
    const bool follows = !typed || profile.procedures.formulaText.typedEntryFollowsKind;
    return parsed.kindKnown && follows ? parsed.table(profile) : current.table;
}

QString kindWords(const GameProfile& profile, int option, int play) {
    QString words = profile.optionCaptions.value(option - 1);
    if (profile.hasPlays()) words += profile.playCaptions.value(play);
    return words;
}

QString modeWord(bool kill) {
    return kill ? QStringLiteral("杀") : QStringLiteral("生");
}

QString formulaText(const GameProfile& profile, const KindSpec& kind, bool kill, const QString& words,
                    bool bracketForm) {
    const QString killWord = modeWord(kill);
    if (bracketForm) return QLatin1Char('[') + kindWords(profile, kind) + killWord + QLatin1Char(']') + words;
    return words + QLatin1Char('=') + kNextDraw + killWord + kindWords(profile, kind);
}
