// Glimon's vote runs: values named on 1..15, the 直选 passes into positions
// 1..p and the 组选 pass into position p, the best walk's taken numbers
// carried from pass to pass, PickCount, and the picks across the ranking tabs.
#include "evaluation/formulaCache.h"
#include "formulas/formulaState.h"
#include "evaluation/verify.h"
#include "evaluation/votes.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "history/history.h"
#include "results/ranking.h"
#include "support/tempProgram.h"
#include "support/formulaRows.h"
#include "support/testHistory.h"
#include "support/votesOf.h"

#include <gtest/gtest.h>

namespace {

// Checks how glimon's formulas turn into votes per position and how votes turn into picked
// numbers. The fixture stores constant formulas, whose value is known in advance, and run() hands
// the current settings, selection and past issue to a vote procedure that writes into the shared
// tallies. The tallies outlive a run, so a test can see both what a second run replaces and what
// it leaves alone. The picks are tested apart from the fixture, on ranking lists built by hand,
// with one record of picked numbers passed from tab to tab.
const GameProfile& glimon() {
    return glimonProfile();
}

class GlimonVotes : public ::testing::Test {
protected:
    // Three sort keys, each falling. Clearing them is how a test below stands for settings that
    // were never confirmed.
    GlimonVotes() {
        best.sortKey = {QStringLiteral("sglGsRate"), QStringLiteral("intGsTrueCon"),
                        QStringLiteral("intGsTrueLst")};
        best.sortDesc = {true, true, true};
    }
    static QString direct(int p) { return QStringLiteral("Gongshi%1D").arg(p); }
    int add(const QString& table, const QString& gongshi, bool kill = true) {
        return appendFormula(program.db(), glimon(), table, kill, gongshi);
    }
    // The constants of `values` in `table`, walked in this order by the best
    // settings (rates falling); idx of each.
    std::vector<int> ranked(const QString& table, const std::vector<int>& values, bool kill = true) {
        std::vector<int> idxs;
        for (size_t i = 0; i < values.size(); ++i) {
            idxs.push_back(add(table, QString::number(values[i]), kill));
            // The rate drops by one per formula, 90 for the first and 76 for the fifteenth, so no
            // two rates in one call tie and the later sort keys never have to decide.
            storeStatistics(program.db(), table, idxs.back(), 90.0f - float(i));
        }
        return idxs;
    }
    VoteRun run(VoteProcedure p, const QString& table, int curPosition, bool kill = true) {
        // The input is built anew for each call, so changes a test makes to best, state or
        // pastIssue take effect at its next run.
        const VoteInput in{glimon(), history, store, cache, state, kill, curPosition, table, pastIssue, best};
        return runVoteProcedure(p, in, tallies);
    }

    // Declaration order matters: the store is built from program's database, so program has to be
    // constructed first and destroyed last.
    TempProgram program{glimon()};
    FormulaStore store{program.db(), glimon()};
    FormulaCache cache{makeColumnIndex(glimon().historyColumns())};
    FormulaState state;
    History history = testHistory(glimon(), {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}});
    VoteTallies tallies{glimon()};
    QString pastIssue;
    BestSettings best;
};

std::vector<int> oneToFifteen() {
    std::vector<int> v;
    for (int n = 1; n <= 15; ++n)
        v.push_back(n);
    return v;
}

// ---------------------------------------------------------------- chosen formulas

