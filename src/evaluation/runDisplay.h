// What a verification run shows: the formula-grid row of every formula it
// verified, and while the history grid shows result columns, those columns,
// handed to the history grid's model in one piece.
#pragma once

#include "evaluation/pagedVerify.h"

#include <vector>

class FlexGridModel;

// Columns 4 to 12 of the formula-grid row that lists each verified formula
// (`rowIdx`: the idx of grid row r at r - 1, in whatever order the grid is
// sorted), with its 计算值 as `state` holds it under table and mode. A
// formula the grid does not list is left out.
void writeFormulaRows(FlexGridModel& formulaGrid, const EvaluationRun& run, const std::vector<int>& rowIdx,
                      const QString& table, bool kill, const FormulaState& state);

// Replaces the history grid's result columns by the run's (rows from 1);
// columns the run does not fill show nothing. A run without the display
// leaves the grid as it is.
void showResultColumns(FlexGridModel& historyGrid, EvaluationRun& run);
