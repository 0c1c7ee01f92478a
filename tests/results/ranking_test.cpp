// The ranking of one position: orders, verdicts, count summary, the number
// grid's cells and the work table; and the detailed list taken from the
// formula grid.
#include "results/ranking.h"

#include "formulas/formulaState.h"
#include "evaluation/voteTallies.h"
#include "evaluation/votes.h"
#include "formulas/formulaGrid.h"
#include "games/registry.h"
#include "platform/flexGridModel.h"
#include "platform/database.h"
#include "results/detailedList.h"
#include "support/tempProgram.h"

#include <gtest/gtest.h>

namespace {

// A list of numbers 0..9 with these ETrrcounts (and Errcount or Trrcount alike).
RankingList listOf(const std::vector<int>& votes, bool kill) {
    // The votes go into tally slot 2 and are read back from that same slot, so both calls must
    // name it. The kill flag decides which side receives them: with kill, a vote of 5 comes back
    // as ETrrcount 5, Errcount 5, Trrcount 0, as the work table test reads it.
    VoteTallies t(tarvikProfile());
    t.set(2, positionVotesOf(votes, kill));
    return rankingListOf(NumberRange{0, 9}, t, 2);
}

// Reduces a ranking to its numbers in rank order, so that an order can be compared without
// spelling out the vote counts.
std::vector<int> numbersOf(const RankingList& list) {
    std::vector<int> n;
    for (const NumberTally& t : list)
        n.push_back(t.num);
    return n;
}

// A ranking lists the numbers its kind votes for: a blue-ball ranking of a
// two-zone game stops at the blue balls, short of the red balls' tally.
TEST(Ranking, RangeIsTheKindsOwnElseTheTallys) {
    const GameProfile& p = hurvatProfile();
    const KindSpec* blue = p.kindOf(2, true);
    ASSERT_NE(blue, nullptr);
    EXPECT_NE(blue->voteRange, p.tallyRange());
    EXPECT_EQ(rankingRange(p, blue), blue->voteRange);
    EXPECT_EQ(rankingRange(p, nullptr), p.tallyRange());
}

TEST(Ranking, NoVotesKillMode) {
    // With ten equal counts the ranking is decided by the tie rule alone, which puts the lower
    // number first.
    const RankingList list = listOf(std::vector<int>(10, 0), true);
    const RankingList order = fillOrder(list, true, false);
    EXPECT_EQ(numbersOf(order), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Numbers of equal count share one summary row of count, how many numbers have it, and their
    // list. The list ends in a space after the last number too.
    EXPECT_EQ(countSummary(order, true),
              (std::vector<CountSummaryRow>{{0, 10, QStringLiteral("0 1 2 3 4 5 6 7 8 9 ")}}));
    FlexGridModel grid;
    writeNumberGrid(grid, order, true, false, 6);
    // Row 0 is the header, so ten numbers make eleven rows and rank r stands in grid row r.
    ASSERT_EQ(grid.rows(), 11);
    ASSERT_EQ(grid.cols(), 6);
    EXPECT_EQ(grid.textMatrix(0, 2), QStringLiteral("杀留Err值"));
    // In kill mode a number without votes is kept, so each verdict reads 保留 and no cell is
    // coloured.
    for (int r = 1; r <= 10; ++r) {
        EXPECT_EQ(grid.textMatrix(r, 0), QString::number(r));
        EXPECT_EQ(grid.textMatrix(r, 5), QStringLiteral("保留"));
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(grid.cellForeColor(r, c), 0);
    }
}

TEST(Ranking, VerdictAndOrderFollowTheMode) {
    const struct {
        bool kill;
        std::vector<int> votes;
        std::vector<int> order;
        std::vector<int> summaryCounts;
    } cases[] = {
        // One kill vote on 4: 4 last, excluded.
        {true, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 5, 6, 7, 8, 9, 4}, {0, 1}},
        // Keep: most votes first, equal counts by number.
        {false, {0, 2, 0, 1, 0, 2, 0, 0, 0, 0}, {1, 5, 3, 0, 2, 4, 6, 7, 8, 9}, {2, 1, 0}},
    };
    // Each case runs the same votes through the order, the summary and the grid. The summary
    // follows the order it is given: counts rise in kill mode (0, 1) and fall in keep mode (2, 1,
    // 0).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kill ? "kill" : "keep");
        const RankingList order = fillOrder(listOf(c.votes, c.kill), c.kill, false);
        EXPECT_EQ(numbersOf(order), c.order);
        std::vector<int> counts;
        for (const CountSummaryRow& r : countSummary(order, c.kill))
            counts.push_back(r.count);
        EXPECT_EQ(counts, c.summaryCounts);
        FlexGridModel grid;
        writeNumberGrid(grid, order, c.kill, false, 6);
        for (int r = 1; r <= 10; ++r) {
            const bool voted = grid.textMatrix(r, 2) != QStringLiteral("0");
            // Votes mean opposite things in the two modes. A kill vote excludes its number, while
            // in keep mode the lack of a vote does: of {0, 2, 0, 1, 0, 2, ...} the numbers 1, 3
            // and 5 stay and the other seven are marked 滤杀.
            const bool excluded = c.kill == voted;
            EXPECT_EQ(grid.textMatrix(r, 5), excluded ? QStringLiteral("滤杀") : QStringLiteral("保留")) << r;
            EXPECT_EQ(grid.cellForeColor(r, 3), excluded ? 0x008000 : 0) << r;
        }
    }
    // The first keep row is the group with the highest count: 1 and 5, with two votes each.
    EXPECT_EQ(countSummary(fillOrder(listOf({0, 2, 0, 1, 0, 2, 0, 0, 0, 0}, false), false, false), false)[0]
                  .numberText,
              QStringLiteral("1 5 "));
}

