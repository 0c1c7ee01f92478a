/*
 * Works out the size of the history grid, applies it to the grid model and answers what each cell
 * shows. historyGridLayout computes a plain value from the counts, which is then applied in full
 * or, for a new page of formulas, to the formula columns alone. Cells are not copied into the grid
 * here: historyGridCell reads each one from the history, given the highlight that
 * highlightedColumns returns. Grid row 0 is the header, so draw r stands in row r + 1.
 */
#include "history/historyGrid.h"

#include "model/gameProfile.h"
#include "history/history.h"
#include "platform/flexGridModel.h"

HistoryGridLayout historyGridLayout(const GameProfile& profile, int historyCount, int formulaCount,
                                    bool showFormulas) {
    HistoryGridLayout l;
    l.rows = historyCount + 1;
    // Column 0 holds the issue and columns 1 to P the positions. With 5 positions the formulas
    // start at column 6, and 3 shown formulas make 9 columns.
    l.firstFormulaCol = profile.positions + 1;
    l.cols = l.firstFormulaCol + (showFormulas ? formulaCount : 0);
    // Every column starts at the formula width; the issue and position columns are then
    // overwritten.
    l.widths.assign(l.cols, 760);
    l.widths[0] = profile.historyIssueWidth;
    for (int c = 1; c <= profile.positions; ++c)
        l.widths[c] = profile.historyPositionWidth;
    return l;
}

void applyHistoryGridLayout(FlexGridModel& grid, const HistoryGridLayout& layout) {
    grid.clearStyles();
    grid.clearCompactColumns();
    grid.setRows(layout.rows);
    grid.setCols(layout.cols);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    for (int c = 0; c < layout.cols; ++c)
        grid.setColWidthTwips(c, layout.widths[size_t(c)]);
}

void applyPageLayout(FlexGridModel& grid, const HistoryGridLayout& layout) {
    grid.clearCompactColumns();
    grid.setCols(layout.cols);
    // Starts at the first formula column, so the issue and position columns keep the widths they
    // have.
    for (int c = layout.firstFormulaCol; c < layout.cols; ++c)
        grid.setColWidthTwips(c, layout.widths[size_t(c)]);
}

QString formulaColumnHeader(int n) {
    return (n <= 99 ? QStringLiteral("公式") : QStringLiteral("式")) + QString::number(n);
}

QString pageColumnHeader(int first, int i) { return QStringLiteral("式") + QString::number(first + i); }

QString historyGridHeader(const GameProfile& profile, int col) {
    if (col == 0)
        return QStringLiteral("期号");
    if (col <= profile.positions)
        return profile.positionNames.value(col - 1);
    // Formulas are numbered from 1: with 5 positions, column 6 is formula 1.
    return formulaColumnHeader(col - profile.positions);
}

ColumnRange highlightedColumns(const GameProfile& profile, int curPosition, bool direct) {
    if (!profile.historyHighlightsKind) return {};
    const KindSpec* kind = profile.kindOf(curPosition, direct);
    // A position without a kind for the second play falls back to its direct kind.
    if (!kind) kind = profile.kindOf(curPosition, true);
    if (!kind) return {};
    const std::vector<int> positions = kind->positions();
    // Positions count from 1 and column 0 is the issue, so a position is its own grid column. Only
    // the two ends are kept, so each column between them is highlighted too; the default range
    // 0..-1 contains none.
    return positions.empty() ? ColumnRange{} : ColumnRange{positions.front(), positions.back()};
}

HistoryGridCell historyGridCell(const GameProfile& profile, const History& history, const ColumnRange& highlight,
                                int row, int col) {
    HistoryGridCell cell;
    if (row == 0) {
        cell.text = historyGridHeader(profile, col);
        return cell;
    }
    const int draw = row - 1;
    // A grid row beyond the last draw gets an empty cell instead of an index past the arrays.
    if (draw >= history.count())
        return cell;
    if (col == 0) {
        cell.text = history.issues()[draw];
    } else if (col <= profile.positions) {
        const int c = history.column(QStringLiteral("L%1A").arg(col));
        // values() does not check its index, so a missing column has to be caught first; it shows
        // as 0.
        cell.text = QString::number(c < 0 ? 0 : history.values(c)[size_t(draw)]);
        cell.bold = highlight.contains(col);
        cell.foreColor = cell.bold ? 0xFF0000 : 0;
    }
    return cell;
}
