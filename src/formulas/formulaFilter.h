// The formula filter: ranges of rate and runs that the chosen formulas of the
// grid must lie in, and how far above chance they must stand. The boxes start
// at the span of the chosen formulas' values; applying them un-chooses every
// formula with a value outside its range and never chooses one.
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <vector>

class FlexGridModel;
class FormulaState;

namespace formulafilter {

// The ten boxes Text1(0) to Text1(9): from and to of the rate, 最大连错,
// 最大连对, 最后连错 and 最后连对, in that order.
using Boxes = std::array<QString, 10>;

// The boxes as a showing fills them: the least and greatest value of each
// statistic over the rows whose column 0 shows the chosen colour; with none
// chosen, 100 and 0 for the rate and 32767 and 0 for each run. `rowIdx` is
// the idx of grid row r at r - 1; statistics are those held for the table
// and mode (0 where none is held).
Boxes fillBoxes(const FlexGridModel& grid, const std::vector<int>& rowIdx, const FormulaState& state,
                const QString& table, bool kill);

// What the filter asks of a formula beside chance: a 超基准 that shows above
// zero, and a Z值 of at least `minZ`. A formula without a baseline held for its
// kind, or without a Z值, fails whichever is asked.
struct ChanceBounds {
    bool aboveChanceOnly = false; // 只保留超基准为正的公式
    std::optional<double> minZ;
};
// The minimum Z值 typed as `text`: none for an empty box; false for text that
// is no number.
bool minZOf(const QString& text, std::optional<double>& minZ);

// FilterFormulas: reads each box with Val (empty is 0) and un-chooses every
// listed formula whose value lies above to + 0.0001 or below from - 0.0001
// (the rate compared in single precision, the runs in double) or that falls
// short of `chance`; repaints column 0 and returns the number of formulas
// still chosen.
int FilterFormulas(FlexGridModel& grid, const std::vector<int>& rowIdx, FormulaState& state,
                   const QString& table, bool kill, const Boxes& boxes, const ChanceBounds& chance = {});

} // namespace formulafilter