TEST(Ranking, ResortDirectionAndColumns) {
    // Number 0 has three votes, 4 has two, 2 has one and the rest none. The unvoted seven stay in
    // ascending number order in both directions, so reversing the sort does not simply reverse the
    // list.
    const RankingList list = listOf({3, 0, 1, 0, 2, 0, 0, 0, 0, 0}, true);
    // A new window in kill mode: the first double click descends, the second ascends.
    EXPECT_EQ(numbersOf(*resortOrder(list, 2, true, true)), (std::vector<int>{0, 4, 2, 1, 3, 5, 6, 7, 8, 9}));
    EXPECT_EQ(numbersOf(*resortOrder(list, 2, true, false)),
              (std::vector<int>{1, 3, 5, 6, 7, 8, 9, 2, 4, 0}));
    // Keep mode descends both times.
    const RankingList keep = listOf({3, 0, 1, 0, 2, 0, 0, 0, 0, 0}, false);
    // The last argument tells the first double click from the second, and in keep mode it must
    // make no difference.
    EXPECT_EQ(resortOrder(keep, 2, false, true), resortOrder(keep, 2, false, false));
    // Columns are addressed as in the grid. Column 1 sorts by the number itself, here from 9 down
    // to 0, and column 4 by the keep votes, where 0 leads with three.
    EXPECT_EQ(numbersOf(*resortOrder(keep, 1, false, false)),
              (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(numbersOf(*resortOrder(keep, 4, false, false)).front(), 0);
    EXPECT_EQ(numbersOf(*resortOrder(keep, 3, false, false)),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}))
        << "no kill votes in keep mode: numbers ascending";
    // Column 0 holds the rank and column 5 the verdict. Neither is a sort key, so the result is
    // empty and must be tested before it is dereferenced.
    EXPECT_FALSE(resortOrder(list, 0, true, false));
    EXPECT_FALSE(resortOrder(list, 5, true, false));
    // The export ascends by kill votes whatever the mode.
    EXPECT_EQ(numbersOf(exportOrder(list)), (std::vector<int>{1, 3, 5, 6, 7, 8, 9, 2, 4, 0}));
    // A keep list has no kill votes, so the export falls back to ascending numbers even though 0,
    // 2 and 4 have keep votes.
    EXPECT_EQ(numbersOf(exportOrder(keep)), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(Ranking, GridWidthsAndLongHeaders) {
    FlexGridModel grid;
    // The last argument bounds the columns whose width is set: with 4, column 3 gets 1000 twips
    // while columns 4 and 5 keep the default, although their cells exist. The argument before it
    // selects the long header texts.
    writeNumberGrid(grid, listOf(std::vector<int>(10, 0), true), true, true, 4);
    EXPECT_EQ(grid.textMatrix(0, 3), QStringLiteral("杀码Err值（公式错误值）"));
    EXPECT_EQ(grid.colWidthTwips(3), 1000);
    EXPECT_EQ(grid.colWidthTwips(4), FlexGridModel::DefaultColWidthTwips);
    EXPECT_EQ(grid.colWidthTwips(5), FlexGridModel::DefaultColWidthTwips);
}

TEST(Ranking, WorkTableHoldsOneList) {
    TempProgram program(tarvikProfile());
    // The second round must replace the first. Appended rows would make twenty, and number 0 has
    // no votes in the first round and one in the second, so its row also tells which round is
    // stored.
    for (int round = 0; round < 2; ++round)
        ASSERT_TRUE(refillErrarrLei(program.db(), listOf({round, 0, 0, 0, 0, 0, 0, 0, 0, 5}, true)));
    db::Statement q = program.db().prepare(
        QStringLiteral("SELECT num, ETrrcount, Errcount, Trrcount FROM ErrarrLei ORDER BY num"));
    std::vector<std::vector<int>> rows;
    while (q.step())
        rows.push_back({q.int32(0), q.int32(1), q.int32(2), q.int32(3)});
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0], (std::vector<int>{0, 1, 1, 0}));
    EXPECT_EQ(rows[9], (std::vector<int>{9, 5, 5, 0}));
}

