/*
 * Offers the span of the chosen formulas' statistics as box texts, and un-chooses the formulas
 * outside the boxes it is given. Run k has its bounds in boxes 2 + 2k and 3 + 2k in both
 * directions, and position i of `rowIdx` stands for grid row i + 1, so `rowIdx` must match the
 * listing. Filling takes the choice from the cell colour, filtering from the state.
 */
#include "formulas/formulaFilter.h"

#include "formulas/formulaState.h"
#include "formulas/formulaChoice.h"
#include "formulas/formulaGrid.h"
#include "platform/flexGridModel.h"
#include "platform/vbmath.h"

#include <algorithm>
#include <cmath>

namespace formulafilter {

namespace {

constexpr int kRuns = 4;
// Lets a value equal to its bound pass despite rounding on the way to text and back.
constexpr double kSlack = 0.0001;

// The four runs in box order.
std::array<int, kRuns> runsOf(const FormulaStats& s) {
    // This order must stay that of the box pairs, since both functions find a run's boxes by its
    // index here.
    return {s.maxMissRun, s.maxHitRun, s.lastMissRun, s.lastHitRun};
}

FormulaStats statsOf(const FormulaState& state, const QString& table, bool kill, int idx) {
    const FormulaStats* s = state.stats(table, kill, idx);
    return s ? *s : FormulaStats{};
}

} // namespace

Boxes fillBoxes(const FlexGridModel& grid, const std::vector<int>& rowIdx, const FormulaState& state,
                const QString& table, bool kill) {
    // Minimum and maximum start at opposite ends, so the first chosen row replaces both: a lone
    // rate of 81.5 gives 81.5 twice.
    float rateMin = 100;
    float rateMax = 0;
    std::array<int, kRuns> runMin;
    std::array<int, kRuns> runMax;
    runMin.fill(32767);
    runMax.fill(0);
    for (size_t i = 0; i < rowIdx.size(); ++i) {
        // Column 0 must be painted up to date before this, or the span covers the wrong formulas.
        if (grid.cellBackColor(int(i) + 1, 0) != formulagrid::kChosenColor) continue;
        const FormulaStats s = statsOf(state, table, kill, rowIdx[i]);
        rateMin = std::min(rateMin, s.rate);
        rateMax = std::max(rateMax, s.rate);
        const auto runs = runsOf(s);
        for (int k = 0; k < kRuns; ++k) {
            runMin[size_t(k)] = std::min(runMin[size_t(k)], runs[size_t(k)]);
            runMax[size_t(k)] = std::max(runMax[size_t(k)], runs[size_t(k)]);
        }
    }
    Boxes boxes;
    boxes[0] = vb::singleText(rateMin);
    boxes[1] = vb::singleText(rateMax);
    for (int k = 0; k < kRuns; ++k) {
        boxes[size_t(2 + 2 * k)] = QString::number(runMin[size_t(k)]);
        boxes[size_t(3 + 2 * k)] = QString::number(runMax[size_t(k)]);
    }
    return boxes;
}

bool minZOf(const QString& text, std::optional<double>& minZ) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        minZ.reset();
        return true;
    }
    bool ok = false;
    const double z = t.toDouble(&ok);
    if (!ok || !std::isfinite(z)) return false;
    minZ = z;
    return true;
}

namespace {

bool meets(const ChanceBounds& bounds, const ChanceFigures* chance, const FormulaStats* s) {
    // With nothing asked, a formula passes even without a baseline or statistics.
    if (!bounds.aboveChanceOnly && !bounds.minZ) return true;
    if (!chance || !s) return false;
    const FormulaChance figures = formulaChance(*chance, s->hitWeight, s->noNumber);
    if (bounds.aboveChanceOnly && !aboveChance(figures.excess)) return false;
    // A bound of 2 lets 1.99995 pass but not 1.99, though both show as "2.0".
    if (bounds.minZ && (!figures.z || *figures.z < *bounds.minZ - kSlack)) return false;
    return true;
}

} // namespace

int FilterFormulas(FlexGridModel& grid, const std::vector<int>& rowIdx, FormulaState& state,
                   const QString& table, bool kill, const Boxes& boxes, const ChanceBounds& chance) {
    const ChanceFigures* figures = state.chance(table, kill);
    std::array<double, 10> v;
    for (size_t b = 0; b < v.size(); ++b)
        v[b] = vb::val(boxes[b]);
    const float rateLow = float(v[0] - kSlack);
    const float rateHigh = float(v[1] + kSlack);
    int count = 0;
    grid.setRedraw(false);
    for (size_t i = 0; i < rowIdx.size(); ++i) {
        const int idx = rowIdx[i];
        const FormulaStats s = statsOf(state, table, kill, idx);
        bool inside = s.rate <= rateHigh && s.rate >= rateLow;
        const auto runs = runsOf(s);
        for (int k = 0; k < kRuns; ++k) {
            const double run = runs[size_t(k)];
            if (run > v[size_t(3 + 2 * k)] + kSlack || run < v[size_t(2 + 2 * k)] - kSlack) inside = false;
        }
        // Takes the held pointer, not `s`: the zeros in `s` would hide that no statistics are
        // held.
        if (!meets(chance, figures, state.stats(table, kill, idx))) inside = false;
        if (!inside) state.setSelected(table, idx, false);
        // Read back from the state, because a formula inside the ranges may have been un-chosen
        // before and must stay so.
        const bool chosen = state.isSelected(table, idx);
        formulachoice::paintChoice(grid, int(i) + 1, chosen);
        if (chosen) ++count;
    }
    grid.setRedraw(true);
    return count;
}

} // namespace formulafilter
