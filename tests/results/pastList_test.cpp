// The past-results list built from hand-made vote lists: the direct and the
// group play, the groups of equal counts, the count columns, a list too
// short for a row, and a second build over the same grid.
#include "games/registry.h"
#include "results/pastList.h"

#include <gtest/gtest.h>

namespace {

constexpr int kBlue = 0xFF0000;

// A ranking from numbers and counts by place.
std::vector<RankPlace> ranking(const std::vector<int>& nums, const std::vector<int>& counts) {
    std::vector<RankPlace> out;
    for (size_t r = 0; r < nums.size(); ++r)
        out.push_back({nums[r], counts[r]});
    return out;
}

// Two Tarvik draws: the ranking made at the first, then the second draw.
PastVotes twoDraws(const std::vector<RankPlace>& first, const std::vector<int>& nextDraw) {
    PastVotes v;
    v.issues = QStringList{QStringLiteral("2016001"), QStringLiteral("2016002")};
    v.draws = {{0, 0, 0, 0, 0, 0, 0}, nextDraw};
    v.ranks = {first, ranking({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, std::vector<int>(10, 99))};
    return v;
}

// Places 1..10 (columns 7..16 and 17..26) that are blue in row 1.
std::vector<int> bluePlaces(const PastList& list, int firstColumn) {
    std::vector<int> places;
    for (int r = 1; r <= 10; ++r)
        if (list.cell(1, firstColumn + r - 1).backColor == kBlue) places.push_back(r);
    return places;
}

TEST(PastList, DirectPlayRow) {
    const PastVotes v = twoDraws(ranking({5, 2, 7, 0, 9, 1, 3, 8, 4, 6}, {0, 0, 1, 1, 1, 2, 3, 3, 5, 8}),
                                 {1, 1, 1, 1, 1, 1, 0});
    const PastList list(v, tarvikProfile(), 7, true);
    ASSERT_EQ(list.rows(), 2);
    ASSERT_EQ(list.cols(), 27 + 9);
    const QStringList row = [&] {
        QStringList cells;
        for (int c = 0; c < 7; ++c)
            cells << list.cell(1, c).text;
        return cells;
    }();
    EXPECT_EQ(row, (QStringList{"2016002", "0", "4", "1", "6", "2", "3"}));
    EXPECT_EQ(bluePlaces(list, 7), std::vector<int>{4});
    EXPECT_EQ(bluePlaces(list, 17), std::vector<int>{4});
    EXPECT_EQ(list.cell(1, 10).text, QStringLiteral("0"));
    EXPECT_EQ(list.cell(1, 20).text, QStringLiteral("1"));
    EXPECT_EQ(list.cell(0, 7).text, QStringLiteral("排列1"));
    EXPECT_EQ(list.cell(0, 26).text, QStringLiteral("Err值10"));

    // Counts 0 to 8: columns 0次 to 8次, the numbers of each count as "00 ".
    EXPECT_EQ(list.minCount(), 0);
    EXPECT_EQ(list.maxCount(), 8);
    EXPECT_EQ(list.cell(0, 27).text, QStringLiteral("0次"));
    EXPECT_EQ(list.cell(0, 35).text, QStringLiteral("8次"));
    EXPECT_EQ(list.cell(1, 27).text, QStringLiteral("05 02 "));
    EXPECT_EQ(list.cell(1, 28).text, QStringLiteral("07 00 09 "));
    EXPECT_EQ(list.cell(1, 31).text, QString()) << "no number has 4 votes";
    EXPECT_EQ(list.cell(1, 35).text, QStringLiteral("06 "));
}

TEST(PastList, GroupPlayMatchesFromThePositionOn) {
    // Position 5 of draw k + 1 holds 4, positions 6 and 7 hold 4 and 9.
    const PastVotes v = twoDraws(ranking({1, 4, 2, 3, 5, 9, 6, 0, 7, 8}, {0, 1, 1, 2, 2, 2, 3, 3, 4, 600}),
                                 {9, 9, 9, 9, 4, 4, 9});
    const PastList list(v, tarvikProfile(), 5, false);
    EXPECT_EQ(list.cell(1, 1).text, QStringLiteral("4 4 9 "));
    EXPECT_EQ(list.cell(1, 2).text, QStringLiteral("2 6 "));
    EXPECT_EQ(list.cell(1, 3).text, QStringLiteral("2")) << "the count of the last place drawn";
    EXPECT_EQ(list.cell(1, 4).text, QStringLiteral("6"));
    EXPECT_EQ(list.cell(1, 5).text, QStringLiteral("2")) << "the group of the digit at position 5";
    EXPECT_EQ(list.cell(1, 6).text, QStringLiteral("2"));
    EXPECT_EQ(bluePlaces(list, 7), (std::vector<int>{2, 6}));
    EXPECT_EQ(bluePlaces(list, 17), std::vector<int>{2});
    // No bound on the counts that get their numbers.
    EXPECT_EQ(list.cols(), 27 + 601);
    EXPECT_EQ(list.cell(1, 27 + 600).text, QStringLiteral("08 "));
}

TEST(PastList, TooFewDrawsGiveTheHeaderOnly) {
    for (int k : {0, 1}) {
        PastVotes v;
        for (int d = 0; d < k; ++d) {
            v.issues << QStringLiteral("2016001");
            v.draws.push_back(std::vector<int>(7, 3));
            v.ranks.push_back(ranking({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, std::vector<int>(10, 2)));
        }
        const PastList list(v, tarvikProfile(), 7, true);
        EXPECT_EQ(list.rows(), 1);
        EXPECT_EQ(list.cols(), 27);
        EXPECT_EQ(list.cell(0, 0).text, QStringLiteral("期号"));
        EXPECT_EQ(list.cell(0, 6).text, QStringLiteral("位码数"));
    }
}

TEST(PastList, ABuildReplacesEverythingOfTheLastOne) {
    const PastVotes v = twoDraws(ranking({5, 2, 7, 0, 9, 1, 3, 8, 4, 6}, {0, 0, 1, 1, 1, 2, 3, 3, 5, 8}),
                                 {5, 1, 1, 1, 1, 1, 0});
    FlexGridModel grid;
    grid.setRows(5);
    grid.setCols(40);
    grid.setTextMatrix(1, 2, QStringLiteral("stale"));
    grid.setCellBackColor(1, 10, kBlue);
    showPastList(grid, std::make_shared<const PastList>(v, tarvikProfile(), 7, true));
    EXPECT_EQ(grid.cellBackColor(1, 10), kBlue);
    EXPECT_EQ(grid.textMatrix(1, 2), QStringLiteral("4"));
    EXPECT_EQ(grid.fixedRows(), 1);
    EXPECT_EQ(grid.fixedCols(), 1);
    EXPECT_EQ(grid.colWidthTwips(27), 1600);

    showPastList(grid, std::make_shared<const PastList>(v, tarvikProfile(), 1, true));
    EXPECT_EQ(grid.textMatrix(1, 2), QStringLiteral("1"));
    EXPECT_EQ(grid.cellBackColor(1, 10), -1);
    EXPECT_EQ(grid.cellBackColor(1, 7), kBlue);
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.cols(), 36);
}

} // namespace
