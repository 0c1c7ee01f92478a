// The trend's counting on small hand-made histories of each kind of part: a
// digit position, a zone set with its one-ball zone, the special ball in a
// part of its own, Glimon's five as one set; windows of one draw, of some,
// of more than the history holds and of all; the gap grid, its gaps counted
// back before the window; each draw's numbers, 和值 and 跨度; 平均遗漏's
// rounding; the heat rule at its edges; one parameter column over a window.
#include "trends/numberTrend.h"

#include "games/registry.h"
#include "history/history.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Tarvik's first position takes `first`, oldest first; the others hold 9.
History tarvikHistory(const std::vector<int>& first) {
    // The filler 9 is chosen with care: kFirst holds no 9, so a trend that read a wrong column
    // would show appearances of 9 where the tests expect none.
    std::vector<TestDraw> draws;
    for (const int n : first)
        draws.push_back({n, 9, 9, 9, 9, 9, 9});
    return testHistory(tarvikProfile(), draws);
}

// The expected side of a comparison, filled by brace lists, so the field order is part of every
// table below: two ints swapped here would still compile and shift what the tables mean.
// NumberFigures' expected and spread are not in it; tests check those on their own.
struct Figures {
    // For 3 in 3 3 5 0 3 7 7 1: it came 3 times; currentGap is 3, the draws after its newest
    // appearance (7 7 1); lastGap is 2, the draws between that appearance and the one before (5
    // 0); maxGap is 3, the longest absence inside the window.
    int number, appearances, currentGap, lastGap, maxGap;
    // The draws without the number divided by one more than its appearances, since m appearances
    // cut the window into m + 1 stretches, empty ones included: 3 is missing from 5 of 8 draws, so
    // 5 / 4 = 1.25.
    double meanGap;
    // The longest row of consecutive draws holding the number, 0 when it never came in the window.
    int maxRun;
};

// Compares field by field so that a failure shows which figure is off; the trace adds the number,
// as one test checks many of them.
void expectFigures(const NumberFigures& got, const Figures& want) {
    SCOPED_TRACE(want.number);
    EXPECT_EQ(got.number, want.number);
    EXPECT_EQ(got.appearances, want.appearances);
    EXPECT_EQ(got.currentGap, want.currentGap);
    EXPECT_EQ(got.lastGap, want.lastGap);
    EXPECT_EQ(got.maxGap, want.maxGap);
    // Means such as 1.0 / 3 have no exact binary form, so this compares within a few units in the
    // last place.
    EXPECT_DOUBLE_EQ(got.meanGap, want.meanGap);
    EXPECT_EQ(got.maxRun, want.maxRun);
}

// Position 1 over eight draws: 3 3 5 0 3 7 7 1.
const std::vector<int> kFirst{3, 3, 5, 0, 3, 7, 7, 1};

TEST(NumberTrend, DigitGamesHaveOnePartAPositionNamedAsTheProgramNamesIt) {
    const std::vector<TrendPart> parts = trendParts(tarvikProfile());
    ASSERT_EQ(parts.size(), 7u);
    EXPECT_EQ(parts[0].name, QStringLiteral("第一位"));
    EXPECT_EQ(parts[6].name, QStringLiteral("第七位"));
    // Parts are indexed from 0 but positions are numbered from 1, as in the history's columns L1A
    // to L7A.
    EXPECT_EQ(parts[6].positions, std::vector<int>{7});
    EXPECT_EQ(parts[6].range, kDigits);
    EXPECT_TRUE(parts[6].oneNumber());
    // -1 marks a part that shares no other part's draw; a special ball gives the index of the part
    // it is drawn with instead.
    EXPECT_EQ(parts[6].drawnInPart, -1);
    EXPECT_DOUBLE_EQ(parts[6].chancePerDraw(), 0.1);
    EXPECT_EQ(trendParts(brenokProfile())[0].name, QStringLiteral("万位"));
    EXPECT_EQ(trendParts(kosmarProfile()).size(), 3u);
}

