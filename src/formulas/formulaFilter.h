// The formula filter: ranges of rate and runs that the chosen formulas of the
// grid must lie in. The boxes start at the span of the chosen formulas'
// values; applying them un-chooses every formula with a value outside its
// range and never chooses one.
#pragma once

#include <QString>
#include <array>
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

// FilterFormulas: reads each box with Val (empty is 0) and un-chooses every
// listed formula whose value lies above to + 0.0001 or below from - 0.0001
// (the rate compared in single precision, the runs in double); repaints
// column 0 and returns the number of formulas still chosen.
int FilterFormulas(FlexGridModel& grid, const std::vector<int>& rowIdx, FormulaState& state,
                   const QString& table, bool kill, const Boxes& boxes);

} // namespace formulafilter
