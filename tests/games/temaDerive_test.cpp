// The seven-plus-special draw columns of Oskeln (1..31) and Redmira (1..30)
// on worked draws, the serial slots at the year's ends, and how the special
// number joins the splits of the regular ones.
#include "games/registry.h"
#include "history/derive.h"

#include <gtest/gtest.h>

namespace {

// Checks the derived columns of two games that draw seven regular numbers and a special one, the
// special being the eighth value. The derive helper runs the game's deriveDraw and wraps the
// result in a Derived, which finds values by column name instead of by position. Two tests compare
// worked draws, one walks the serial slots across the year's ends, and one varies the special
// number while the regular seven stay fixed.
struct Derived {
    const GameProfile* p;
    std::vector<int> values;

    // An unknown name is reported and read as -1, so the remaining comparisons still run.
    // ASSERT_GE could not be used here, since it needs a function returning void.
    int operator[](const QString& name) const {
        const int at = columnIndex(*p, name);
        EXPECT_GE(at, 0) << name.toStdString();
        return at < 0 ? -1 : values[size_t(at)];
    }
    // The slots 1..count of a letter's columns.
    std::vector<int> slotValues(char letter, int count = 8) const {
        std::vector<int> out;
        // Slot number first, then letter: 3 and S give L3S.
        for (int i = 1; i <= count; ++i)
            out.push_back((*this)[QStringLiteral("L%1%2").arg(i).arg(QLatin1Char(letter))]);
        return out;
    }
};

// prev is taken by value because deriveDraw overwrites it, so the caller's list stays as it was.
Derived derive(const GameProfile& p, const std::vector<int>& numbers, std::vector<int> prev,
               const QString& issue, DrawDate date) {
    const std::vector<int> values = p.procedures.deriveDraw(p, numbers, prev, issue, date, std::nullopt);
    EXPECT_EQ(qsizetype(values.size()), p.historyColumns().size());
    EXPECT_EQ(prev, numbers) << "the draw becomes the previous one";
    return {&p, values};
}

TEST(tema_derive, OskelnWorkedDraw) {
    const Derived d = derive(oskelnProfile(), {3, 7, 12, 13, 15, 22, 30, 31}, {1, 7, 13, 14, 20, 25, 28, 31},
                             QStringLiteral("2007001"), DrawDate{2026, 9, 6});
    // The year 2007 is read from the issue, not from the date in 2026. Serial 1 sits between its
    // neighbours 154 and 2.
    EXPECT_EQ(d.slotValues('O'), (std::vector<int>{2, 71, 1, 1, 154, 1, 2, 2007}));
    // Month 9 and day 6, then the regular sum 102. Above 15 lie 22 and 30, two numbers adding to
    // 52; the other five add to 50.
    EXPECT_EQ(d.slotValues('P'), (std::vector<int>{9, 6, 102, 2, 2, 5, 52, 50}));
    // Regular numbers only: even 12 22 30 are 3 with sum 64, odd 3 7 13 15 are 4 with sum 38; the
    // non-primes 12 15 22 30 add to 79, the primes 3 7 13 to 23.
    EXPECT_EQ(d.slotValues('Q'), (std::vector<int>{3, 4, 64, 38, 4, 3, 79, 23}));
    EXPECT_EQ(d.slotValues('R'), (std::vector<int>{1, 2, 8, 27, 133, 3, 3, 5}));
    // Now with special 31: the upper half grows from 52 to 83, the odd side from 38 to 69 and the
    // primes from 3 to 4.
    EXPECT_EQ(d.slotValues('S'), (std::vector<int>{83, 50, 3, 5, 64, 69, 4, 4}));
    EXPECT_EQ(d.slotValues('T', 4), (std::vector<int>{79, 54, 2, 3}));
    const std::vector<std::pair<char, std::vector<int>>> balls{
        {'A', {3, 7, 12, 13, 15, 22, 30, 31}},
        {'B', {0, 0, 0, 0, 0, 1, 1, 1}},
        {'C', {1, 1, 0, 1, 1, 0, 0, 1}},
        {'D', {3, 2, 2, 3, 0, 2, 0, 1}},
        {'E', {0, 1, 0, 1, 0, 1, 0, 1}},
        {'F', {1, 2, 2, 3, 3, 4, 5, 6}},
        {'G', {9, 49, 144, 169, 225, 484, 900, 961}},
        {'H', {28, 24, 19, 18, 16, 9, 1, 0}},
        {'I', {130, 126, 121, 120, 118, 111, 103, 102}},
        {'J', {27, 343, 1728, 2197, 3375, 10648, 27000, 29791}},
        {'K', {38, 15, 20, 27, 35, 45, 53, 33}},
        {'L', {24, 9, 6, 3, 9, 15, 9, 27}},
        {'M', {1, 1, 2, 2, 2, 3, 3, 4}},
        {'N', {3, 7, 2, 3, 5, 2, 0, 1}},
    };
    for (const auto& [letter, expected] : balls)
        EXPECT_EQ(d.slotValues(letter), expected) << letter;
}

TEST(tema_derive, RedmiraWorkedDraw) {
    const Derived d = derive(redmiraProfile(), {2, 9, 10, 11, 17, 24, 30, 1}, {2, 5, 9, 16, 18, 22, 27, 8},
                             QStringLiteral("2016001"), DrawDate{2026, 12, 31});
    EXPECT_EQ(d.slotValues('O'), (std::vector<int>{2, 102, 0, 2, 154, 1, 2, 2016}));
    EXPECT_EQ(d[QStringLiteral("L1P")], 12);
    EXPECT_EQ(d[QStringLiteral("L2P")], 31);
    EXPECT_EQ(d[QStringLiteral("L7R")], 3);
    EXPECT_EQ(d[QStringLiteral("L8R")], 5);
    // The special 1 is no prime but is counted with the composites: 9, 10, 24, 30 and 1 make the 5
    // of L7S and the 74 of L1T.
    EXPECT_EQ(d.slotValues('S'), (std::vector<int>{71, 33, 4, 4, 66, 38, 5, 3}));
    EXPECT_EQ(d.slotValues('T', 4), (std::vector<int>{74, 30, 1, 2}));
    // Thirty is the top: its complement is 0, and 31 is no number of the game.
    EXPECT_EQ(d[QStringLiteral("L7H")], 0);
    EXPECT_EQ(d[QStringLiteral("L1H")], 28);
}

TEST(tema_derive, SerialSlotsWrapWithinTheYear) {
    const struct {
        const char* issue;
        std::vector<int> serials; // L5O, L6O, L7O
    } cases[] = {
        {"2016001", {154, 1, 2}},
        {"2016002", {1, 2, 3}},
        {"2016154", {153, 154, 1}},
    };
    for (const GameProfile* p : {&oskelnProfile(), &redmiraProfile()})
        for (const auto& c : cases) {
            SCOPED_TRACE(p->id.toStdString() + " " + c.issue);
            // The previous draw is empty here, and the helper still expects it to come back as the
            // current one.
            const Derived d =
                derive(*p, {1, 2, 3, 4, 5, 6, 7, 8}, {}, QString::fromLatin1(c.issue), DrawDate{2016, 1, 4});
            EXPECT_EQ((std::vector<int>{d[QStringLiteral("L5O")], d[QStringLiteral("L6O")],
                                        d[QStringLiteral("L7O")]}),
                      c.serials);
        }
}

// Regular numbers 2 4 9 10 17 21 26 (even 2 4 10 26: 4, 42; odd 9 17 21: 3,
// 47; prime 2 17: 2, 19; composite 4 9 10 21 26: 5, 70), previous special 5.
TEST(tema_derive, SpecialJoinsItsOwnSideOfEachSplit) {
    // Special 6 raises the even side to 5 and 48 and the composites to 76; 31 instead lifts the
    // odd sum from 47 to 78 and the primes from 19 to 50. The special 1 adds to the composites, 70
    // + 1 = 71. Special 5 equals the previous special, which takes L4T from 1 to 2.
    const struct {
        const GameProfile* p;
        int special;
        std::vector<int> even;    // L3S L4S L5S L6S
        std::vector<int> prime;   // L7S L8S L1T L2T
        std::vector<int> repeats; // L3T L4T
    } cases[] = {
        {&oskelnProfile(), 6, {5, 3, 48, 47}, {6, 2, 76, 19}, {1, 1}},
        {&oskelnProfile(), 31, {4, 4, 42, 78}, {5, 3, 70, 50}, {1, 1}},
        {&redmiraProfile(), 29, {4, 4, 42, 76}, {5, 3, 70, 48}, {1, 1}},
        {&redmiraProfile(), 5, {4, 4, 42, 52}, {5, 3, 70, 24}, {2, 2}},
        {&redmiraProfile(), 1, {4, 4, 42, 48}, {6, 2, 71, 19}, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p->id.toStdString() + " special " + std::to_string(c.special));
        const Derived d = derive(*c.p, {2, 4, 9, 10, 17, 21, 26, c.special}, {2, 3, 5, 7, 11, 13, 19, 5},
                                 QStringLiteral("2016010"), DrawDate{2016, 2, 3});
        EXPECT_EQ((std::vector<int>{d[QStringLiteral("L3S")], d[QStringLiteral("L4S")],
                                    d[QStringLiteral("L5S")], d[QStringLiteral("L6S")]}),
                  c.even);
        EXPECT_EQ((std::vector<int>{d[QStringLiteral("L7S")], d[QStringLiteral("L8S")],
                                    d[QStringLiteral("L1T")], d[QStringLiteral("L2T")]}),
                  c.prime);
        EXPECT_EQ((std::vector<int>{d[QStringLiteral("L3T")], d[QStringLiteral("L4T")]}), c.repeats);
    }
}

} // namespace
