// The reference card of the parameter window: for a game, which history
// column each cell shows, by parameter group (rows) and position (columns,
// with "总位" last for the values of the whole draw), and how the grid is
// filled from the newest draw.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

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
    // ColAlignment of grid columns by index; columns not listed keep the default.
    std::vector<std::pair<int, int>> colAlignments;
    // The window: its size in twips, and whether it opens centred on the
    // main window rather than on the screen.
    int windowWidthTwips = 8940;
    int windowHeightTwips = 9075;
    bool centredOnOwner = false;

    int positions() const { return int(positionNames.size()); }
    // 1 + R: the header row and one row per entry.
    int gridRows() const { return int(rows.size()) + 1; }
    // 1 + P + 1: labels, positions, "总位".
    int gridCols() const { return positions() + 2; }
};

// Building blocks of the digit games' tables, which their folders assemble.
// Columns L{i}{letter} of positions 1 to `count`.
QStringList perPositionCodes(QChar letter, int count);
// Appends rows shown under "总位" only, one per label with the code at its index.
void addTotalRows(std::vector<ParamRow>& rows, const QStringList& labels, const QStringList& codes);
// Appends the whole-draw rows, from the sum (LH) to the date parts.
void addDrawRows(std::vector<ParamRow>& rows);
// Label of the rows of the J columns.
QString twoPowerLabel();

// The 47 rows of the seven- and five-position digit games over their
// positions, with the widths of the grid's first columns.
ParamTable digitParamTable(const QStringList& positionNames, std::vector<int> colWidths);