TEST(NumberTrend, FiguresOfADigitPositionOverWindows) {
    const History history = tarvikHistory(kFirst);
    // `draws` is the window asked for, `rows` what the trend must hold: the two differ for 0,
    // which means all, and for a request longer than the history.
    struct Window {
        const char* name;
        int draws;
        int rows;
        std::vector<Figures> figures; // of position 1
    };
    const Window windows[] = {
        {"all, asked as 0",
         0,
         8,
         {{3, 3, 3, 2, 3, 1.25, 2},
          {7, 2, 1, 0, 5, 2.0, 2},
          {1, 1, 0, 7, 7, 3.5, 1},
          {9, 0, 8, 0, 8, 8.0, 0}}},
        {"more than the history holds", 20, 8, {{3, 3, 3, 2, 3, 1.25, 2}, {9, 0, 8, 0, 8, 8.0, 0}}},
        // 0 3 7 7 1: what came before the window counts in no figure but
        // the gaps (当前遗漏, 上次遗漏), which run on from it.
        {"the newest five",
         5,
         5,
         {{3, 1, 3, 2, 3, 2.0, 1}, {5, 0, 5, 2, 5, 5.0, 0}, {7, 2, 1, 0, 2, 1.0, 2}}},
        {"one draw", 1, 1, {{1, 1, 0, 7, 0, 0.0, 1}, {3, 0, 3, 2, 1, 1.0, 0}}},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        const NumberTrend trend(history, trendParts(tarvikProfile()), w.draws);
        ASSERT_EQ(trend.rows(), w.rows);
        // The window is cut from the newest end: five rows of eight start at history row 3, and
        // the last row is the newest draw whatever the size.
        EXPECT_EQ(trend.firstHistoryRow(), 8 - w.rows);
        EXPECT_EQ(trend.issue(w.rows - 1), QStringLiteral("2016008"));
        EXPECT_EQ(trend.drawnNumber(0, w.rows - 1), 1);
        const std::vector<NumberFigures>& figures = trend.figures(0);
        ASSERT_EQ(figures.size(), 10u);
        // A digit is its own index because the range starts at 0. In zones that start at 1 the
        // figures of number n stand at n - 1.
        for (const Figures& f : w.figures)
            expectFigures(figures[size_t(f.number)], f);
        int total = 0;
        for (const NumberFigures& f : figures) {
            total += f.appearances;
            EXPECT_DOUBLE_EQ(f.expected, w.rows * 0.1);
            // The standard deviation of a binomial count, √(n × p × (1 − p)): for 8 draws at 0.1
            // it is √0.72, about 0.85.
            EXPECT_DOUBLE_EQ(f.spread, std::sqrt(w.rows * 0.1 * 0.9));
        }
        EXPECT_EQ(total, w.rows) << "one digit a draw";
    }
}

TEST(NumberTrend, GapGridCountsDrawsSinceTheNumberCameBeforeTheWindowToo) {
    // The history passed in is a temporary that is gone once this statement ends, while the trend
    // is read long after, so the constructor must take over everything it needs rather than keep a
    // reference.
    const NumberTrend trend(tarvikHistory(kFirst), trendParts(tarvikProfile()), 0);
    // One gap a row, oldest first, 0 where the number came. Before a first appearance the count
    // runs from the start of the history: 7 reads 1 2 3 4 5 and drops to 0 at its first draw.
    const std::vector<std::pair<int, std::vector<int>>> rows = {
        {3, {0, 0, 1, 2, 0, 1, 2, 3}},
        {7, {1, 2, 3, 4, 5, 0, 0, 1}},
        {9, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& [number, gaps] : rows) {
        SCOPED_TRACE(number);
        for (int r = 0; r < trend.rows(); ++r) {
            EXPECT_EQ(trend.gap(0, r, number), gaps[size_t(r)]) << "row " << r;
            EXPECT_EQ(trend.isDrawn(0, r, number), gaps[size_t(r)] == 0);
        }
    }
    // Out of range has to differ from 0, which would say the number was drawn in that row.
    EXPECT_EQ(trend.gap(0, 0, 10), -1) << "no such digit";
    // A window of five keeps the gaps of the whole history: 3 came two
    // draws before its first row, 9 never.
    const NumberTrend five(tarvikHistory(kFirst), trendParts(tarvikProfile()), 5);
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(five.gap(0, r, 3), (std::vector<int>{2, 0, 1, 2, 3})[size_t(r)]);
        // Window row r is history row r + 3, and a number that never came by history row h has the
        // gap h + 1, hence r + 4.
        EXPECT_EQ(five.gap(0, r, 9), r + 4);
    }
}

