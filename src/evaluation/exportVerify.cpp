// The export runs on the one evaluation path with its fast final-run walk,
// which judges a few dozen draws per formula rather than the whole window.
#include "evaluation/exportVerify.h"

#include "evaluation/pagedVerify.h"
#include "formulas/formulaStore.h"
#include "history/issue.h"

std::vector<CalcuRow> YansuanCalcu(const GameProfile& profile, const History& history, FormulaCache& cache,
                                   const std::vector<FormulaRecord>& formulas, const QString& table,
                                   bool kill, const VerifyOptions& options, FormulaState& state) {
    EvaluationOptions run;
    run.finalRunOnly = true;
    run.calcValues = profile.exportCalcValues;
    // The export scores over the look-back even while an issue interval is in force.
    VerifyOptions lookback = options;
    lookback.issueInterval.reset();
    const EvaluationRun done =
        evaluateFormulas(profile, history, cache, formulas, table, kill, lookback, run, state);
    std::vector<CalcuRow> rows;
    rows.reserve(done.formulas.size());
    for (const EvaluatedFormula& e : done.formulas)
        rows.push_back({e.idx, formulas[e.index].gongshiCN, e.result.stats.lastHitRun});
    return rows;
}

namespace formulaexport {

Expected<QString> exportAllKinds(db::Database& database, const GameProfile& profile, const History& history,
                                 FormulaCache& cache, FormulaState& state, const QString& folder,
                                 const QString& issueText, bool kill, const VerifyOptions& options) {
    // An issue that names no file is refused before anything is verified.
    if (!isValidIssue(issueText)) return exportLines(profile, folder, issueText, {});
    const FormulaStore store(database, profile);
    QStringList lines;
    for (const QString& table : allKindsTables(profile)) {
        const Expected<std::vector<FormulaRecord>> formulas = store.modeFormulas(table, kill);
        if (!formulas)
            return failure(QStringLiteral("无法读取公式表 %1，公式没有导出。\n%2")
                               .arg(profile.tableTitle(table), formulas.error()));
        for (const CalcuRow& row :
             YansuanCalcu(profile, history, cache, *formulas, table, kill, options, state))
            lines << allKindsLine(row.gongshiCN, row.lastHitRun);
    }
    return exportLines(profile, folder, issueText, lines);
}

} // namespace formulaexport
