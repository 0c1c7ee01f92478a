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
    EXPECT_EQ(grid.textMatrix(7, formulagrid::kIdxCol), QStringLiteral("7"));
    EXPECT_EQ(grid.cellBackColor(7, 4), formulagrid::kWhite);
    EXPECT_EQ(grid.cellForeColor(7, 4), 0x0000FF);
    EXPECT_EQ(grid.textMatrix(7, 5), QString()) << "no statistics before a verification";

    for (int row = 1; row <= 1000; ++row)
        formulagrid::writeStatistics(grid, row, QString::number(row % 10), statsOf(row), 5000, rate, nullptr);
    EXPECT_EQ(grid.textMatrix(7, 4), QStringLiteral("7"));
    EXPECT_EQ(grid.textMatrix(7, 5), QStringLiteral("rate 7/5000"));
    EXPECT_EQ(grid.textMatrix(7, formulagrid::kMaxMissCol), QStringLiteral("8"));
    EXPECT_EQ(grid.textMatrix(7, formulagrid::kLastHitCol), QStringLiteral("11"));
    EXPECT_EQ(grid.textMatrix(7, formulagrid::kZCol), QString()) << "no baseline given";
    EXPECT_EQ(grid.storedCellCount(), size_t(formulagrid::kCols)) << "only the header row is stored";

    // The held statistics: a formula without any shows empty cells.
    state.setStats(kTable, true, 3, statsOf(30));
    state.setTotalWeight(kTable, true, 90);
    formulagrid::writeHeldStatistics(grid, context, rowIdx, state);
    EXPECT_EQ(grid.textMatrix(3, 5), QStringLiteral("30% (30/90)"));
    EXPECT_EQ(grid.textMatrix(3, formulagrid::kLastMissCol), QStringLiteral("33"));
    EXPECT_EQ(grid.textMatrix(4, 5), QString());
    EXPECT_EQ(grid.textMatrix(4, formulagrid::kMaxMissCol), QString());
}

TEST_F(FormulaGrid, PaintedCellsKeepTheirTextAndFollowLaterWrites) {
    // A click paints column 0 and column 4: the texts stay.
    ASSERT_TRUE(formulachoice::toggle(grid, state, kTable, 5));
    EXPECT_EQ(grid.textMatrix(5, 0), QStringLiteral("5"));
    EXPECT_EQ(grid.cellBackColor(5, 0), -1);
    formulagrid::writeStatistics(grid, 5, QStringLiteral("3"), statsOf(5), 100, rate, nullptr);
    formulagrid::writeStatistics(grid, 6, QStringLiteral("3"), statsOf(6), 100, rate, nullptr);
    formulachoice::markEqualValues(grid, 5);
    EXPECT_EQ(grid.cellBackColor(6, 4), 0x00FF00);
    EXPECT_EQ(grid.textMatrix(6, 4), QStringLiteral("3"));

    // A new verification reaches the painted cell and keeps its colour.
    formulagrid::writeStatistics(grid, 6, QStringLiteral("8"), statsOf(6), 100, rate, nullptr);
    EXPECT_EQ(grid.textMatrix(6, 4), QStringLiteral("8"));
    EXPECT_EQ(grid.cellBackColor(6, 4), 0x00FF00);

    // A renumbering reaches the hidden idx column; a new listing the row's
    // number, choice and the 计算值's white, keeping columns 4 to 9.
    grid.setCellFontBold(9, formulagrid::kIdxCol, true);
    QHash<int, int> renumbered{{9, 4}};
    formulagrid::renumberRows(grid, rowIdx, renumbered);
    EXPECT_EQ(grid.textMatrix(9, formulagrid::kIdxCol), QStringLiteral("4"));
    EXPECT_EQ(formulachoice::idxOfRow(grid, 9), 4);
    std::vector<FormulaRecord> fewer(formulas.begin() + 1, formulas.begin() + 10);
    rowIdx = formulagrid::fill(grid, tarvikProfile(), context, fewer, state);
    EXPECT_EQ(grid.rows(), 10);
    EXPECT_EQ(grid.textMatrix(5, 0), QStringLiteral("5"));
    EXPECT_EQ(grid.cellBackColor(5, 0), formulagrid::kChosenColor) << "a new listing chooses every formula";
    EXPECT_EQ(grid.textMatrix(5, formulagrid::kIdxCol), QStringLiteral("6"));
    EXPECT_EQ(grid.textMatrix(6, 4), QStringLiteral("8"));
    EXPECT_EQ(grid.cellBackColor(6, 4), formulagrid::kWhite);
    EXPECT_EQ(grid.textMatrix(6, 5), QStringLiteral("rate 6/100"));
    EXPECT_EQ(grid.textMatrix(9, formulagrid::kIdxCol), QStringLiteral("10"));
}