TEST_F(GlimonVotes, ChosenValuesNameOneToFifteen) {
    // Values above 15 wrap round: 16 names 1 and 30 names 15. Halves go to the even neighbour, so
    // 2.5 names 2 and 3.5 names 4.
    for (const char* v : {"7", "16", "30", "0", "-1", "-14", "2.5", "3.5", "L1A/0"})
        add(direct(1), QString::fromLatin1(v));
    const VoteRun r = run(VoteProcedure::EvalChosenNextByPos, direct(1), 1);
    // Nine formulas are counted although only six votes are cast, since a formula that names no
    // number still counts as evaluated.
    EXPECT_EQ(r.counted.count(), 9);
    EXPECT_EQ(r.pickCount, 1);
    EXPECT_EQ(votesOf(tallies.at(1).eTrr), (std::map<int, int>{{1, 2}, {2, 1}, {4, 1}, {7, 1}, {15, 1}}));
    EXPECT_EQ(tallies.at(1).err, tallies.at(1).eTrr);
    EXPECT_EQ(votesOf(tallies.at(1).trr), (std::map<int, int>{}));

    // Keep mode: the keep tally holds the votes, the kill tally none.
    add(direct(1), QStringLiteral("4"), false);
    // 19 wraps to 4, giving 4 its second vote. The kill formula 3.5 in the same table also names 4
    // but must not vote in a keep run.
    add(direct(1), QStringLiteral("19"), false);
    run(VoteProcedure::EvalChosenNextByPos, direct(1), 1, false);
    EXPECT_EQ(votesOf(tallies.at(1).trr), (std::map<int, int>{{4, 2}}));
    EXPECT_EQ(tallies.at(1).trr, tallies.at(1).eTrr);
    EXPECT_EQ(votesOf(tallies.at(1).err), (std::map<int, int>{}));
}

TEST_F(GlimonVotes, DirectPassesUpToThePositionGroupOnlyItsOwn) {
    for (int p = 1; p <= 5; ++p)
        add(direct(p), QString::number(p));
    add(QStringLiteral("Gongshi4G"), QStringLiteral("12"));
    // A formula unchosen in its own table casts no vote, whatever another table chose.
    const int off = add(direct(1), QStringLiteral("9"));
    state.setSelected(direct(1), off, false);
    // The same idx is chosen under another table, so a lookup by idx alone would wrongly let the 9
    // vote at position 1.
    state.setSelected(direct(3), off, true);

    // Position 3 gives three passes, each reading the table of its own position. Tables 4 and 5
    // hold formulas too, but no pass reaches them.
    VoteRun r = run(VoteProcedure::EvalChosenNextByPos, direct(3), 3);
    ASSERT_EQ(r.passes.size(), 3u);
    EXPECT_EQ(r.curTable, direct(3));
    for (int p = 1; p <= 3; ++p)
        EXPECT_EQ(votesOf(tallies.at(p).eTrr), (std::map<int, int>{{p, 1}})) << p;
    EXPECT_EQ(votesOf(tallies.at(5).eTrr), (std::map<int, int>{}));

    // The group run makes a single pass over its own table: position 4 gets the 12, not the 4
    // stored in Gongshi4D.
    r = run(VoteProcedure::EvalChosenNext, QStringLiteral("Gongshi4G"), 4);
    ASSERT_EQ(r.passes.size(), 1u);
    EXPECT_EQ(r.passes[0].position, 4);
    EXPECT_EQ(votesOf(tallies.at(4).eTrr), (std::map<int, int>{{12, 1}}));
    for (int p : {0, 5})
        EXPECT_EQ(votesOf(tallies.at(p).eTrr), (std::map<int, int>{})) << p;
    // Votes at the positions this run did not visit are still those of the run before.
    for (int p = 1; p <= 3; ++p)
        EXPECT_EQ(votesOf(tallies.at(p).eTrr), (std::map<int, int>{{p, 1}})) << "kept " << p;
}