TEST(NumberTrend, AZoneIsASetAndItsOneBallZoneAPosition) {
    const GameProfile& hurvat = hurvatProfile();
    const std::vector<TrendPart> parts = trendParts(hurvat);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, QStringLiteral("红球"));
    EXPECT_EQ(parts[0].range, (NumberRange{1, 33}));
    EXPECT_FALSE(parts[0].oneNumber());
    EXPECT_EQ(parts[1].name, QStringLiteral("蓝球"));
    EXPECT_EQ(parts[1].range, (NumberRange{1, 16}));
    // What makes a part a position is that it draws one number, not the size of its range: 16
    // numbers here, ten for a digit.
    EXPECT_TRUE(parts[1].oneNumber());
    const std::vector<TrendPart> varnel = trendParts(varnelProfile());
    ASSERT_EQ(varnel.size(), 2u);
    EXPECT_EQ(varnel[0].name, QStringLiteral("前区"));
    EXPECT_EQ(varnel[1].name, QStringLiteral("后区"));
    EXPECT_EQ(varnel[1].positions, (std::vector<int>{6, 7}));
    // Red balls and blue balls, as the players know them.
    for (const std::vector<TrendPart>* game : {&parts, &varnel}) {
        EXPECT_EQ((*game)[0].colour, BallColour::Red);
        EXPECT_EQ((*game)[1].colour, BallColour::Blue);
    }
    EXPECT_EQ(trendParts(tarvikProfile())[3].colour, BallColour::ByPosition);

    // Blue 5 and red 5 are numbers of different parts.
    const History history =
        testHistory(hurvat, {{1, 2, 3, 4, 5, 6, 16}, {5, 9, 10, 11, 12, 33, 5}, {1, 7, 8, 9, 13, 14, 5}});
    const NumberTrend trend(history, parts, 0);
    // The drawn numbers come as a bit set, number n at bit n - 1 in a range that starts at 1. Red
    // 33 lands on bit 32, so the constants need 64 bits.
    EXPECT_EQ(trend.drawn(0, 1),
              (1ull << 4) | (1ull << 8) | (1ull << 9) | (1ull << 10) | (1ull << 11) | (1ull << 32));
    EXPECT_EQ(trend.drawnNumber(1, 0), 16);
    // 1 came in draws 0 and 2. It is missing from one draw of three, so the mean gap is 1 / (2 +
    // 1); the index is 0 because the zone starts at 1.
    expectFigures(trend.figures(0)[0], {1, 2, 0, 1, 1, 1.0 / 3, 1});
    expectFigures(trend.figures(0)[8], {9, 2, 0, 0, 1, 1.0 / 3, 2});
    expectFigures(trend.figures(0)[4], {5, 2, 1, 0, 1, 1.0 / 3, 2});
    expectFigures(trend.figures(1)[4], {5, 2, 0, 0, 1, 1.0 / 3, 2});
    expectFigures(trend.figures(1)[0], {1, 0, 3, 0, 3, 3.0, 0});
    // Six of the 33 red balls come in each draw, so a given one is expected 6 / 33 times a draw
    // over three draws; the blue ball is a single one of 16.
    EXPECT_DOUBLE_EQ(trend.figures(0)[0].expected, 3 * 6.0 / 33);
    EXPECT_DOUBLE_EQ(trend.figures(1)[0].expected, 3 / 16.0);
}

