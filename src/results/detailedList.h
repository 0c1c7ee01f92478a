// The detailed list of a chosen-formula calculation: the formula-grid rows of
// the formulas the last pass counted, copied as the grid shows them, and the
// list's own grid and export.
#pragma once

#include "platform/spreadsheet.h"

#include <QString>
#include <QStringList>
#include <vector>

class FlexGridModel;
struct CountedFormulas;
struct GameProfile;

// Columns 1 to 5 (to 4 for a list of five columns) of every formula-grid row
// whose formula was counted, in grid order; none when the grid shows another
// table or mode than the one counted.
std::vector<QStringList> detailedRows(const FlexGridModel& formulaGrid, const QString& gridTable,
                                      bool gridKill, const CountedFormulas& counted, int columns = 6);

// The list's grid of `columns` columns (6 with the rate, 5 without): header
// row, then each row numbered from 1.
void writeDetailGrid(FlexGridModel& grid, const std::vector<QStringList>& rows, int columns = 6);

// Every cell of `grid`, header included, for a workbook; the first
// `textColumns` columns are written as text, whatever they read as.
sheet::SheetSource gridSheet(const FlexGridModel& grid, int textColumns = 0);
