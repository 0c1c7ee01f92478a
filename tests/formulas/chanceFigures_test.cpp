// A formula's figures beside chance, worked by hand: 超基准, Z值 and the
// texts the grid shows, and the line above the grid.
#include "formulas/chanceFigures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ChanceFigures, ExcessAndZByHand) {
    // Ten draws with p = 0.9 each: Σp = 9, Σp(1 - p) = 0.9.
    const ChanceFigures digits{90, 9, 0.9};
    EXPECT_EQ(zText(zScore(10, digits)), QStringLiteral("1.1")); // (10 - 9) / 0.9487
    EXPECT_EQ(zText(zScore(9, digits)), QStringLiteral("0.0"));
    EXPECT_EQ(zText(zScore(6, digits)), QStringLiteral("-3.2")); // -3 / 0.9487
    EXPECT_NEAR(*zScore(6, digits), -3 / std::sqrt(0.9), 1e-12);
    // Every draw certain either way, or no draw: no Z值.
    EXPECT_FALSE(zScore(4, ChanceFigures{100, 4, 0}));
    EXPECT_EQ(zText(std::nullopt), QString());

    const ChanceFigures red{81.818181, 0, 0};
    EXPECT_EQ(baselineText(red.rate), QStringLiteral("81.82%"));
    EXPECT_EQ(excessText(excessPoints(73.66, red)), QStringLiteral("-8.16"));
    EXPECT_EQ(excessText(excessPoints(84.92, red)), QStringLiteral("+3.10"));
    EXPECT_EQ(excessText(excessPoints(81.815, red)), QStringLiteral("0.00"));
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
