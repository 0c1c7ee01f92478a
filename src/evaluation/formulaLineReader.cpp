// What the parse sets (the tables and the mode) stands also for a line that
// is skipped or rejected, also one left without an expression such as
// "[第七位直选杀]" or "下期杀第七位直选": the old programs behaved so, and
// files rely on it.
#include "evaluation/formulaLineReader.h"

#include "evaluation/formulaCache.h"
#include "platform/textfile.h"

namespace {

const QString kSuffix = QStringLiteral("连准");
const QString kNextDraw = QStringLiteral("下期");

bool allowedCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 65 && u <= 91) || (u >= 96 && u <= 123) || (u >= 48 && u <= 57) || (u >= 40 && u <= 43) ||
           u == 45 || u == 32 || u == 47;
}

bool allowedExpression(const QString& gongshi) {
    for (const QChar c : gongshi)
        if (!allowedCharacter(c)) return false;
    return true;
}

using Line = FormulaLineReader::Line;
using Outcome = FormulaLineReader::Outcome;

// What a typed formula and a file line share once the text is parsed and its
// mode known: the table it goes to, the compile check and the record. The
// file readers also refuse characters the expressions of their files never
// hold. `text` is what the line keeps of the text, listed when unreadable.
Line readParsed(const GameProfile& profile, FormulaCache& cache, const ParsedFormula& f, FormulaSource source,
                const CurrentKind& current, bool kill, const QString& text) {
    Line out;
    const QString table = formulaKindTable(profile, f, source, current);
    if (table.isEmpty()) {
        out.outcome = Outcome::Unreadable;
        out.listed = text;
        return out;
    }
    if ((source == FormulaSource::File && !allowedExpression(f.expression)) ||
        !cache.get(f.expression).isValid()) {
        out.outcome = Outcome::Rejected;
        out.listed = f.expression;
        return out;
    }
    out.outcome = Outcome::Formula;
    out.table = table;
    out.formula.bolKill = kill;
    out.formula.gongshi = f.expression;
    out.formula.gongshiCN = text;
    return out;
}

} // namespace

FormulaLineReader::FormulaLineReader(const GameProfile& profile, FormulaCache& cache, const QString& table,
                                     const QString& evalTable, bool killMode)
    : m_profile(profile), m_cache(cache), m_table(table), m_evalTable(evalTable), m_kill(killMode) {}

FormulaLineReader::Line FormulaLineReader::read(const QString& line) {
    Line out;
    const qsizetype cut = line.indexOf(kSuffix);
    const QString text = textfile::trimFormulaText(cut < 0 ? line : line.left(cut));
    // A blank line is read in the bracket form too.
    const bool nextDrawForm = text.contains(kNextDraw);
    if (!nextDrawForm) m_evalTable = m_table;
    if (text.isEmpty()) return out;
    const ParsedFormula f = ParseFormulaText(m_profile, text, FormulaSource::File);
    if (f.kill) m_kill = *f.kill;
    if (f.kindKnown) m_table = f.table(m_profile);
    out = readParsed(m_profile, m_cache, f, FormulaSource::File, {0, true, m_table}, m_kill, text);
    if (out.outcome != Outcome::Formula) return out;
    out.entersTable = m_table != m_evalTable;
    out.nextDrawForm = nextDrawForm;
    return out;
}

Expected<TypedFormula> readTypedFormula(const GameProfile& profile, FormulaCache& cache, const QString& text,
                                        const CurrentKind& current, bool killMode) {
    const ParsedFormula parsed = ParseFormulaText(profile, text);
    Line read = readParsed(profile, cache, parsed, FormulaSource::Typed, current,
                           parsed.kill.value_or(killMode), parsed.displayText);
    switch (read.outcome) {
    case Outcome::Formula:
        return TypedFormula{std::move(read.table), std::move(read.formula)};
    case Outcome::Rejected:
        return failure(QStringLiteral("公式中含有无法识别的内容：") +
                       cache.get(parsed.expression).errorText());
    case Outcome::Blank:
    case Outcome::Unreadable:
        break;
    }
    return failure(QStringLiteral("公式文本文件中含有无法识别公式，无法添加到软件"));
}
