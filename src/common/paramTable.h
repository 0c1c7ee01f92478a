// The reference card of the parameter window: for each game, which history
// column each cell shows, by parameter group (rows) and position (columns,
// with "总位" last for the values of the whole draw), and how the grid is
// filled from the newest draw.
#pragma once

#include "common/GameProfile.h"

#include <QString>
#include <QStringList>
#include <vector>

class FlexGridModel;
class History;

// One grid row: its label and the history column shown in each cell.
struct ParamRow {
    QString label;
    QStringList positionCodes; // column of position i at index i - 1; empty or short: none
    QString totalCode;         // column under "总位"; empty: none
};

// The rows and layout of one game's parameter grid.
struct ParamTable {
    QStringList positionNames;  // headers of grid columns 1 to P
    std::vector<ParamRow> rows; // grid rows 1 to R
    std::vector<int> colWidths; // twips of grid columns 0, 1, ...; columns beyond keep the default

    int positions() const { return int(positionNames.size()); }
    // 1 + R: the header row and one row per entry.
    int gridRows() const { return int(rows.size()) + 1; }
    // 1 + P + 1: labels, positions, "总位".
    int gridCols() const { return positions() + 2; }
};

// The table of the game; nullptr for a game whose window has another layout.
const ParamTable* paramTableOf(const GameProfile& profile);

// Sizes `grid` to `table` and fills its headers, labels, widths and the
// values of the newest draw of `history`; an empty history or a column the
// history lacks leaves the value cells empty.
void fillParamGrid(FlexGridModel& grid, const ParamTable& table, const History& history);
