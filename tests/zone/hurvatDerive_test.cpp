// Hurvat's draw columns: the worked draw in every column, the bounds of its
// classes, the ones, the run into the blue ball and the serial slots.
#include "games/registry.h"
#include "history/derive.h"
#include "support/derivedDraw.h"

#include <gtest/gtest.h>

namespace {

const std::vector<int> kDraw{2, 3, 8, 17, 29, 33, 13};
const std::vector<int> kPrevious{3, 9, 17, 20, 29, 31, 13};

using Derived = DerivedDraw;

Derived derive(const std::vector<int>& numbers, std::vector<int> prev = {},
               const QString& issue = QStringLiteral("2007001")) {
    return deriveColumns(hurvatProfile(), numbers, std::move(prev), issue, {});
}

TEST(hurvat_derive, WorkedDrawEveryColumn) {
    ASSERT_EQ(hurvatProfile().historyColumns().size(), 140);
    const Derived d = derive(kDraw, kPrevious);
    const std::vector<std::pair<char, std::vector<int>>> expected{
        {'A', {2, 3, 8, 17, 29, 33, 13}},
        {'B', {0, 0, 0, 1, 1, 1, 1}},
        {'C', {0, 1, 0, 1, 1, 1, 1}},
        {'D', {2, 3, 3, 2, 4, 3, 3}},
        {'E', {2, 0, 2, 2, 2, 0, 1}},
        {'F', {1, 1, 2, 3, 5, 5, 5}},
        {'G', {4, 9, 64, 289, 841, 1089, 169}},
        {'H', {31, 30, 25, 16, 4, 0, 3}},
        {'I', {103, 102, 97, 88, 76, 72, 92}},
        {'J', {8, 27, 512, 4913, 24389, 35937, 2197}},
        {'K', {16, 10, 20, 37, 50, 42, 35}},
        {'L', {10, 6, 14, 21, 16, 16, 31}},
        {'S', {1, 1, 1, 2, 3, 3, 3}},
        {'T', {2, 3, 8, 7, 9, 3, 3}},
        // The serial slots are 154, 1, 2: typed rows store what fetched rows do.
        {'M', {1, 79, 0, 9, 154, 1, 2}},
        {'N', {2007, 92, 2, 3, 3, 79, 13}},
        {'O', {2, 4, 10, 82, 2, 4, 41}},
        {'P', {51, 1, 3, 12, 31, 105, 5}},
        {'Q', {4, 3, 92, 13, 2, 5, 10}},
        {'R', {95, 2, 5, 41, 64, 2, 4}},
    };
    for (const auto& [letter, values] : expected)
        EXPECT_EQ(d.row(letter), values) << "letter " << letter;
    EXPECT_EQ(d.prevAfter, kDraw);
}

// Each case: one ball set to a number, the column of that ball it decides.
TEST(hurvat_derive, ClassBounds) {
    const struct {
        int ball, number;
        char letter;
        int value;
    } cases[] = {
        {1, 28, 'F', 4}, {1, 29, 'F', 5}, {1, 11, 'S', 1}, {1, 12, 'S', 2}, {7, 12, 'F', 4}, {7, 13, 'F', 5},
        {7, 10, 'S', 2}, {7, 11, 'S', 3}, {1, 16, 'B', 0}, {1, 17, 'B', 1}, {7, 8, 'B', 0},  {7, 9, 'B', 1},
    };
    for (const auto& c : cases) {
        std::vector<int> numbers{30, 31, 32, 33, 24, 25, 1};
        numbers[size_t(c.ball - 1)] = c.number;
        const Derived d = derive(numbers);
        EXPECT_EQ(d[QStringLiteral("L%1%2").arg(c.ball).arg(QLatin1Char(c.letter))], c.value)
            << "ball " << c.ball << " number " << c.number;
    }
    // The blue's class moves the red-and-blue counts by one: 8 small, 9 big.
    const Derived small = derive({1, 2, 3, 4, 5, 6, 8});
    const Derived big = derive({1, 2, 3, 4, 5, 6, 9});
    EXPECT_EQ((std::vector<int>{small["L1Q"], small["L2Q"], small["L3Q"], small["L4Q"]}),
              (std::vector<int>{0, 7, 0, 29}));
    EXPECT_EQ((std::vector<int>{big["L1Q"], big["L2Q"], big["L3Q"], big["L4Q"]}),
              (std::vector<int>{1, 6, 9, 21}));
}

TEST(hurvat_derive, OnesRunsAndAChangedBlue) {
    // A red 1 is neither prime nor composite, a blue 1 is composite.
    const Derived ones = derive({1, 4, 9, 15, 22, 33, 1}, kPrevious);
    EXPECT_EQ(ones["L5O"], 5);
    EXPECT_EQ(ones["L6O"], 0);
    EXPECT_EQ(ones["L7O"], 4 + 9 + 15 + 22 + 33);
    EXPECT_EQ(ones["L2R"], ones["L5O"] + 1);
    EXPECT_EQ(ones["L4R"], ones["L7O"] + 1);
    EXPECT_EQ(ones["L3R"], 0);
    // A blue other than the previous one adds nothing to the repeats.
    EXPECT_EQ(ones["L6R"], ones["L2P"]);
    EXPECT_EQ(ones["L7R"], ones["L3P"]);

    // The pair 红六, 蓝球 counts as a run or a jump like any other.
    const std::vector<std::pair<std::vector<int>, std::pair<int, int>>> runs{
        {{3, 6, 9, 12, 20, 15, 10}, {0, 0}},
        {{3, 6, 9, 12, 20, 15, 16}, {1, 0}},
        {{3, 6, 9, 12, 20, 14, 16}, {0, 1}},
    };
    for (const auto& [numbers, want] : runs) {
        const Derived d = derive(numbers);
        EXPECT_EQ(std::make_pair(d["L1M"], d["L3M"]), want) << numbers[5] << " " << numbers[6];
    }
    // Reds out of order: the span keeps box order.
    EXPECT_EQ(derive({30, 5, 8, 11, 14, 2, 16})["L5P"], 2 - 30);
}

TEST(hurvat_derive, SerialSlotsAndYear) {
    const std::vector<std::pair<QString, std::vector<int>>> cases{{"2007001", {154, 1, 2}},
                                                                  {"2007002", {1, 2, 3}},
                                                                  {"2007154", {153, 154, 1}},
                                                                  {"2007155", {154, 155, 2}}};
    for (const auto& [issue, want] : cases) {
        const Derived d = derive(kDraw, kPrevious, issue);
        EXPECT_EQ((std::vector<int>{d["L5M"], d["L6M"], d["L7M"]}), want) << issue.toStdString();
        EXPECT_EQ(d["L1N"], 2007);
    }
}

TEST(hurvat_derive, FirstDrawHasNoPreviousNumbers) {
    const Derived d = derive(kDraw, {});
    for (const char* name : {"L2P", "L3P", "L6R", "L7R"})
        EXPECT_EQ(d[QString::fromLatin1(name)], 0) << name;
}

} // namespace
