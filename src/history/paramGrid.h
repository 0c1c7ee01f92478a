// The parameter window's grid filled from a game's parameter table and the
// newest draw of the history.
#pragma once

class FlexGridModel;
class History;
struct ParamTable;

// Sizes `grid` to `table` and fills its headers, labels, widths and the
// values of the newest draw of `history`; an empty history or a column the
// history lacks leaves the value cells empty.
void fillParamGrid(FlexGridModel& grid, const ParamTable& table, const History& history);
