// What the parse sets (the tables and the mode) stands also for a line that
// is skipped or rejected, also one left without an expression such as
// "[第七位直选杀]" or "下期杀第七位直选": the old programs behaved so, and
// files rely on it.
#include "evaluation/formulaLineReader.h"

#include "evaluation/formulaCache.h"
#include "formulas/formulaText.h"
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
    if (formulaKindTable(m_profile, f, FormulaSource::File, {0, true, m_table}).isEmpty()) {
        out.outcome = Outcome::Unreadable;
        out.listed = text;
        return out;
    }
    if (!allowedExpression(f.expression) || !m_cache.get(f.expression).isValid()) {
        out.outcome = Outcome::Rejected;
        out.listed = f.expression;
        return out;
    }
    out.outcome = Outcome::Formula;
    out.table = m_table;
    out.entersTable = m_table != m_evalTable;
    out.nextDrawForm = nextDrawForm;
    out.formula.bolKill = m_kill;
    out.formula.gongshi = f.expression;
    out.formula.gongshiCN = text;
    return out;
}
