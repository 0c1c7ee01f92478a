// The formula grid: a listing is served from its rows, not stored cell by
// cell; what a click painted into a cell hides the rows' own, so later
// listings, statistics and renumberings reach that cell too.
#include "formulas/formulaGrid.h"

#include "formulas/formulaChoice.h"
#include "formulas/formulaState.h"
#include "games/registry.h"
#include "platform/flexGridModel.h"

#include <gtest/gtest.h>

namespace {

const QString kTable = QStringLiteral("Gongshi1D");

class FormulaGrid : public ::testing::Test {
protected:
    FormulaGrid() {
        for (int i = 1; i <= 1000; ++i)
            formulas.push_back({true, QStringLiteral("L1A+%1").arg(i), QStringLiteral("一+%1").arg(i), i});
        rowIdx = formulagrid::fill(grid, tarvikProfile(), context, formulas, state);
    }

    static FormulaStats statsOf(int n) { return FormulaStats{float(n), n, n + 1, n + 2, n + 3, n + 4}; }

    static QString rate(const FormulaStats& s, qint64 total) {
        return QStringLiteral("rate %1/%2").arg(s.hitWeight).arg(total);
    }

    FlexGridModel grid;
    FormulaState state;
    const formulagrid::Context context{kTable, QStringLiteral("第一位直选"), true, true, true, 0x0000FF};
    std::vector<FormulaRecord> formulas;
    std::vector<int> rowIdx;
};

TEST_F(FormulaGrid, ListingAndStatisticsAreServedWithoutStoringCells) {
    EXPECT_EQ(grid.rows(), 1001);
    EXPECT_EQ(grid.textMatrix(0, 1), QStringLiteral("公式"));
    EXPECT_EQ(grid.textMatrix(1000, 0), QStringLiteral("1000"));
    EXPECT_EQ(grid.cellBackColor(1000, 0), formulagrid::kChosenColor);
    EXPECT_EQ(grid.cellForeColor(1000, 0), formulagrid::kWhite);
    EXPECT_EQ(grid.textMatrix(7, 1), QStringLiteral("一+7"));
    EXPECT_EQ(grid.textMatrix(7, 2), QStringLiteral("第一位直选"));
    EXPECT_EQ(grid.textMatrix(7, 3), QStringLiteral("杀"));
    EXPECT_EQ(grid.textMatrix(7, 10), QStringLiteral("7"));
    EXPECT_EQ(grid.cellBackColor(7, 4), formulagrid::kWhite);
    EXPECT_EQ(grid.cellForeColor(7, 4), 0x0000FF);
    EXPECT_EQ(grid.textMatrix(7, 5), QString()) << "no statistics before a verification";

    for (int row = 1; row <= 1000; ++row)
        formulagrid::writeStatistics(grid, row, QString::number(row % 10), statsOf(row), 5000, rate);
    EXPECT_EQ(grid.textMatrix(7, 4), QStringLiteral("7"));
    EXPECT_EQ(grid.textMatrix(7, 5), QStringLiteral("rate 7/5000"));
    EXPECT_EQ(grid.textMatrix(7, 6), QStringLiteral("8"));
    EXPECT_EQ(grid.textMatrix(7, 9), QStringLiteral("11"));
    EXPECT_EQ(grid.storedCellCount(), size_t(formulagrid::kCols)) << "only the header row is stored";

    // The held statistics: a formula without any shows empty cells.
    state.setStats(kTable, true, 3, statsOf(30));
    state.setTotalWeight(kTable, true, 90);
    formulagrid::writeHeldStatistics(grid, context, rowIdx, state);
    EXPECT_EQ(grid.textMatrix(3, 5), QStringLiteral("30% (30/90)"));
    EXPECT_EQ(grid.textMatrix(3, 8), QStringLiteral("33"));
    EXPECT_EQ(grid.textMatrix(4, 5), QString());
    EXPECT_EQ(grid.textMatrix(4, 6), QString());
}

TEST_F(FormulaGrid, PaintedCellsKeepTheirTextAndFollowLaterWrites) {
    // A click paints column 0 and column 4: the texts stay.
    ASSERT_TRUE(formulachoice::toggle(grid, state, kTable, 5));
    EXPECT_EQ(grid.textMatrix(5, 0), QStringLiteral("5"));
    EXPECT_EQ(grid.cellBackColor(5, 0), -1);
    formulagrid::writeStatistics(grid, 5, QStringLiteral("3"), statsOf(5), 100, rate);
    formulagrid::writeStatistics(grid, 6, QStringLiteral("3"), statsOf(6), 100, rate);
    formulachoice::markEqualValues(grid, 5);
    EXPECT_EQ(grid.cellBackColor(6, 4), 0x00FF00);
    EXPECT_EQ(grid.textMatrix(6, 4), QStringLiteral("3"));

    // A new verification reaches the painted cell and keeps its colour.
    formulagrid::writeStatistics(grid, 6, QStringLiteral("8"), statsOf(6), 100, rate);
    EXPECT_EQ(grid.textMatrix(6, 4), QStringLiteral("8"));
    EXPECT_EQ(grid.cellBackColor(6, 4), 0x00FF00);

    // A renumbering reaches the hidden idx column; a new listing the row's
    // number, choice and the 计算值's white, keeping columns 4 to 9.
    grid.setCellFontBold(9, 10, true);
    QHash<int, int> renumbered{{9, 4}};
    formulagrid::renumberRows(grid, rowIdx, renumbered);
    EXPECT_EQ(grid.textMatrix(9, 10), QStringLiteral("4"));
    EXPECT_EQ(formulachoice::idxOfRow(grid, 9), 4);
    std::vector<FormulaRecord> fewer(formulas.begin() + 1, formulas.begin() + 10);
    rowIdx = formulagrid::fill(grid, tarvikProfile(), context, fewer, state);
    EXPECT_EQ(grid.rows(), 10);
    EXPECT_EQ(grid.textMatrix(5, 0), QStringLiteral("5"));
    EXPECT_EQ(grid.cellBackColor(5, 0), formulagrid::kChosenColor) << "a new listing chooses every formula";
    EXPECT_EQ(grid.textMatrix(5, 10), QStringLiteral("6"));
    EXPECT_EQ(grid.textMatrix(6, 4), QStringLiteral("8"));
    EXPECT_EQ(grid.cellBackColor(6, 4), formulagrid::kWhite);
    EXPECT_EQ(grid.textMatrix(6, 5), QStringLiteral("rate 6/100"));
    EXPECT_EQ(grid.textMatrix(9, 10), QStringLiteral("10"));
}

} // namespace