TEST_F(GlimonVotes, PastIssueRefusedOrWithoutADrawBefore) {
    add(direct(1), QStringLiteral("L1A"));
    pastIssue = QStringLiteral("2016003");
    run(VoteProcedure::EvalChosenCheckByPos, direct(1), 1);
    // Checking a past issue evaluates the formula on the draw before it: 2016002 starts with 6,
    // whereas 2016003 itself would give 11.
    EXPECT_EQ(votesOf(tallies.at(1).eTrr), (std::map<int, int>{{6, 1}}));

    pastIssue = QStringLiteral("2016999");
    VoteRun r = run(VoteProcedure::EvalChosenCheckByPos, direct(1), 1);
    EXPECT_TRUE(r.refused);
    EXPECT_FALSE(r.message.isEmpty());
    // A refused run leaves the tallies as they were, so the vote for 6 is still there.
    EXPECT_EQ(votesOf(tallies.at(1).eTrr), (std::map<int, int>{{6, 1}}));

    pastIssue = QStringLiteral("2016001");
    r = run(VoteProcedure::EvalChosenCheckByPos, direct(1), 1);
    // The first stored draw is a known issue, so the run is not refused. With no draw before it
    // the formula is counted but casts no vote, and the old vote for 6 is cleared.
    EXPECT_TRUE(r.handOver);
    EXPECT_EQ(r.counted.count(), 1);
    EXPECT_EQ(votesOf(tallies.at(1).eTrr), (std::map<int, int>{}));
}

// ---------------------------------------------------------------- best walk

TEST_F(GlimonVotes, KillPassesLeaveDifferentNumbers) {
    for (int p = 1; p <= 3; ++p)
        ranked(direct(p), oneToFifteen());
    // A kill pass ends once this many numbers remain that are neither killed nor taken.
    best.keepLimit = 1;
    const VoteRun r = run(VoteProcedure::EvalBestNextByPos, direct(3), 3);
    EXPECT_EQ(r.pickCount, 1);
    ASSERT_EQ(r.passes.size(), 3u);
    // Each pass stops with one number neither killed here nor left by a pass before.
    const int left[] = {15, 14, 13};
    for (int p = 1; p <= 3; ++p) {
        // The first pass kills 1 to 14 and leaves 15. With 15 taken, the second needs only 1 to 13
        // to leave 14, and the third 1 to 12 to leave 13.
        EXPECT_EQ(r.passes[size_t(p - 1)].walk.size(), size_t(15 - p)) << p;
        EXPECT_EQ(tallies.eTrr(p, left[p - 1]), 0) << p;
    }
}

TEST_F(GlimonVotes, TakenNumbersEndLaterPassesEarly) {
    // Kill, keep limit 5: two passes take ten numbers, so the third ends at
    // its first chosen formula; the unchosen ones before it are walked.
    ranked(direct(1), oneToFifteen());
    ranked(direct(2), oneToFifteen());
    const std::vector<int> third = ranked(direct(3), {3, 4, 5, 6});
    state.setSelected(direct(3), third[0], false);
    state.setSelected(direct(3), third[1], false);
    best.keepLimit = 5;
    VoteRun r = run(VoteProcedure::EvalBestNextByPos, direct(3), 3);
    EXPECT_EQ(r.pickCount, 5);
    ASSERT_EQ(r.passes.size(), 3u);
    // Killing 1 to 10 leaves 11 to 15. With those taken, the second pass kills 1 to 5 and leaves 6
    // to 10.
    EXPECT_EQ(r.passes[0].walk.size(), 10u);
    EXPECT_EQ(r.passes[1].walk.size(), 5u);
    EXPECT_EQ(r.passes[2].walk, (std::vector<int>{third[0], third[1], third[2]}));
    // Only 1 to 5 were still open, which already meets the limit, yet the first chosen formula is
    // evaluated and votes. The unchosen 3 and 4 appear in the walk but not in the tally.
    EXPECT_EQ(votesOf(tallies.at(3).eTrr), (std::map<int, int>{{5, 1}}));

    // Keep, limit 3: the first pass keeps three and leaves twelve taken.
    ranked(direct(1), oneToFifteen(), false);
    ranked(direct(2), {8, 9, 10}, false);
    best.keepLimit = 3;
    r = run(VoteProcedure::EvalBestNextByPos, direct(2), 2, false);
    ASSERT_EQ(r.passes.size(), 2u);
    EXPECT_EQ(r.passes[0].walk.size(), 3u);
    EXPECT_EQ(r.passes[1].walk.size(), 1u);
    // The 8 is one of the taken numbers 4 to 15, and its vote is counted all the same.
    EXPECT_EQ(votesOf(tallies.at(2).trr), (std::map<int, int>{{8, 1}}));
}

