// Layout of the main window's history grid: one row per draw under a header
// row, the issue in column 0, one column per position, and while the formula
// columns are shown one column per listed formula.
#pragma once

#include <QStringList>
#include <vector>

struct GameProfile;

struct HistoryGridLayout {
    int rows = 1;
    int cols = 1;
    int firstFormulaCol = 0; // P + 1
    std::vector<int> widths; // twips, one per column
};

HistoryGridLayout historyGridLayout(const GameProfile& profile, int historyCount, int formulaCount,
                                    bool showFormulas);

class FlexGridModel;

// Sizes the grid to `layout` (one fixed row and column), drops every style
// and result column of the previous fill and gives each column its width;
// the cells themselves stay with the grid's provider.
void applyHistoryGridLayout(FlexGridModel& grid, const HistoryGridLayout& layout);
// A new page of formula columns: the old page's result columns go, the
// columns are counted and the formula columns get their widths.
void applyPageLayout(FlexGridModel& grid, const HistoryGridLayout& layout);

// Header of grid column `col` (issue, position name or formula number).
QString historyGridHeader(const GameProfile& profile, int col);

// Header of formula column n: "公式" and n up to 99, "式" and n from 100 on.
QString formulaColumnHeader(int n);
// Header of the i-th column (from 0) of the page whose first formula is
// `first`: "式" and first + i.
QString pageColumnHeader(int first, int i);

// Grid columns drawn bold blue for the chosen kind: the chosen position, and
// with the second play the positions that the group covers. None where the
// profile draws no kind bold.
struct ColumnRange {
    int first = 0;
    int last = -1;
    bool contains(int c) const { return c >= first && c <= last; }
};
ColumnRange highlightedColumns(const GameProfile& profile, int curPosition, bool direct);

// The history grid shows its newest row once it has this many rows.
constexpr int kScrollToEndRows = 30;

class History;

// One cell of the history grid (header row, issue column, position columns)
// as the model serves it: texts from the history, the chosen kind's
// positions bold blue, the other positions regular black.
struct HistoryGridCell {
    QString text;
    int foreColor = -1;
    bool bold = false;
};
HistoryGridCell historyGridCell(const GameProfile& profile, const History& history, const ColumnRange& highlight,
                                int row, int col);
