// A formula's figures beside chance, worked by hand: 超基准, Z值 and the
// texts the grid shows, and the line above the grid.
#include "formulas/chanceFigures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ChanceFigures, ExcessAndZByHand) {
    // Ten draws with p = 0.9 each, unweighted: Σp = 9, Σp(1 - p) = 0.9.
    const ChanceFigures digits{90, 10, 9, 0.9};
    EXPECT_EQ(zText(formulaChance(digits, 10).z), QStringLiteral("1.1")); // (10 - 9) / 0.9487
    EXPECT_EQ(zText(formulaChance(digits, 9).z), QStringLiteral("0.0"));
    EXPECT_EQ(zText(formulaChance(digits, 6).z), QStringLiteral("-3.2")); // -3 / 0.9487
    EXPECT_NEAR(*formulaChance(digits, 6).z, -3 / std::sqrt(0.9), 1e-12);
    EXPECT_EQ(excessText(formulaChance(digits, 6).excess), QStringLiteral("-30.00"));
    EXPECT_EQ(baselineText(formulaChance(digits, 6).baseline), QStringLiteral("90.00%"));
    // Four of the draws named no number, sure kills: 5.4 + 4 expected of 10,
    // 0.54 of the variance left; 9 hits stand 0.4 below it.
    const FormulaChance four = formulaChance(digits, 9, {-0.4, 0.36});
    EXPECT_EQ(baselineText(four.baseline), QStringLiteral("94.00%"));
    EXPECT_EQ(excessText(four.excess), QStringLiteral("-4.00"));
    EXPECT_NEAR(*four.z, -0.4 / std::sqrt(0.54), 1e-12);
    // Every draw certain either way, or no draw: no Z值.
    EXPECT_FALSE(formulaChance(ChanceFigures{100, 4, 4, 0}, 4).z);
    EXPECT_FALSE(formulaChance(digits, 10, {-1, 0.9}).z) << "no number on any draw";
    EXPECT_EQ(excessText(formulaChance(digits, 10, {-1, 0.9}).excess), QStringLiteral("0.00"));
    EXPECT_FALSE(formulaChance(ChanceFigures{}, 0).z);
    EXPECT_EQ(zText(std::nullopt), QString());

    EXPECT_EQ(baselineText(81.818181), QStringLiteral("81.82%"));
    EXPECT_EQ(excessText(-8.16), QStringLiteral("-8.16"));
    EXPECT_EQ(excessText(3.1), QStringLiteral("+3.10"));
    EXPECT_EQ(excessText(-0.004), QStringLiteral("0.00"));
    EXPECT_TRUE(belowChance(-8.16));
    EXPECT_FALSE(belowChance(-0.004)) << "what shows as 0.00 is not below";
    EXPECT_FALSE(aboveChance(0.004));
    EXPECT_TRUE(aboveChance(0.005));
}

TEST(ChanceFigures, SummaryLine) {
    EXPECT_EQ(chanceSummary(1024, 63),
              QStringLiteral("本类 1,024 条公式中 63 条 Z值 ≥ 2；若全凭运气约有 23 条"));
    EXPECT_EQ(chanceSummary(0, 0), QStringLiteral("本类 0 条公式中 0 条 Z值 ≥ 2；若全凭运气约有 0 条"));
    EXPECT_EQ(chanceSummary(32767, 1200),
              QStringLiteral("本类 32,767 条公式中 1,200 条 Z值 ≥ 2；若全凭运气约有 747 条"));
}

} // namespace