TEST_F(GlimonVotes, GroupPassAndUnconfirmedSettings) {
    ranked(QStringLiteral("Gongshi5G"), {4, 4, 9, 2});
    // Leaving 13 of 15 numbers means killing two different ones. The repeated 4 adds a vote but no
    // new number, so the walk goes on to 9 and never reaches 2.
    best.keepLimit = 13;
    VoteRun r = run(VoteProcedure::EvalBestNext, QStringLiteral("Gongshi5G"), 5);
    ASSERT_EQ(r.passes.size(), 1u);
    EXPECT_EQ(r.passes[0].position, 5);
    EXPECT_EQ(r.passes[0].walk.size(), 3u) << "4, 4, 9 cover two numbers";
    EXPECT_EQ(votesOf(tallies.at(5).eTrr), (std::map<int, int>{{4, 2}, {9, 1}}));

    // Never confirmed: PickCount takes the limit, nothing else changes.
    best.sortKey = {};
    best.keepLimit = 4;
    r = run(VoteProcedure::EvalBestNext, QStringLiteral("Gongshi5G"), 5);
    EXPECT_FALSE(r.handOver);
    EXPECT_EQ(r.pickCount, 4);
    // A walk with limit 4 would have gone on to the last formula and given 2 a vote, so the
    // unchanged tally shows that no walk took place.
    EXPECT_EQ(votesOf(tallies.at(5).eTrr), (std::map<int, int>{{4, 2}, {9, 1}}));
}

// ---------------------------------------------------------------- picks

RankingList listOf(const std::map<int, int>& votes) {
    RankingList list;
    // Rows are in number order, with zero for a number without votes, so sorting by votes is left
    // to pickNumbers.
    for (int n = 1; n <= 15; ++n) {
        const auto it = votes.find(n);
        const int v = it == votes.end() ? 0 : it->second;
        list.push_back({n, v, v, 0});
    }
    return list;
}

TEST(GlimonPicks, TabsTakeNumbersNoEarlierTabTook) {
    // Kill: fewest votes first, equal counts by number.
    std::map<int, int> heavy;
    for (int n = 1; n <= 15; ++n)
        heavy[n] = 5;
    std::map<int, int> first = heavy, second = heavy;
    // Both tabs rank 7 first and differ in the runner-up, 2 on the first tab and 9 on the second,
    // so the second tab must pass over 7.
    first[7] = 0;
    first[2] = 1;
    second[7] = 0;
    second[9] = 1;
    const struct {
        int pickCount;
        std::vector<int> taken1, taken2, grey2;
        std::optional<int> first2;
    } cases[] = {
        {1, {7}, {9}, {7}, 9},
        {2, {7, 2}, {9, 1}, {7}, 9},
        {0, {}, {}, {}, 7},
    };
    // With two picks the second tab passes over 7, takes 9, then takes 1, the lowest of the
    // numbers with five votes. It stops before reaching 2, which is why 2 is not listed as passed
    // over. With no picks nothing is taken, yet the leading number is still reported.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pickCount);
        std::vector<bool> picked;
        const TabPicks a = pickNumbers(listOf(first), true, c.pickCount, picked);
        // This call has to come second: it sees in picked what the first tab took. The record
        // starts empty for each case.
        const TabPicks b = pickNumbers(listOf(second), true, c.pickCount, picked);
        EXPECT_EQ(a.taken, c.taken1);
        EXPECT_EQ(a.first, std::optional<int>(7));
        EXPECT_TRUE(a.passedOver.empty());
        EXPECT_EQ(b.taken, c.taken2);
        EXPECT_EQ(b.passedOver, c.grey2);
        EXPECT_EQ(b.first, c.first2);
    }
    // Keep: most votes first.
    std::vector<bool> picked;
    EXPECT_EQ(pickNumbers(listOf({{3, 2}, {11, 4}}), false, 1, picked).taken, (std::vector<int>{11}));
}

} // namespace
