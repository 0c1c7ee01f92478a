/*
 * Puts formulas into the order the formula grid should list them and rewrites the grid from that
 * order. One ordering looks up a held statistic by table, mode and idx, the other follows the rows
 * already on screen; both return copies and leave the given set alone. The redraw returns the idx
 * of each new row, which is the list the second ordering needs the next time, so callers should
 * keep the latest one.
 */
#include "results/gridSort.h"

#include "platform/flexGridModel.h"

#include <QHash>
#include <algorithm>
#include <climits>
#include <optional>

namespace gridsort {

namespace {

using namespace formulagrid;

// The statistic of grid column `column`; none for a chance column before
// the kind holds a baseline, or for a Z值 without spread.
std::optional<double> statistic(const FormulaStats& s, const ChanceFigures* chance, int column) {
    switch (column) {
    case kRateCol:
        return s.rate;
    case kBaselineCol:
        return chance ? std::optional<double>(formulaChance(*chance, s.hitWeight, s.noNumber).baseline)
                      : std::nullopt;
    case kExcessCol:
        return chance ? std::optional<double>(formulaChance(*chance, s.hitWeight, s.noNumber).excess)
                      : std::nullopt;
    case kZCol:
        // The z figure is itself optional and is passed on as it is, so it can be missing even
        // when the chance figures exist.
        return chance ? formulaChance(*chance, s.hitWeight, s.noNumber).z : std::nullopt;
    case kMaxMissCol:
        return s.maxMissRun;
    case kMaxHitCol:
        return s.maxHitRun;
    case kLastMissCol:
        return s.lastMissRun;
    // Every column not named above ends here, so callers must first check the column with sortsBy.
    default:
        return s.lastHitRun;
    }
}

} // namespace

bool sortsBy(int column) {
    // This needs the statistic columns to be numbered without a foreign column between the two
    // ends.
    return column >= kRateCol && column <= kLastHitCol;
}

std::vector<FormulaRecord> byStatistic(const std::vector<FormulaRecord>& set, const FormulaState& state,
                                       const QString& table, bool kill, int column) {
    if (!sortsBy(column)) return set;
    // Holds each statistic worked out once, so the comparison need not look it up again. The
    // pointer refers into the given set, which has to stay unchanged until the records are copied
    // out.
    struct Keyed {
        bool has;
        double value;
        const FormulaRecord* formula;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(set.size());
    const ChanceFigures* chance = state.chance(table, kill);
    for (const FormulaRecord& f : set) {
        const FormulaStats* s = state.stats(table, kill, f.idx);
        const std::optional<double> value = s ? statistic(*s, chance, column) : std::nullopt;
        // The 0.0 for a missing statistic is only a filler: it makes all such entries equal, so
        // idx decides among them.
        keyed.push_back({value.has_value(), value.value_or(0.0), &f});
    }
    // If idx 4 has no value, 7 and 9 have 0.2 and 2 has 0.5, the order is 4, 7, 9, 2. The
    // comparison by idx gives ties a fixed order, which std::sort alone does not promise.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.has != b.has) return !a.has;
        if (a.value != b.value) return a.value < b.value;
        return a.formula->idx < b.formula->idx;
    });
    std::vector<FormulaRecord> out;
    out.reserve(set.size());
    for (const Keyed& k : keyed)
        out.push_back(*k.formula);
    return out;
}

std::vector<FormulaRecord> inGridOrder(const std::vector<FormulaRecord>& set,
                                       const std::vector<int>& rowIdx) {
    QHash<int, int> rank;
    for (size_t r = 0; r < rowIdx.size(); ++r)
        rank.insert(rowIdx[r], int(r));
    std::vector<FormulaRecord> out = set;
    // Unlisted formulas share the rank INT_MAX, and the stable sort keeps them in their own order:
    // rows 5, 2 and set 1, 2, 3, 5 give 5, 2, 1, 3.
    std::stable_sort(out.begin(), out.end(), [&rank](const FormulaRecord& a, const FormulaRecord& b) {
        return rank.value(a.idx, INT_MAX) < rank.value(b.idx, INT_MAX);
    });
    return out;
}

std::vector<int> redraw(FlexGridModel& grid, const formulagrid::Context& context,
                        const std::vector<FormulaRecord>& ordered, const FormulaState& state,
                        int calcValueColor) {
    // The rows carry the colour, rather than a stored cell in every row.
    formulagrid::Context colored = context;
    // Any negative colour keeps the one already in the context.
    if (calcValueColor >= 0) colored.calcValueColor = calcValueColor;
    std::vector<int> rowIdx = formulagrid::refillRows(grid, colored, ordered, state);
    // The statistics are placed by row, so they can only be written once the refill has returned
    // which idx stands in which row.
    formulagrid::writeHeldStatistics(grid, colored, rowIdx, state);
    return rowIdx;
}

} // namespace gridsort
