// The formula grid's orders: by a held statistic (no statistics first,
// equal values by idx) and the grid's own order, and the rows rewritten
// for them with the choice and statistics held.
#include "results/gridSort.h"

#include "platform/flexGridModel.h"

#include <gtest/gtest.h>

namespace {

const QString kTable = QStringLiteral("Gongshi1D");

std::vector<int> idxs(const std::vector<FormulaRecord>& set) {
    std::vector<int> out;
    for (const FormulaRecord& f : set)
        out.push_back(f.idx);
    return out;
}

class GridSortTest : public ::testing::Test {
protected:
    GridSortTest() {
        for (int idx = 1; idx <= 5; ++idx) {
            FormulaRecord f;
            f.idx = idx;
            f.gongshi = QStringLiteral("L%1A").arg(idx);
            f.gongshiCN = QStringLiteral("位%1").arg(idx);
            set.push_back(f);
        }
        // idx:          1     2     3     4    (5: none)
        const float rates[] = {50, 25, 50, 75};
        const int maxMiss[] = {3, 1, 2, 1};
        const int lastHit[] = {0, 4, 2, 2};
        // Where idx 1 and 3 named no number, their kill was sure.
        const NoNumberDraws none[] = {{-1.5, 0.75}, {}, {-3, 0.5}, {}};
        for (int i = 0; i < 4; ++i) {
            FormulaStats s;
            s.rate = rates[i];
            s.hitWeight = i + 1;
            s.maxMissRun = maxMiss[i];
            s.lastHitRun = lastHit[i];
            s.noNumber = none[i];
            state.setStats(kTable, true, i + 1, s);
        }
        state.setTotalWeight(kTable, true, 7);
        // Another mode's statistics never count.
        FormulaStats other;
        other.rate = -1;
        state.setStats(kTable, false, 4, other);
    }

    std::vector<FormulaRecord> set;
    FormulaState state;
};

TEST_F(GridSortTest, OrdersByTheColumnsStatistic) {
    struct Case {
        int column;
        std::vector<int> order;
    };
    using namespace formulagrid;
    // Before the kind holds a baseline no formula has a chance figure.
    EXPECT_EQ(idxs(gridsort::byStatistic(set, state, kTable, true, kZCol)), (std::vector<int>{1, 2, 3, 4, 5}));
    // Over a total weight of 7 chance expects 2 with a variance of 1; idx 1
    // expects 3.5 with 0.25 left, idx 3 5 with 0.5: the Z值 are -5, 0,
    // -2.83 and 2, the baselines 3.5 / 7, 2 / 7, 5 / 7 and 2 / 7.
    state.setChance(kTable, true, ChanceFigures{200.0 / 7, 7, 2, 1});
    const Case cases[] = {
        {kRateCol, {5, 2, 1, 3, 4}},     {kMaxMissCol, {5, 2, 4, 3, 1}}, {kLastHitCol, {5, 1, 3, 4, 2}},
        {kMaxHitCol, {5, 1, 2, 3, 4}},   {4, {1, 2, 3, 4, 5}},           {kIdxCol, {1, 2, 3, 4, 5}},
        {kBaselineCol, {5, 2, 4, 1, 3}}, {kExcessCol, {5, 1, 3, 2, 4}},  {kZCol, {5, 1, 3, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const std::vector<FormulaRecord> once = gridsort::byStatistic(set, state, kTable, true, c.column);
        EXPECT_EQ(idxs(once), c.order);
        EXPECT_EQ(idxs(gridsort::byStatistic(once, state, kTable, true, c.column)), c.order);
    }
}

TEST_F(GridSortTest, GridOrderAndRedraw) {
    const std::vector<FormulaRecord> shown = gridsort::inGridOrder(set, {4, 2, 5});
    EXPECT_EQ(idxs(shown), (std::vector<int>{4, 2, 5, 1, 3}));

    FlexGridModel grid;
    state.setSelected(kTable, 2, false);
    state.setCalcValue(kTable, true, 4, QStringLiteral("7"));
    const formulagrid::Context context{kTable, QStringLiteral("第七位直选"), true, true, true};
    const std::vector<int> rowIdx = gridsort::redraw(grid, context, shown, state);
    EXPECT_EQ(rowIdx, (std::vector<int>{4, 2, 5, 1, 3}));
    ASSERT_EQ(grid.rows(), 6);
    EXPECT_EQ(grid.textMatrix(1, 0), QStringLiteral("1"));
    EXPECT_EQ(grid.textMatrix(1, 1), QStringLiteral("位4"));
    EXPECT_EQ(grid.textMatrix(1, 3), QStringLiteral("杀"));
    EXPECT_EQ(grid.textMatrix(1, 4), QStringLiteral("7"));
    EXPECT_EQ(grid.textMatrix(1, 5), QStringLiteral("75% (4/7)"));
    EXPECT_EQ(grid.textMatrix(1, formulagrid::kIdxCol), QStringLiteral("4"));
    EXPECT_EQ(grid.cellBackColor(1, 0), 0xFF0000);
    EXPECT_EQ(grid.cellBackColor(2, 0), -1) << "idx 2 stays unchosen";
    EXPECT_EQ(grid.textMatrix(3, 5), QString()) << "no statistics";
    EXPECT_TRUE(state.isSelected(kTable, 5));
    EXPECT_FALSE(state.isSelected(kTable, 2));
}

} // namespace