// A refill that cannot have its own transaction changes nothing: it must not
// leave the work table emptied or half written behind a reported failure.
TEST(Ranking, WorkTableRefillWithoutItsTransactionChangesNothing) {
    TempProgram program(tarvikProfile());
    // Ten rows are stored first, so that a table emptied by the failing refill would show in the
    // count at the end.
    ASSERT_TRUE(refillErrarrLei(program.db(), listOf({1, 0, 0, 0, 0, 0, 0, 0, 0, 5}, true)));
    db::Transaction outer(program.db()); // BEGIN of the refill fails inside it
    ASSERT_TRUE(outer.active());
    // An empty list is the sharpest input here: a refill that deleted the old rows before noticing
    // its missing transaction would have nothing to put back.
    const Expected<> refilled = refillErrarrLei(program.db(), RankingList{});
    ASSERT_FALSE(refilled);
    EXPECT_FALSE(refilled.error().isEmpty());
    db::Statement q = program.db().prepare(QStringLiteral("SELECT count(*) FROM ErrarrLei"));
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.int32(0), 10);
}

TEST(DetailedList, CountedFormulasInGridOrder) {
    const GameProfile& p = tarvikProfile();
    std::vector<FormulaRecord> formulas(10);
    FormulaState state;
    // Formula indexes start at 1, so i of 1, 4 and 8 chooses formulas 2, 5 and 9, the ones the
    // count below is made from.
    for (int i = 0; i < 10; ++i) {
        formulas[size_t(i)].idx = i + 1;
        formulas[size_t(i)].gongshiCN = QStringLiteral("公式%1").arg(i + 1);
        state.setSelected(QStringLiteral("Gongshi1D"), i + 1, i == 1 || i == 4 || i == 8);
    }
    const formulagrid::Context context{QStringLiteral("Gongshi1D"), QStringLiteral("第七位直选"), true, true,
                                       true};
    FlexGridModel grid;
    formulagrid::fill(grid, p, context, formulas, state);
    const CountedFormulas counted{QStringLiteral("Gongshi1D"), true, {2, 5, 9}};

    // The choice changed afterwards: 5 unchosen, 1 chosen.
    state.setSelected(QStringLiteral("Gongshi1D"), 5, false);
    state.setSelected(QStringLiteral("Gongshi1D"), 1, true);
    // The grid now shows 1, 2 and 9 as chosen. The detailed list must still give 2, 5 and 9,
    // because its rows come from the counted indexes and not from the current choice.
    formulagrid::refillRows(grid, context, formulas, state);
    const std::vector<QStringList> rows = detailedRows(grid, QStringLiteral("Gongshi1D"), true, counted);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (QStringList{"公式2", "第七位直选", "杀", "", ""}));
    EXPECT_EQ(rows[1][0], QStringLiteral("公式5"));
    EXPECT_EQ(rows[2][0], QStringLiteral("公式9"));
    // The counted indexes belong to one table and one mode. If either differs from the grid's,
    // index 2 would name an unrelated formula, so the list comes back empty.
    EXPECT_TRUE(detailedRows(grid, QStringLiteral("Gongshi2D"), true, counted).empty());
    EXPECT_TRUE(detailedRows(grid, QStringLiteral("Gongshi1D"), false, counted).empty());

    FlexGridModel list;
    writeDetailGrid(list, rows);
    // A header and three rows. Column 0 numbers the rows of this list from 1, so formula 9 stands
    // at number 3.
    EXPECT_EQ(list.rows(), 4);
    EXPECT_EQ(list.textMatrix(0, 5), QStringLiteral("号码"));
    EXPECT_EQ(list.textMatrix(3, 0), QStringLiteral("3"));
    EXPECT_EQ(list.textMatrix(3, 1), QStringLiteral("公式9"));
    EXPECT_EQ(list.colWidthTwips(1), 6000);
}

} // namespace