TEST(NumberTrend, TheSpecialBallIsCountedInItsOwnPart) {
    for (const GameProfile* game : {&oskelnProfile(), &redmiraProfile()}) {
        SCOPED_TRACE(game->id.toStdString());
        const std::vector<TrendPart> parts = trendParts(*game);
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_EQ(parts[0].name, QStringLiteral("平码"));
        EXPECT_EQ(parts[0].positions, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(parts[1].name, QStringLiteral("特码"));
        EXPECT_EQ(parts[1].positions, std::vector<int>{8});
        EXPECT_EQ(parts[1].drawnInPart, 0) << "drawn in the ordinary balls' columns";
        EXPECT_EQ(parts[0].colour, BallColour::Red);
        EXPECT_EQ(parts[1].colour, BallColour::Blue);
        EXPECT_EQ(parts[1].range, parts[0].range);
        EXPECT_DOUBLE_EQ(parts[0].chancePerDraw(), 7.0 / parts[0].range.count());
        // Seven balls leave before the special one, yet the chance is 1 over the whole range:
        // before the draw each number is equally likely to end up in the eighth place.
        EXPECT_DOUBLE_EQ(parts[1].chancePerDraw(), 1.0 / parts[0].range.count());
    }
    // 30 is the special ball, then an ordinary ball; 8 the special ball twice.
    const History history = testHistory(
        oskelnProfile(), {{1, 2, 3, 4, 5, 6, 7, 30}, {30, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}});
    const NumberTrend trend(history, trendParts(oskelnProfile()), 0);
    // As an ordinary ball 30 came only in the middle draw, one draw missing on each side. The next
    // line counts it as the special ball, drawn only in the first, so its current gap is 2 and its
    // last gap 0.
    expectFigures(trend.figures(0)[29], {30, 1, 1, 1, 1, 1.0, 1});
    expectFigures(trend.figures(1)[29], {30, 1, 2, 0, 2, 1.0, 1});
    expectFigures(trend.figures(0)[7], {8, 0, 3, 0, 3, 3.0, 0});
    expectFigures(trend.figures(1)[7], {8, 2, 0, 0, 1, 1.0 / 3, 2});
    EXPECT_FALSE(trend.isDrawn(0, 0, 30));
    EXPECT_TRUE(trend.isDrawn(1, 0, 30));
    EXPECT_EQ(trend.drawnNumber(1, 2), 8);
}

TEST(NumberTrend, GlimonsFiveAreOneSet) {
    const std::vector<TrendPart> parts = trendParts(glimonProfile());
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].positions, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(parts[0].range, (NumberRange{1, 15}));
    EXPECT_DOUBLE_EQ(parts[0].chancePerDraw(), 1.0 / 3);
    // 15 comes at the fifth place, then at the first: the same number.
    const History history =
        testHistory(glimonProfile(), {{1, 2, 3, 4, 15}, {15, 6, 7, 8, 9}, {10, 11, 12, 13, 14}});
    const NumberTrend trend(history, parts, 0);
    // Its two places in successive draws make one run of 2; counted by position, 15 would have two
    // separate runs of 1.
    expectFigures(trend.figures(0)[14], {15, 2, 1, 0, 1, 1.0 / 3, 2});
    expectFigures(trend.figures(0)[4], {5, 0, 3, 0, 3, 3.0, 0});
    int total = 0;
    for (const NumberFigures& f : trend.figures(0))
        total += f.appearances;
    // Three draws of five numbers, each counted once.
    EXPECT_EQ(total, 15);
}

// Every game's parts over a random history: each gap counted again by
// walking back through the history, each figure read again off those gaps
// and the drawn numbers, row by row.
TEST(NumberTrend, FiguresAgreeWithTheGapGridInEveryGame) {
    for (const QString& name : profileNames()) {
        SCOPED_TRACE(name.toStdString());
        const GameProfile& p = *profileByName(name);
        const History history = randomTestHistory(p, 300, 17);
        // All 300 draws, then the newest 100, where gaps must run back past the window's first row
        // while the other figures stay inside it.
        for (const int draws : {0, 100}) {
            const NumberTrend trend(history, trendParts(p), draws);
            const int n = trend.rows();
            const int first = trend.firstHistoryRow();
            for (int z = 0; z < int(trend.parts().size()); ++z) {
                const TrendPart& part = trend.parts()[size_t(z)];
                // Reads the history's own columns instead of the trend's sets, so the check does
                // not lean on what it checks. The part's positions pick the columns, which keeps a
                // special ball apart from the ordinary ones.
                auto came = [&](int h, int number) {
                    return std::any_of(part.positions.begin(), part.positions.end(), [&](int pos) {
                        return history.value(h, QStringLiteral("L%1A").arg(pos)) == number;
                    });
                };
                // The draws since `number` last came, up to history row h.
                auto trueGap = [&](int h, int number) {
                    int g = 0;
                    // Stops at the start of the history: a number not seen by row h gives h + 1,
                    // the same count the grid has to show.
                    while (h - g >= 0 && !came(h - g, number))
                        ++g;
                    return g;
                };
                for (const NumberFigures& f : trend.figures(z)) {
                    int appearances = 0, maxGap = 0, maxRun = 0, run = 0;
                    for (int r = 0; r < n; ++r) {
                        const int gap = trend.gap(z, r, f.number);
                        ASSERT_EQ(gap, trueGap(first + r, f.number)) << "row " << r;
                        ASSERT_EQ(gap == 0, trend.isDrawn(z, r, f.number));
                        appearances += gap == 0;
                        run = gap == 0 ? run + 1 : 0;
                        maxRun = std::max(maxRun, run);
                        // A gap in the grid may reach back before the window, but no absence
                        // inside it can be longer than the rows so far. In a window of one draw a
                        // gap of 3 counts as 1.
                        maxGap = std::max(maxGap, std::min(gap, r + 1)); // within the window
                    }
                    // The search goes on past the window, because lastGap belongs to the newest
                    // appearance in the whole history, even one older than the first row shown.
                    int newest = first + n - 1;
                    while (newest >= 0 && !came(newest, f.number))
                        --newest;
                    EXPECT_EQ(f.appearances, appearances);
                    EXPECT_EQ(f.currentGap, trend.gap(z, n - 1, f.number));
                    // A number that never came leaves `newest` at -1, and one that came only in
                    // the very first draw leaves it at 0; neither has a draw before it to count,
                    // so both expect 0.
                    EXPECT_EQ(f.lastGap, newest > 0 ? trueGap(newest - 1, f.number) : 0);
                    EXPECT_EQ(f.maxGap, maxGap);
                    EXPECT_EQ(f.maxRun, maxRun);
                    EXPECT_DOUBLE_EQ(f.meanGap, double(n - appearances) / (appearances + 1));
                }
            }
        }
    }
}