// The chance columns beside the rate, from the kind's held sums and each
// formula's draws without a number: a formula below its baseline in grey
// (but its number and 计算值), the line above the grid counting the
// formulas with a Z值 of 2 or more.
TEST_F(FormulaGrid, ChanceColumnsGreyRowsAndSummary) {
    EXPECT_EQ(grid.textMatrix(0, formulagrid::kRateCol + 1), QStringLiteral("基准"));
    EXPECT_EQ(grid.textMatrix(0, formulagrid::kRateCol + 2), QStringLiteral("超基准"));
    EXPECT_EQ(grid.textMatrix(0, formulagrid::kRateCol + 3), QStringLiteral("Z值"));
    for (int c : {formulagrid::kBaselineCol, formulagrid::kExcessCol, formulagrid::kZCol})
        EXPECT_FALSE(formulagrid::headerToolTip(c).isEmpty());
    EXPECT_TRUE(formulagrid::headerToolTip(formulagrid::kRateCol).isEmpty());
    EXPECT_EQ(formulagrid::chanceLine(context, rowIdx, state), QString()) << "no baseline held yet";

    // 100 draws at p = 0.9: Σp = 90, Σp(1 - p) = 9, so a Z值 is (hits - 90) / 3
    // but for idx 6, whose 30 draws without a number (sure kills) leave
    // 90 + 3 expected and 6.3 of the variance.
    state.setChance(kTable, true, ChanceFigures{90, 100, 90, 9});
    state.setTotalWeight(kTable, true, 100);
    const struct {
        int idx;
        qint64 hits;
        NoNumberDraws none;
        const char* baseline;
        const char* excess;
        const char* z;
        bool grey;
    } rows[] = {
        {1, 97, {}, "90.00%", "+7.00", "2.3", false},
        {2, 96, {}, "90.00%", "+6.00", "2.0", false},
        {3, 90, {}, "90.00%", "0.00", "0.0", false},
        {4, 80, {}, "90.00%", "-10.00", "-3.3", true},
        {6, 97, {-3, 2.7}, "93.00%", "+4.00", "1.6", false},
    };
    for (const auto& r : rows) {
        FormulaStats s;
        s.rate = float(r.hits);
        s.hitWeight = r.hits;
        s.noNumber = r.none;
        state.setStats(kTable, true, r.idx, s);
    }
    formulagrid::writeHeldStatistics(grid, context, rowIdx, state);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.idx);
        EXPECT_EQ(grid.textMatrix(r.idx, formulagrid::kBaselineCol), QString::fromLatin1(r.baseline));
        EXPECT_EQ(grid.textMatrix(r.idx, formulagrid::kExcessCol), QString::fromLatin1(r.excess));
        EXPECT_EQ(grid.textMatrix(r.idx, formulagrid::kZCol), QString::fromLatin1(r.z));
        for (int c : {1, formulagrid::kRateCol, formulagrid::kZCol, formulagrid::kLastHitCol})
            EXPECT_EQ(grid.cellForeColor(r.idx, c), r.grey ? formulagrid::kBelowChanceColor : -1) << c;
        EXPECT_EQ(grid.cellForeColor(r.idx, 0), formulagrid::kWhite) << "the chosen number stays white";
        EXPECT_EQ(grid.cellForeColor(r.idx, 4), 0x0000FF) << "the 计算值 keeps its colour";
    }
    EXPECT_EQ(grid.textMatrix(5, formulagrid::kZCol), QString()) << "no statistics, no figures";
    EXPECT_EQ(formulagrid::chanceLine(context, rowIdx, state),
              QStringLiteral("本类 1,000 条公式中 2 条 Z值 ≥ 2；若全凭运气约有 23 条"));
}

} // namespace
