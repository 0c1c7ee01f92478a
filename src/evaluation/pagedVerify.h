// The one evaluation path behind every verification of a formula list: the
// full run (Yansuan), the paged run for the history grid's result columns
// (YansuanA) and the export run. Each takes the formulas of one table and
// mode in idx order, numbers them 1, 2, ... (EvalCount), verifies a range of
// them with the engine of verify.h, and keeps what its options ask for: the
// statistics, the 计算值 and each formula's result column.
#pragma once

#include "evaluation/verify.h"
#include "formulas/chanceFigures.h"
#include "platform/compactColumn.h"

#include <limits>
#include <optional>
#include <vector>

// Colour codes of a result column's cells, in this order in resultPalette().
enum ResultColour : quint8 {
    kNoResultColour = 0,
    kSuccessColour = 1, // blue &HFF0000: the prediction for the draw succeeded
    kFailureColour = 2, // green &H00FF00: it did not
    kBlankColour = 3,   // white &HFFFFFF: no prediction can be judged there
};
// Back colours (&HBBGGRR) of the result colour codes, for the grid model.
std::vector<int> resultPalette();
// Text colours of the result colour codes: white on the blue, else the grid's own.
std::vector<int> resultTextPalette();

struct EvaluationOptions {
    // Running numbers of the formulas verified; the others are passed over.
    int firstFormula = 1;
    int lastFormula = std::numeric_limits<int>::max();
    // The statistics and TotalWeight go to the state.
    bool keepStatistics = true;
    CalcValueRule calcValues = CalcValueRule::Engine;
    // Result columns: formula n goes to grid column firstColumn + (n - firstFormula).
    bool display = false;
    bool showInCurrent = false; // ResultColumn "Canshu" rather than "PreCanshu"
    int firstColumn = 0;
    // Works out only each formula's run of successes ending at the newest
    // draw (stats.lastHitRun) and, where a 计算值 is kept, its value on the
    // newest draw; keeps no statistics and shows no result column whatever
    // the above say.
    bool finalRunOnly = false;
    // The kind's baseline over the window is worked out beside the formulas
    // (for their 基准, 超基准 and Z值) and, with the statistics, held.
    bool chance = true;
    // Threads the formulas are verified on (0: one per core); the results are
    // the same whatever the number.
    int threads = 0;
};

struct EvaluationRun {
    std::vector<EvaluatedFormula> formulas; // in running-number order
    std::vector<CompactColumnFill> columns; // with display: one per formula, rows from 1
    qint64 totalWeight = 0;
    std::optional<ChanceFigures> chance; // the kind's baseline, where the run worked it out
    bool displayed = false;
};

// Verifies formulas[firstFormula - 1 .. lastFormula - 1] of `table` in mode
// `kill`; writes to `state` only what `run` keeps, under table, mode and idx.
EvaluationRun evaluateFormulas(const GameProfile& profile, const History& history, FormulaCache& cache,
                               const std::vector<FormulaRecord>& formulas, const QString& table, bool kill,
                               const VerifyOptions& options, const EvaluationOptions& run,
                               FormulaState& state);

// The result column of the formula last verified by `verifier` with every
// draw worked out: row r (index r - 1) of the history grid shows the value
// of draw r ("Canshu") or the prediction for it ("PreCanshu"), as the number
// it names in `range` (outside the range too), empty where there is none; blue or
// green as the prediction for that draw (with "Canshu": for the next draw)
// succeeded. With "PreCanshu" row 1 is blank and white, with "Canshu" the
// newest row is white: neither has an outcome.
CompactColumn resultColumn(const Verifier& verifier, bool showInCurrent, const NumberRange& range);

// Whether a run shows result columns, and which value.
struct ResultDisplay {
    bool shown = false;         // Check1 ticked
    bool showInCurrent = false; // ResultColumn "Canshu"
};

// Yansuan's run: every formula, the statistics and 计算值 by the game's rule
// (GameProfile::calcValues: the mode's other 计算值 are cleared, or an
// unchosen formula keeps the value it had), and with the display formula n's
// result column at P + n; on `threads` threads (0: one per core).
EvaluationRun verifyAll(const GameProfile& profile, const History& history, FormulaCache& cache,
                        const std::vector<FormulaRecord>& formulas, const QString& table, bool kill,
                        const VerifyOptions& options, const ResultDisplay& display, FormulaState& state,
                        int threads = 0);

// Formulas on one page of the history grid.
constexpr int kPageSize = 500;

// YansuanA's run: the page whose first formula is `first` (formulas first to
// first + 499 of the list), kept as the engine keeps them, formula n's result
// column at P + 1 + (n - first). Nothing of the other formulas is touched; a
// page beyond the list verifies nothing.
EvaluationRun verifyPage(const GameProfile& profile, const History& history, FormulaCache& cache,
                         const std::vector<FormulaRecord>& formulas, const QString& table, bool kill,
                         const VerifyOptions& options, int first, const ResultDisplay& display,
                         FormulaState& state);

// HScroll1's maximum for `formulaCount` formulas: the first formula of the
// last page of 500 (1, 501, 1001, ...).
int pageScrollMaximum(int formulaCount);

// Column count of the history grid for the page whose first formula is
// `first`: the fixed columns and one column per formula from `first` on.
int pageColumnCount(const GameProfile& profile, int formulaCount, int first);
