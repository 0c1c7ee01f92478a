// Verification (验算): a formula's value on every draw predicts a number for
// the following draw; the game's rule decides whether that prediction hit;
// over the look-back window the hits give the formula's rate (optionally
// weighted towards recent draws) and its runs of hits and misses.
#pragma once

#include "model/gameProfile.h"
#include "evaluation/evalSettings.h"
#include "evaluation/columnData.h"
#include "evaluation/drawScoring.h"
#include "evaluation/expression.h"
#include "formulas/formulaState.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class CompiledFormula;
class FormulaCache;
class FormulaStore;
class History;
struct FormulaRecord;

namespace db {
class Database;
}

struct VerifyWindow;

struct VerifyOptions {
    int lookbackPeriods = 300; // 0: the whole history
    bool excludeCurrent = true;
    bool weighted = true;
    // Whether a look-back that reaches the oldest draw takes it into the
    // window (it has no prediction, so it counts as a miss); else the window
    // starts at the second draw.
    bool firstDrawInWindow = false;
    // An interval of issues in force: the window is its draws, the oldest
    // draw included when the interval holds it, and the look-back is unused.
    std::optional<IssueRange> issueInterval = std::nullopt;
};

// The history's columns as the expression engine reads them (borrowed).
ColumnData columnDataOf(const History& history);

// Draws scored, as 0-based indexes in issue order; empty when first > last.
struct VerifyWindow {
    int first = 1;
    int last = 0;
    int size() const { return last >= first ? last - first + 1 : 0; }
    bool operator==(const VerifyWindow&) const = default;
};
// The look-back window of a history of `drawCount` draws.
VerifyWindow verifyWindow(int drawCount, const VerifyOptions& options);
// The window over `history`: the issue interval's draws when one is in
// force, else the look-back window.
VerifyWindow verifyWindow(const History& history, const VerifyOptions& options);

// History columns of one tested set of a kind, with their range.
struct TestedColumns {
    std::vector<int> columns;
    NumberRange range;
    bool operator==(const TestedColumns&) const = default;
};
using TestedSets = std::vector<TestedColumns>;

// The tested sets of the kind whose formulas `table` holds, as history
// columns; empty for a table that is no kind of the game.
TestedSets testedColumns(const GameProfile& profile, const History& history, const QString& table);
// The tested sets of `kind`, as history columns.
TestedSets testedColumns(const KindSpec& kind, const History& history);

// The drawn numbers of one tested set, per draw (index = draw): bit n - low
// set when one of the set's columns holds number n of its range.
struct SetMasks {
    NumberRange range;
    std::vector<std::uint64_t> masks;
};
// The masks of every draw of `history` for each tested set that has a
// column (a set without one is no set, and is left out).
std::vector<SetMasks> drawnSetMasks(const History& history, const TestedSets& tested);

// The prediction for the draw after one with `value`: the value rounded half
// to even, or nothing when it is empty or beyond 32 bits.
std::optional<qint64> predictionOf(double value);

// The result of verifying one formula.
struct FormulaVerification {
    FormulaStats stats;
    qint64 totalWeight = 0;
    std::optional<qint64> newestValue; // rounded value on the newest draw, for the 计算值
};

// Which draws a verification works out: those the look-back window needs
// (the statistics), or every draw (the history grid's result columns show
// the value and the success of each).
enum class VerifyExtent { Window, AllDraws };

// Verifies formulas of one table over one history, which must not change
// while the verifier lives (it keeps per-draw masks of the tested numbers).
// A verifier reuses its buffers from formula to formula and is used by one
// thread at a time: a run over several threads gives each its own.
class Verifier {
public:
    // `cache` compiles formulas given as text; a verifier of compiled
    // formulas only (the search's candidates) needs none.
    explicit Verifier(const History& history, FormulaCache* cache = nullptr);

