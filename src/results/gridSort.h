// The formula grid's double click: a statistic column (正确率 to 最后连对) lists the
// formulas of the current kind and mode ascending by that statistic, any
// other column redraws the rows in the order they stand. Either way every
// row is rewritten from what is held (choice, 计算值, statistics); the choice
// itself is never changed. The order lasts until the next grid refresh.
#pragma once

#include "formulas/formulaState.h"
#include "formulas/formulaStore.h"
#include "formulas/formulaGrid.h"

#include <vector>

class FlexGridModel;

namespace gridsort {

// True for the grid columns whose statistic re-orders the list.
bool sortsBy(int column);

// The formulas of `set` ascending by the statistic of grid column `column`
// (rate, 基准, 超基准, Z值, longest miss run, longest hit run, current miss
// run, current hit run) as the last verification held it for (table, mode);
// a formula without that statistic comes first, equal values by idx. Any
// other column keeps `set` as it is.
std::vector<FormulaRecord> byStatistic(const std::vector<FormulaRecord>& set, const FormulaState& state,
                                       const QString& table, bool kill, int column);

// The formulas of `set` in the order of `rowIdx` (the idx of each grid row);
// formulas the grid does not list follow in their own order.
std::vector<FormulaRecord> inGridOrder(const std::vector<FormulaRecord>& set, const std::vector<int>& rowIdx);

// Rewrites rows 1.. of the formula grid for `ordered`, the 计算值 cells in
// `calcValueColor` unless it is -1; returns the new RowIdx.
std::vector<int> redraw(FlexGridModel& grid, const formulagrid::Context& context,
                        const std::vector<FormulaRecord>& ordered, const FormulaState& state,
                        int calcValueColor = -1);

} // namespace gridsort