// Beside each draw its numbers as the history list writes them; 和值 and
// 跨度 of the first zone only.
TEST(NumberTrend, EachDrawHasItsNumbersSumAndSpan) {
    // `sum` and `span` leave out what follows the + in `text`: for Hurvat 2 + 9 + 14 + 20 + 27 +
    // 33 = 105 and 33 − 2 = 31, without the 16. Oskeln's row is out of order on purpose: the text
    // keeps the order drawn, while the span still needs the smallest and largest, 30 − 1 = 29.
    struct Case {
        const GameProfile* game;
        TestDraw draw;
        const char* text;
        int sum, span;
    };
    const Case cases[] = {
        {&tarvikProfile(), {3, 0, 9, 1, 1, 2, 5}, "3091125", 21, 9},
        {&kosmarProfile(), {0, 0, 7}, "007", 7, 7},
        {&hurvatProfile(), {2, 9, 14, 20, 27, 33, 16}, "02 09 14 20 27 33+16", 105, 31},
        {&varnelProfile(), {1, 8, 15, 22, 35, 3, 12}, "01 08 15 22 35+03 12", 81, 34},
        {&oskelnProfile(), {5, 1, 9, 30, 12, 22, 7, 31}, "05 01 09 30 12 22 07+31", 86, 29},
        {&glimonProfile(), {2, 5, 9, 11, 15}, "02 05 09 11 15", 42, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game->id.toStdString());
        const History history = testHistory(*c.game, {c.draw, c.draw});
        const NumberTrend trend(*c.game, history, 1);
        ASSERT_EQ(trend.rows(), 1);
        EXPECT_EQ(trend.numbersText(0), QString::fromUtf8(c.text));
        EXPECT_EQ(trend.sum(0), c.sum);
        EXPECT_EQ(trend.span(0), c.span);
    }
}

// 平均遗漏 (N − m) / (m + 1) to two decimals, an exact half up, in integers
// where the floating point would round 1.525 down.
TEST(NumberTrend, MeanGapRoundsAnExactHalfUp) {
    // Threes go to every second draw from 0 to 76, which makes 39 of them and leaves 61 nines.
    std::vector<int> first(100, 9);
    for (int i = 0; i < 39; ++i)
        first[size_t(i) * 2] = 3;
    const NumberTrend trend(tarvikHistory(first), trendParts(tarvikProfile()), 0);
    const NumberFigures& three = trend.figures(0)[3];
    ASSERT_EQ(three.appearances, 39);
    EXPECT_EQ(three.meanGapHundredths(), 153) << "61 / 40 = 1.525";
    EXPECT_EQ(hundredthsText(three.meanGapHundredths()), QStringLiteral("1.53"));
    EXPECT_EQ(hundredthsText(trend.figures(0)[9].meanGapHundredths()), QStringLiteral("0.63")) << "39 / 62";
    // A number that never came has one stretch, the whole window: 100 / 1.
    EXPECT_EQ(hundredthsText(trend.figures(0)[5].meanGapHundredths()), QStringLiteral("100.00"));
    EXPECT_EQ(hundredthsText(5), QStringLiteral("0.05"));
}

