// Which listed formulas take part in the calculation. The formula grid shows
// the choice in column 0 (blue: chosen, the fixed grey: not chosen) and holds
// each row's idx in its hidden last column; the choice itself is held per table and idx.
// Nothing here recomputes a value: the 计算值 and the votes follow at the
// next fill.
#pragma once

#include <QString>

class FlexGridModel;
class FormulaState;

namespace formulachoice {

// The idx in the hidden column of grid row `row`; 0 when the row holds no formula.
int idxOfRow(const FlexGridModel& grid, int row);
// Column 0 of `row` in the colour of the choice, its number white on the blue.
void paintChoice(FlexGridModel& grid, int row, bool chosen);
// A click on column 1: the row's formula changes its choice. False when the
// row holds no formula.
bool toggle(FlexGridModel& grid, FormulaState& state, const QString& table, int row);
// A click on column 4: every row whose 种类 and 计算值 texts equal those of
// `row` turns green in column 4, every other row white.
void markEqualValues(FlexGridModel& grid, int row);
// 反选所有公式: every listed formula changes its choice.
void invert(FlexGridModel& grid, FormulaState& state, const QString& table);
// 选中所有公式: every listed formula is chosen.
void chooseAll(FlexGridModel& grid, FormulaState& state, const QString& table);

} // namespace formulachoice
