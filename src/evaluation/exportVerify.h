// The verification the all-kinds export needs (YansuanCalcu): for each
// formula of one table in one mode, its text and its run of successes at the
// end of the look-back window. It writes no rate or statistic of any table;
// where the game's export sets them (GameProfile::exportCalcValues), the
// 计算值 of each chosen formula goes to the state under its own table, mode
// and idx, and every other formula keeps its own. The all-kinds export itself
// lives here too, as it runs that verification.
#pragma once

#include "evaluation/evaluationTypes.h"
#include "evaluation/verify.h"
#include "formulas/formulaExport.h"

#include <QString>
#include <vector>

// One exported formula.
struct CalcuRow {
    int idx = 0;
    QString gongshiCN;
    int lastHitRun = 0; // successes in a row ending at the window's newest draw
};

// `formulas` are the table's formulas of mode `kill` in idx order; the rows
// come back in that order. The success rule is `table`'s, the window that of
// `options` (its weighting plays no part). A formula that does not compile
// has the run 0. The 计算值 of a formula that `state` counts chosen is set
// in `state` by the game's export rule; the other formulas keep theirs.
std::vector<CalcuRow> YansuanCalcu(const GameProfile& profile, const History& history, FormulaCache& cache,
                                   const std::vector<FormulaRecord>& formulas, const QString& table,
                                   bool kill, const VerifyOptions& options, FormulaState& state);

namespace formulaexport {

// Command11: every kind's formulas of mode `kill`, each with its run of hits
// over the window of `options`, into folder/allKindsFileName. Changes
// nothing in the database and no statistic; the chosen formulas' 计算值 are
// set in `state` under their own tables where the game's export sets them.
Expected<QString> exportAllKinds(db::Database& database, const GameProfile& profile, const History& history,
                                 FormulaCache& cache, FormulaState& state, const QString& folder,
                                 const QString& issueText, bool kill, const VerifyOptions& options);

} // namespace formulaexport
