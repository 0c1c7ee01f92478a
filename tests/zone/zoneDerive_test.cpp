// Varnel's draw columns on worked draws: every column of one draw after
// another, the serial slots at the year's ends, a first draw, and the rules
// that cross the zones.
#include "games/registry.h"
#include "history/derive.h"
#include "support/derivedDraw.h"

#include <gtest/gtest.h>

namespace {

const std::vector<int> kDraw{3, 7, 19, 26, 33, 4, 11};
const std::vector<int> kPrevious{7, 12, 19, 25, 33, 4, 9};

using Derived = DerivedDraw;

Derived derive(const std::vector<int>& numbers, std::vector<int> prev, const QString& issue = "2016001",
               DrawDate date = {2016, 4, 30}) {
    return deriveColumns(varnelProfile(), numbers, std::move(prev), issue, date);
}

TEST(zone_derive, WorkedDrawEveryColumn) {
    const Derived d = derive(kDraw, kPrevious);
    ASSERT_EQ(varnelProfile().historyColumns().size(), 147);
    const std::vector<std::pair<char, std::vector<int>>> expected{
        {'A', {3, 7, 19, 26, 33, 4, 11}},
        {'B', {0, 0, 1, 1, 1, 0, 1}},
        {'C', {1, 1, 1, 0, 1, 0, 1}},
        {'D', {3, 2, 4, 1, 3, 4, 1}},
        {'E', {0, 1, 1, 2, 0, 1, 2}},
        {'F', {1, 1, 3, 4, 5, 2, 5}},
        {'G', {9, 49, 361, 676, 1089, 16, 121}},
        {'H', {32, 28, 16, 9, 2, 8, 1}},
        {'I', {100, 96, 84, 77, 70, 99, 92}},
        {'J', {27, 343, 6859, 17576, 35937, 64, 1331}},
        {'K', {18, 22, 33, 52, 30, 44, 7}},
        {'L', {4, 16, 19, 14, 22, 22, 1}},
        {'S', {1, 1, 2, 3, 3, 1, 3}},
        {'T', {3, 7, 9, 6, 3, 4, 1}},
        {'M', {0, 73, 0, 3, 154, 1, 2}},
        {'N', {16, 88, 8, 3, 2, 78, 10}},
        {'O', {1, 4, 26, 62, 2, 3, 59}},
        {'P', {29, 2, 3, 12, 30, 103, 3}},
        {'Q', {4, 3, 89, 14, 2, 5, 30}},
        {'R', {73, 3, 4, 63, 40, 3, 4}},
        {'U', {15, 5, 7, 7, 2016, 4, 30}},
    };
    for (const auto& [letter, values] : expected)
        EXPECT_EQ(d.row(letter), values) << "letter " << letter;
    EXPECT_EQ(d.prevAfter, kDraw);
}

TEST(zone_derive, SerialSlotsAcrossTheYearEnd) {
    const std::vector<std::pair<QString, std::vector<int>>> cases{{"2016001", {154, 1, 2}},
                                                                  {"2016002", {1, 2, 3}},
                                                                  {"2016154", {153, 154, 1}},
                                                                  {"2017077", {76, 77, 78}}};
    for (const auto& [issue, want] : cases) {
        const Derived d = derive(kDraw, kPrevious, issue);
        EXPECT_EQ((std::vector<int>{d["L5M"], d["L6M"], d["L7M"]}), want) << issue.toStdString();
        EXPECT_EQ(d["L1N"], issue.left(4).toInt() % 100);
    }
}

TEST(zone_derive, FirstDrawHasNoPreviousNumbers) {
    const Derived d = derive(kDraw, {});
    for (const char* name : {"L2P", "L3P", "L6R", "L7R"})
        EXPECT_EQ(d[name], 0) << name;
}

// Runs and neighbours cross from the front into the back zone; a back 1 is
// composite, a front 1 neither; the span keeps box order and may be negative;
// a number among the previous draw is looked up in its own zone only.
TEST(zone_derive, RulesAcrossTheZones) {
    const Derived runs = derive({30, 20, 10, 2, 5, 6, 8}, {});
    EXPECT_EQ(runs["L1M"], 1); // 5 then 6
    EXPECT_EQ(runs["L3M"], 1); // 6 then 8
    EXPECT_EQ(runs["L5P"], 5 - 30);
    EXPECT_EQ(runs["L1K"], 8 + 20);
    EXPECT_EQ(runs["L7K"], 6 + 30);

    const Derived ones = derive({1, 4, 9, 15, 35, 1, 12}, {});
    EXPECT_EQ(ones["L5O"], 4); // 4 9 15 35; the front 1 is neither
    EXPECT_EQ(ones["L6O"], 0);
    EXPECT_EQ(ones["L2R"], 4 + 2); // the back 1 and 12
    EXPECT_EQ(ones["L4R"], 4 + 9 + 15 + 35 + 13);

    // 4 and 9 were back numbers before: they are not among the front's previous.
    const Derived crossed = derive({4, 9, 20, 21, 22, 3, 5}, {3, 5, 10, 11, 12, 4, 9});
    EXPECT_EQ(crossed["L3P"], 0);
    EXPECT_EQ(crossed["L7R"], 0);
    EXPECT_EQ(crossed["L6R"], 0);
}

} // namespace
