/*
 * Copies the rows of counted formulas out of the formula grid, lays them out in a list grid, and
 * offers a grid's cells as a spreadsheet source. Column 0 of the formula grid is not copied; the
 * list grid puts its own running number there, so copied cell k lands in column k + 1. The copying
 * and the writing switch layouts at the same column limit, so both should be given the same column
 * count.
 */
#include "results/detailedList.h"

#include "evaluation/votes.h"
#include "formulas/formulaGrid.h"
#include "platform/flexGridModel.h"

#include <QSet>

namespace {

constexpr int kIdxColumn = formulagrid::kIdxCol;
constexpr int kRateColumns = 6;

} // namespace

std::vector<QStringList> detailedRows(const FlexGridModel& formulaGrid, const QString& gridTable,
                                      bool gridKill, const CountedFormulas& counted, int columns) {
    const int copied = columns < kRateColumns ? 4 : 5;
    std::vector<QStringList> rows;
    // Rows are matched by idx alone, so a grid of another table or mode could otherwise yield rows
    // whose idx merely coincides.
    if (counted.table != gridTable || counted.kill != gridKill) return rows;
    const QSet<int> wanted(counted.idxs.begin(), counted.idxs.end());
    for (int r = 1; r < formulaGrid.rows(); ++r) {
        bool ok = false;
        const int idx = formulaGrid.textMatrix(r, kIdxColumn).toInt(&ok);
        // The ok flag keeps a blank or non-numeric cell, which converts to 0, from passing as idx
        // 0.
        if (!ok || !wanted.contains(idx)) continue;
        QStringList cells;
        for (int c = 1; c <= copied; ++c)
            cells << formulaGrid.textMatrix(r, c);
        rows.push_back(cells);
    }
    return rows;
}

void writeDetailGrid(FlexGridModel& grid, const std::vector<QStringList>& rows, int columns) {
    const bool rate = columns >= kRateColumns;
    const int cols = rate ? 6 : 5;
    // In the five-column layout the formula text takes 8000 instead of 6000, and the sixth width
    // and header are not reached.
    const int widths[] = {600, rate ? 6000 : 8000, 600, 600, 600, 2400};
    const QString headers[] = {QStringLiteral("序号"), QStringLiteral("公式"), QStringLiteral("类型"),
                               QStringLiteral("生杀"), QStringLiteral("结果"), QStringLiteral("号码")};
    grid.setRedraw(false);
    grid.setCols(cols);
    grid.setRows(int(rows.size()) + 1);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    for (int c = 0; c < cols; ++c) {
        grid.setColWidthTwips(c, widths[c]);
        grid.setTextMatrix(0, c, headers[c]);
    }
    for (size_t k = 0; k < rows.size(); ++k) {
        const int r = int(k) + 1;
        grid.setTextMatrix(r, 0, QString::number(r));
        // Reading with value() leaves a cell empty where the copied row is shorter than the grid.
        for (int c = 1; c < cols; ++c)
            grid.setTextMatrix(r, c, rows[k].value(c - 1));
    }
    grid.setRedraw(true);
}

sheet::SheetSource gridSheet(const FlexGridModel& grid, int textColumns) {
    // The grid is held by reference and read when a cell is asked for, while the row and column
    // counts are fixed now. It must therefore outlive the source and not shrink before the export
    // ends.
    return sheet::SheetSource{grid.rows(), grid.cols(), [&grid, textColumns](int r, int c) {
                                  sheet::SheetCell cell{grid.textMatrix(r, c)};
                                  cell.asText = c < textColumns;
                                  return cell;
                              }};
}