    // The formula of `gongshi`, compiled once through the cache, which the
    // verifier must have.
    FormulaVerification verify(const QString& gongshi, bool kill, const TestedSets& tested,
                               const VerifyOptions& options, VerifyExtent extent = VerifyExtent::Window);
    // A formula compiled by the caller (the search's candidates, which must
    // not fill the cache), over `window` rather than the look-back window.
    // With `chances` (the kind's over that window, chanceBaseline.h) the
    // statistics hold what the draws where it named no number hold of them.
    FormulaVerification verify(const CompiledFormula& formula, bool kill, const TestedSets& tested,
                               const VerifyOptions& options, const VerifyWindow& window,
                               VerifyExtent extent = VerifyExtent::Window,
                               const DrawChances* chances = nullptr);
    // Success flag of every draw from the last verify(), index = draw: false
    // where there is no prediction, and outside the window unless every draw
    // was worked out.
    const std::vector<char>& successes() const;
    // The formula's value (NaN where empty) from the last verify();
    // values()[i] is draw valuesFrom() + i. They run to the newest draw
    // unless the window ends before it.
    const FormulaValues& values() const { return m_values; }
    int valuesFrom() const { return m_valuesFrom; }

private:
    // drawnSetMasks of `tested`, kept for the next formula of the run.
    const std::vector<SetMasks>& drawnMasks(const TestedSets& tested);
    // The flags of `window`'s draws (not empty) from the values in m_values
    // over the sets of m_scored, into m_bits, with their weight and runs.
    WindowScore scoreInto(bool kill, int from, const VerifyWindow& window, bool weighted,
                          const DrawChances* chances = nullptr);
    // The flags in m_bits of `window`'s draws, as chars into m_success.
    void spreadFlags(const VerifyWindow& window) const;

    const History& m_history;
    FormulaCache* m_cache;
    ColumnData m_data;
    FormulaValues m_values;
    int m_valuesFrom = 0;
    FormulaValues m_newest;
    // The window's flags, bit k: draw m_bitsWindow.first + k.
    std::vector<std::uint64_t> m_bits;
    VerifyWindow m_bitsWindow;
    // Written whole by a run over every draw, else made from m_bits on demand.
    mutable std::vector<char> m_success;
    mutable bool m_successFromBits = false;
    TestedSets m_maskSets;
    std::vector<SetMasks> m_masks;
    std::vector<ScoredSet> m_scored; // m_masks as the scoring reads them
};

// 计算值 text of a rounded newest value (the number it names in `range`),
// empty for none.
QString calcValueText(const NumberRange& range, const std::optional<qint64>& newestValue);

// Column 5 of the formula grid after a verification: "00.0000% (h/t)".
QString rateText(const FormulaStats& stats, qint64 totalWeight);
// The rate as that text shows it, without "%": "00.0000".
QString rateFigure(const FormulaStats& stats);

// Sum of the weights of the window's draws: TotalWeight.
qint64 windowTotalWeight(const VerifyWindow& window, bool weighted);
qint64 windowTotalWeight(int drawCount, const VerifyOptions& options);
qint64 windowTotalWeight(const History& history, const VerifyOptions& options);

// One formula verified by a run.
struct EvaluatedFormula {
    int number = 0; // running number (EvalCount): its formula-grid row
    int idx = 0;
    std::size_t index = 0; // position in the formula list handed in
    FormulaVerification result;
};

// One run over every formula of `table` in one mode (Yansuan without its
// grids): statistics and 计算值 land in `state` under the table and mode,
// verified on `threads` threads (0: one per core).
std::vector<EvaluatedFormula> verifyTable(const GameProfile& profile, const History& history, FormulaCache& cache,
                                      const std::vector<FormulaRecord>& formulas, const QString& table, bool kill,
                                      const VerifyOptions& options, FormulaState& state, int threads = 0);

// The 计算值 of every chosen formula of `formulas` from its value on the
// newest draw; the others' are emptied, in every game. A formula that
// fails leaves only its own value empty.
void computeCalcValues(const GameProfile& profile, const History& history, FormulaCache& cache,
                       const std::vector<FormulaRecord>& formulas, const QString& table, bool kill,
                       FormulaState& state);
