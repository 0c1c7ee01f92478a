// A view of the held state reads what the state's own look-ups read, for
// its table and mode only.
#include "formulas/formulaState.h"

#include <gtest/gtest.h>

namespace {

TEST(FormulaStateView, ReadsItsOwnTableAndModeOnly) {
    const QString table = QStringLiteral("Gongshi1D");
    FormulaState state;
    state.setSelected(table, 2, false);
    state.setStats(table, true, 1, FormulaStats{50, 7, 1, 2, 3, 4, {0.5, 0.25}});
    state.setStats(table, false, 1, FormulaStats{20, 3});
    state.setCalcValue(table, true, 1, QStringLiteral("4"));
    state.setTotalWeight(table, true, 91);
    state.setChance(table, true, ChanceFigures{90, 91, 81.9, 8.19});

    const FormulaState::View kill = state.view(table, true);
    EXPECT_TRUE(kill.isSelected(1));
    EXPECT_FALSE(kill.isSelected(2));
    ASSERT_NE(kill.stats(1), nullptr);
    EXPECT_EQ(kill.stats(1)->hitWeight, 7);
    EXPECT_EQ(kill.stats(1)->noNumber, (NoNumberDraws{0.5, 0.25}));
    EXPECT_EQ(kill.stats(2), nullptr);
    EXPECT_EQ(kill.calcValue(1), QStringLiteral("4"));
    EXPECT_EQ(kill.totalWeight(), 91);
    ASSERT_NE(kill.chance(), nullptr);
    EXPECT_EQ(kill.chance()->totalWeight, 91);

    // The other mode shares the choice, nothing else.
    const FormulaState::View keep = state.view(table, false);
    EXPECT_FALSE(keep.isSelected(2));
    ASSERT_NE(keep.stats(1), nullptr);
    EXPECT_EQ(keep.stats(1)->hitWeight, 3);
    EXPECT_EQ(keep.calcValue(1), QString());
    EXPECT_EQ(keep.totalWeight(), 0);
    EXPECT_EQ(keep.chance(), nullptr);

    // A table never listed: every formula chosen, nothing held.
    const FormulaState::View other = state.view(QStringLiteral("Gongshi2D"), true);
    EXPECT_TRUE(other.isSelected(2));
    EXPECT_EQ(other.stats(1), nullptr);
    EXPECT_EQ(other.chance(), nullptr);
}

} // namespace
