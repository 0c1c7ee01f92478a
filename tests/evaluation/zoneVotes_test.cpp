// The vote runs of the zone games on a real formula.mdb: one pass over the
// current kind's table into that kind's tally row, values mapped onto the
// kind's range, Varnel's keep formulas of the front zones, the past issue,
// and the best walk's stop rule.
#include "evaluation/formulaCache.h"
#include "formulas/formulaState.h"
#include "evaluation/verify.h"
#include "evaluation/votes.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "history/history.h"
#include "support/tempProgram.h"
#include "support/formulaRows.h"
#include "support/testHistory.h"
#include "support/votesOf.h"

#include <gtest/gtest.h>

namespace {

// Three draws of a zone game, 2016001 to 2016003, whose first balls are 4, 9
// and 17.
std::vector<TestDraw> threeDraws(const GameProfile& p) {
    // Oldest draw first, so the last one, with first ball 17, is the newest. Tests that vote with
    // L1A rely on this order.
    std::vector<TestDraw> draws;
    for (int first : {4, 9, 17}) {
        std::vector<int> balls;
        for (int b = 1; b <= p.positions; ++b) {
            // Each position has its own top because the zones differ in range. The remainder plus
            // 1 keeps every later ball within 1..top: with a top of 35, first ball 4 and b = 2, 8
            // % 35 + 1 gives 9.
            const int top = p.rangeOfPosition(b).high;
            balls.push_back(b == 1 ? first : (first + 2 * b) % top + 1);
        }
        draws.push_back(TestDraw(balls));
    }
    return draws;
}

// One zone game's program folder, history and vote state.
class ZoneRig {
public:
    // The profile is held by reference, so the argument must outlive the rig.
    explicit ZoneRig(const GameProfile& p)
        : profile(p), program(p), store(program.db(), p), cache(makeColumnIndex(p.historyColumns())),
          history(testHistory(p, threeDraws(p))), tallies(p) {
        best.sortKey = {QStringLiteral("sglGsRate"), QStringLiteral("intGsTrueCon"),
                        QStringLiteral("intGsTrueLst")};
        best.sortDesc = {true, true, true};
        // A kill walk ends once all but this many numbers of the range are killed: 35 - 6 = 29 on
        // Varnel's front zone, 12 - 6 = 6 on its back zone. A keep walk ends once this many
        // numbers have votes.
        best.keepLimit = 6;
    }

    static QString table(int kind) { return QStringLiteral("Gongshi%1").arg(kind); }
    // Returns the formula's number in its table, counted from 1. setSelected, calcValue and
    // storeStatistics take this number, and a pass lists it in its walk.
    int add(int kind, const QString& gongshi, bool kill = true) {
        return appendFormula(program.db(), profile, table(kind), kill, gongshi);
    }
    void addAll(int kind, const QStringList& formulas, bool kill = true) {
        for (const QString& f : formulas)
            add(kind, f, kill);
    }
    // The input is built anew on each call, so a test sets pastIssue and best before it runs.
    // State and tallies live on between runs, which lets a test see what a later run clears or
    // leaves alone.
    VoteRun run(VoteProcedure p, int kind, bool kill = true) {
        const VoteInput in{profile, history, store, cache, state, kill, kind, table(kind), pastIssue, best};
        return runVoteProcedure(p, in, tallies);
    }