// Asks for 100 draws of a history that has none. The mean gap stays defined because its divisor is
// appearances + 1, here 0 / 1.
TEST(NumberTrend, AnEmptyHistoryCountsNothing) {
    const NumberTrend trend(History(tarvikProfile()), trendParts(tarvikProfile()), 100);
    EXPECT_EQ(trend.rows(), 0);
    for (const NumberFigures& f : trend.figures(0)) {
        EXPECT_EQ(f.appearances, 0);
        EXPECT_EQ(f.currentGap, 0);
        EXPECT_EQ(f.maxGap, 0);
        EXPECT_DOUBLE_EQ(f.meanGap, 0);
        EXPECT_EQ(hundredthsText(f.meanGapHundredths()), QStringLiteral("0.00"));
        // With no draws the expected count and the spread would both be 0, and 0 appearances would
        // sit on the hot and the cold edge at once, so this case has an answer of its own.
        EXPECT_EQ(heatOf(f), Heat::None) << "no draws, no heat";
    }
}

// Over 100 draws a digit is expected 10 times with a spread of 3: 7 and 13
// are exactly one spread off, which the floating point puts a hair inside
// (√(100 × 0.1 × 0.9) is 3.0000000000000004).
TEST(NumberTrend, HeatIsOneSpreadAwayFromWhatChanceGives) {
    struct Case {
        int appearances;
        Heat heat;
    };
    // Both edges belong to the outer class: 13 is already Hot and 7 already Cold, while 12 and 8,
    // one appearance nearer to 10, are Warm.
    for (const Case& c : {Case{14, Heat::Hot}, Case{13, Heat::Hot}, Case{12, Heat::Warm}, Case{10, Heat::Warm},
                          Case{8, Heat::Warm}, Case{7, Heat::Cold}, Case{0, Heat::Cold}}) {
        std::vector<int> first(100, 9);
        for (int i = 0; i < c.appearances; ++i)
            first[size_t(i) * 3] = 3;
        const NumberTrend trend(tarvikHistory(first), trendParts(tarvikProfile()), 0);
        const NumberFigures& three = trend.figures(0)[3];
        // Confirms the hand-made history before its heat is judged; even 14 threes, three draws
        // apart, end at draw 39 and fit in the 100.
        ASSERT_EQ(three.appearances, c.appearances);
        EXPECT_EQ(heatOf(three), c.heat) << c.appearances;
    }
    EXPECT_TRUE(heatRule().contains(QStringLiteral("标准差")));
}

TEST(ParamSeries, OneColumnOverTheWindow) {
    const History history = tarvikHistory(kFirst);
    // Column names are matched without regard to case, and the series keeps the name as it was
    // asked for, not as the history spells it.
    const ParamSeries five = paramSeries(history, QStringLiteral("l1a"), 5);
    EXPECT_EQ(five.column, QStringLiteral("l1a"));
    EXPECT_EQ(five.values, (std::vector<int>{0, 3, 7, 7, 1}));
    // Issues run beside the values, oldest first, so the fourth of eight draws opens a window of
    // five.
    EXPECT_EQ(five.issues, (QStringList{"2016004", "2016005", "2016006", "2016007", "2016008"}));
    EXPECT_DOUBLE_EQ(five.mean, 18.0 / 5);
    EXPECT_EQ(five.low, 0);
    EXPECT_EQ(five.high, 7);

    const ParamSeries all = paramSeries(history, QStringLiteral("L1A"), 0);
    EXPECT_EQ(all.values, kFirst);
    EXPECT_EQ(paramSeries(history, QStringLiteral("L1A"), 50).values, kFirst);
    EXPECT_DOUBLE_EQ(all.mean, 29.0 / 8);

    // An unknown column gives an empty series rather than zeros, which could pass for drawn
    // values.
    const ParamSeries unknown = paramSeries(history, QStringLiteral("NoSuchColumn"), 5);
    EXPECT_TRUE(unknown.values.empty());
    EXPECT_TRUE(unknown.issues.isEmpty());
}

} // namespace