    // Members are built in this order, whatever order the initializer list has. The store takes
    // program.db(), so program must stay above it.
    const GameProfile& profile;
    TempProgram program;
    FormulaStore store;
    FormulaCache cache;
    FormulaState state;
    History history;
    VoteTallies tallies;
    QString pastIssue;
    BestSettings best;
};

// The constants 1..n as formulas.
QStringList constants(int from, int to) {
    QStringList out;
    for (int n = from; n <= to; ++n)
        out << QString::number(n);
    return out;
}

// The votes of one inverted keep formula: allBut(35, 1) holds 2 to 35 with one vote each.
std::map<int, int> allBut(int top, int left) {
    std::map<int, int> votes;
    for (int n = 1; n <= top; ++n)
        if (n != left) votes[n] = 1;
    return votes;
}

// ---------------------------------------------------------------- chosen formulas

TEST(zone_votes, DispatchRunsTheKindsOwnRow) {
    ZoneRig rig(varnelProfile());
    rig.add(2, QStringLiteral("3"));
    const struct {
        bool chosen, past;
        int index;
        const char* name;
    } cases[] = {
        {false, false, 1, "EvalBestNext"},
        {true, false, 3, "EvalChosenNext"},
        {false, true, 5, "EvalBestCheck"},
        {true, true, 7, "EvalChosenCheck"},
    };
    // Set for all four cases. The formula is the constant 3, so its vote is the same whichever
    // draw it is worked out on, and one expected map serves the Next and the Check procedures.
    rig.pastIssue = QStringLiteral("2016003");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A game without plays counts the first play as chosen, whatever DirectPlay holds.
        for (bool direct : {true, false})
            EXPECT_EQ(calculateIndex(rig.profile, direct, c.chosen, c.past), c.index);
        const VoteProcedure p = voteProcedureOf(c.index);
        EXPECT_EQ(voteProcedureName(rig.profile, p), QString::fromLatin1(c.name));
        const VoteRun r = rig.run(p, 2);
        ASSERT_TRUE(r.handOver);
        // Fatal on purpose, as the lines below index passes[0].
        ASSERT_EQ(r.passes.size(), 1u);
        EXPECT_EQ(r.passes[0].position, 2);
        EXPECT_EQ(r.passes[0].table, QStringLiteral("Gongshi2"));
        EXPECT_EQ(r.curTable, QStringLiteral("Gongshi2"));
        EXPECT_EQ(votesOf(rig.tallies.at(2).eTrr), (std::map<int, int>{{3, 1}}));
        for (int row : {0, 1, 3})
            EXPECT_EQ(votesOf(rig.tallies.at(row).eTrr), (std::map<int, int>{}));
    }
    // The digit games keep their names.
    EXPECT_EQ(voteProcedureName(tarvikProfile(), VoteProcedure::EvalChosenNextByPos),
              QStringLiteral("EvalChosenNextByPos"));
}

TEST(zone_votes, ChosenValuesVoteInTheKindsRange) {
    // A value past the top of the range wraps round to 1: with 12 back numbers, 13 and 25 both
    // become 1 and give it two votes. The top itself stays, so 35 on the front zone is 35 and not
    // 0. The counted column holds formulas run, not votes cast: the six front formulas give two
    // votes yet count 6.
    const struct {
        const char* name;
        const GameProfile& profile;
        int kind;
        bool kill;
        QStringList formulas;
        std::map<int, int> votes;
        int counted;
    } cases[] = {
        {"Varnel back, 13 and 25 name 1", varnelProfile(), 2, true, {"13", "25"}, {{1, 2}}, 2},
        // 2.5 rounds to 2; 0, -3, an empty value and a broken formula name nothing.
        {"Varnel front, what names no number",
         varnelProfile(),
         1,
         true,
         {"36", "2.5", "0", "-3", "L1A/0", "L1A+"},
         {{1, 1}, {2, 1}},
         6},
        {"Varnel front keep: every number but its own", varnelProfile(), 1, false, {"35"}, allBut(35, 35), 1},
        {"Varnel both zones keep, 36 spares 1", varnelProfile(), 3, false, {"36"}, allBut(35, 1), 1},
        {"Varnel back keep counts at its number", varnelProfile(), 2, false, {"5"}, {{5, 1}}, 1},
        {"Varnel front keep, empty value: no vote", varnelProfile(), 1, false, {"L1A/0", "0"}, {}, 2},
        {"Hurvat red keep", hurvatProfile(), 1, false, {"5"}, {{5, 1}}, 1},
        {"Hurvat blue 17", hurvatProfile(), 2, true, {"17"}, {{1, 1}}, 1},
        {"Oskeln special 32", oskelnProfile(), 2, true, {"32"}, {{1, 1}}, 1},
        {"Redmira both 31", redmiraProfile(), 3, false, {"31"}, {{1, 1}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZoneRig rig(c.profile);
        rig.addAll(c.kind, c.formulas, c.kill);
        // Not chosen: neither votes nor counts.
        const int off = rig.add(c.kind, QStringLiteral("7"), c.kill);
        // A newly added formula is chosen, so this one has to be switched off by hand. If it still
        // ran, the first case would gain a vote for 7 and count 3 instead of 2.
        rig.state.setSelected(ZoneRig::table(c.kind), off, false);
        // The second press shows that a run clears its row before voting. If votes piled up, the
        // first case would end with four votes on 1.
        for (int press = 1; press <= 2; ++press) {
            const VoteRun r = rig.run(VoteProcedure::EvalChosenNextByPos, c.kind, c.kill);
            const PositionVotes& v = rig.tallies.at(c.kind);
            EXPECT_EQ(votesOf(v.eTrr), c.votes) << "press " << press;
            // A kill run fills err and a keep run fills trr. eTrr matches whichever was filled,
            // and the other stays empty.
            EXPECT_EQ(c.kill ? v.err : v.trr, v.eTrr);
            EXPECT_EQ(votesOf(c.kill ? v.trr : v.err), (std::map<int, int>{}));
            EXPECT_EQ(v.eTrr[0], 0) << "number 0 is never written";
            EXPECT_EQ(r.counted.count(), c.counted) << "each run counts from 0";
        }
    }
}

TEST(zone_votes, BothZonesLeaveTheOtherRows) {
    ZoneRig rig(varnelProfile());
    rig.add(1, QStringLiteral("20"));
    rig.add(2, QStringLiteral("11"));
    rig.add(3, QStringLiteral("33"));
    rig.run(VoteProcedure::EvalChosenNextByPos, 1);
    rig.run(VoteProcedure::EvalChosenNextByPos, 2);
    // Copies, not references: a reference would follow the third run, and the comparisons below
    // would test a row against itself.
    const PositionVotes front = rig.tallies.at(1);
    const PositionVotes back = rig.tallies.at(2);
    rig.run(VoteProcedure::EvalChosenNextByPos, 3);
    EXPECT_EQ(votesOf(rig.tallies.at(3).err), (std::map<int, int>{{33, 1}}));
    EXPECT_EQ(rig.tallies.at(1), front);
    EXPECT_EQ(rig.tallies.at(2), back);
    EXPECT_EQ(votesOf(back.err), (std::map<int, int>{{11, 1}}));
}

TEST(zone_votes, PastIssueVotesWithTheDrawBefore) {
    ZoneRig rig(varnelProfile());
    rig.add(1, QStringLiteral("L1A"));
    // The blanks around the issue must not stop it being found. Draw 2016002 comes before it and
    // has first ball 9, so L1A votes for 9, not for the 17 of 2016003 itself.
    rig.pastIssue = QStringLiteral(" 2016003 ");
    rig.run(VoteProcedure::EvalChosenCheckByPos, 1);
    EXPECT_EQ(votesOf(rig.tallies.at(1).err), (std::map<int, int>{{9, 1}}));
    // The first stored draw has none before it: no votes, the window opens.
    rig.pastIssue = QStringLiteral("2016001");
    VoteRun r = rig.run(VoteProcedure::EvalChosenCheckByPos, 1);
    EXPECT_TRUE(r.handOver);
    // The vote for 9 from the run before is gone, so a run without a draw to work on still empties
    // its row.
    EXPECT_EQ(votesOf(rig.tallies.at(1).err), (std::map<int, int>{}));

    rig.run(VoteProcedure::EvalChosenNextByPos, 1);
    const VoteTallies before = rig.tallies;
    // This issue is not in the history, so the run is refused. Unlike the first stored draw, which
    // opens the window on an emptied row, a refusal leaves all four rows as they were.
    rig.pastIssue = QStringLiteral("2016009");
    r = rig.run(VoteProcedure::EvalChosenCheckByPos, 1);
    EXPECT_TRUE(r.refused);
    EXPECT_FALSE(r.handOver);
    EXPECT_TRUE(r.message.contains(QStringLiteral("2016009")));
    for (int row = 0; row <= 3; ++row)
        EXPECT_EQ(rig.tallies.at(row), before.at(row));
}

// ---------------------------------------------------------------- best formulas

TEST(zone_best, KillWalkStopsAtAllButTheLimit) {
    ZoneRig rig(varnelProfile());
    // 1 twice: two votes, one number. Formula 29 makes 29 killed numbers, so
    // 30 is not walked.
    QStringList front{QStringLiteral("1")};
    front << constants(1, 31);
    rig.addAll(1, front);
    VoteRun r = rig.run(VoteProcedure::EvalBestNextByPos, 1);
    ASSERT_EQ(r.passes.size(), 1u);
    // The walk counts formulas, not numbers: the doubled 1 makes it 30 formulas for 29 killed
    // numbers. setSize still gives the whole table of 32.
    EXPECT_EQ(r.passes[0].walk.size(), 30u);
    EXPECT_EQ(r.passes[0].setSize, 32);
    const std::vector<int>& err = rig.tallies.at(1).err;
    EXPECT_EQ(err[1], 2);
    EXPECT_EQ(err[29], 1);
    EXPECT_EQ(err[30], 0);
    EXPECT_EQ(votesOf(rig.tallies.at(1).trr), (std::map<int, int>{}));
    // The extra 1 at the head shifts the table by one, so formula 30 is the constant 29.
    EXPECT_EQ(rig.state.calcValue(QStringLiteral("Gongshi1"), true, 30), QStringLiteral("29"));
    EXPECT_EQ(rig.state.calcValue(QStringLiteral("Gongshi1"), true, 31), QString()) << "not walked";

    rig.addAll(2, constants(1, 12));
    r = rig.run(VoteProcedure::EvalBestNextByPos, 2);
    EXPECT_EQ(r.passes[0].walk.size(), 6u);
    EXPECT_EQ(votesOf(rig.tallies.at(2).err).size(), 6u);
}

TEST(zone_best, KeepWalkAndLimits) {
    ZoneRig rig(hurvatProfile());
    // Unchosen formulas at the head are walked without voting.
    const int off = rig.add(2, QStringLiteral("9"), false);
    rig.state.setSelected(ZoneRig::table(2), off, false);
    const int wrapped = rig.add(2, QStringLiteral("17"), false);
    rig.addAll(2, constants(2, 5), false);
    rig.best.keepLimit = 3;
    VoteRun r = rig.run(VoteProcedure::EvalBestNextByPos, 2, false);
    // The walk is the unchosen 9, then 17, 2 and 3. 17 wraps to 1 on the blue zone, so 1, 2 and 3
    // reach the limit of 3, and 4 and 5 are not walked.
    EXPECT_EQ(r.passes[0].walk.size(), 4u);
    const PositionVotes& v = rig.tallies.at(2);
    EXPECT_EQ(votesOf(v.trr), (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(v.trr, v.eTrr);
    EXPECT_EQ(votesOf(v.err), (std::map<int, int>{}));
    // The stored value is the number voted for, after wrapping, not the 17 the formula gives. The
    // unchosen formula gets none although it was walked.
    EXPECT_EQ(rig.state.calcValue(ZoneRig::table(2), false, wrapped), QStringLiteral("1"));
    EXPECT_EQ(rig.state.calcValue(ZoneRig::table(2), false, off), QString());

    // Kill mode with the limit at the range: nothing walked, zeros, the window opens.
    rig.addAll(1, constants(1, 3));
    // 33 - 33 leaves no number to kill, so the stop rule is met before the first formula.
    rig.best.keepLimit = 33;
    r = rig.run(VoteProcedure::EvalBestNextByPos, 1);
    EXPECT_TRUE(r.handOver);
    EXPECT_TRUE(r.passes[0].walk.empty());
    EXPECT_EQ(votesOf(rig.tallies.at(1).eTrr), (std::map<int, int>{}));

    // No confirmed settings: no window, tallies as they were.
    const VoteTallies before = rig.tallies;
    // One empty sort key is enough to count as unconfirmed. Kind 2 is run because its row still
    // holds the votes for 1, 2 and 3, which a clearing run would lose.
    rig.best.sortKey[0].clear();
    r = rig.run(VoteProcedure::EvalBestNextByPos, 2, false);
    EXPECT_FALSE(r.handOver);
    EXPECT_EQ(rig.tallies.at(2), before.at(2));
}

TEST(zone_best, PastIssueAndStatisticsOrder) {
    ZoneRig rig(varnelProfile());
    const int low = rig.add(1, QStringLiteral("L1A"));
    const int high = rig.add(1, QStringLiteral("L1A+1"));
    // The better figure goes to the second formula, so table order and statistics order disagree.
    // Walking in table order would vote for 9 instead of 10.
    storeStatistics(rig.program.db(), ZoneRig::table(1), low, 50);
    storeStatistics(rig.program.db(), ZoneRig::table(1), high, 90);
    rig.best.keepLimit = 34; // one number ends the walk
    rig.pastIssue = QStringLiteral("2016003");
    const VoteRun r = rig.run(VoteProcedure::EvalBestCheckByPos, 1);
    EXPECT_EQ(r.passes[0].walk, (std::vector<int>{high}));
    EXPECT_EQ(votesOf(rig.tallies.at(1).err), (std::map<int, int>{{10, 1}})) << "draw 2016002 plus 1";
}

} // namespace
