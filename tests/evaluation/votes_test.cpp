// The vote procedures of the calculate command on a real formula.mdb and an
// in-memory history: the dispatch, the chosen-formula passes (value mapping,
// modes, positions, choices, targets) and the best-formula walk.
#include "evaluation/chosenVoters.h"
#include "evaluation/formulaCache.h"
#include "formulas/formulaState.h"
#include "evaluation/verify.h"
#include "evaluation/votes.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "history/history.h"
#include "history/derive.h"
#include "platform/database.h"
#include "support/tempProgram.h"
#include "support/formulaRows.h"
#include "support/lastDigitHistory.h"
#include "support/votesOf.h"

#include <gtest/gtest.h>

namespace {

// Runs the vote procedures against a temporary formula database and short made-up histories, then
// checks the tallies, the returned run record and the computed values kept in the formula state.
// Formulas are usually appended as rows, some with stored statistics, and a run turns each voting
// formula's value on the target draw into a vote for a last digit 0 to 9. The fixture's tallies
// and state outlive a run, so later runs in a test also show what is reset, what is left alone and
// what a refused run must not touch. The best-formula tests add a confirmed sort order, and a few
// tests call the dispatch, the voters or the limit parser directly.
const GameProfile& tarvik() {
    return tarvikProfile();
}

// Every test gets new members, but within one test they persist from run to run. With no change to
// history the newest draw is the third one and L7A reads 3 there, which is the number behind most
// expected votes.
class VotesTest : public ::testing::Test {
protected:
    // Appends a formula and returns its idx.
    int add(const QString& table, const QString& gongshi, bool kill = true) {
        return appendFormula(program.db(), tarvik(), table, kill, gongshi);
    }
    // Stores with formula idx of `table` statistics with this rate and runs.
    void rate(const QString& table, int idx, float r, int maxMiss = 0) {
        storeStatistics(program.db(), table, idx, r, maxMiss);
    }
    VoteInput input(bool kill = true, const QString& table = QStringLiteral("Gongshi1D"),
                    int curPosition = 1) {
        // Built anew for each run, so a test may replace history, pastIssue or best between two
        // runs and the next run sees the change.
        return VoteInput{tarvik(), history, store, cache, state, kill, curPosition, table, pastIssue, best};
    }
    VoteRun run(VoteProcedure p, bool kill = true, const QString& table = QStringLiteral("Gongshi1D"),
                int curPosition = 1) {
        // The tallies are handed over apart from the input because they are the output that
        // carries over between runs.
        return runVoteProcedure(p, input(kill, table, curPosition), tallies);
    }

    // Must stay the first member: store is constructed from program.db(), and members are built in
    // declaration order and destroyed in reverse, so the database outlives its user.
    TempProgram program{tarvik()};
    FormulaStore store{program.db(), tarvik()};
    FormulaCache cache{makeColumnIndex(tarvik().historyColumns())};
    FormulaState state;
    History history = lastDigitHistory({1, 2, 3});
    VoteTallies tallies{tarvik()};
    QString pastIssue;
    BestSettings best;
};

// The index is a sum of flags: first play adds 1, chosen adds 2, past issue adds 4. First play
// with a past issue and the best method gives 1 + 4 = 5, EvalBestCheckByPos. The predicates must
// give back the same three flags from the procedure.
TEST(VoteDispatch, OptionsPickTheProcedure) {
    const struct {
        bool firstPlay, chosen, past;
        int index;
        const char* name;
    } cases[] = {
        {false, false, false, 0, "EvalBestNext"},  {true, false, false, 1, "EvalBestNextByPos"},
        {false, true, false, 2, "EvalChosenNext"}, {true, true, false, 3, "EvalChosenNextByPos"},
        {false, false, true, 4, "EvalBestCheck"},  {true, false, true, 5, "EvalBestCheckByPos"},
        {false, true, true, 6, "EvalChosenCheck"}, {true, true, true, 7, "EvalChosenCheckByPos"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int index = calculateIndex(c.firstPlay, c.chosen, c.past);
        EXPECT_EQ(index, c.index);
        const VoteProcedure p = voteProcedureOf(index);
        EXPECT_EQ(voteProcedureName(p), QString::fromLatin1(c.name));
        EXPECT_EQ(isByPosition(p), c.firstPlay);
        EXPECT_EQ(isChosenMethod(p), c.chosen);
        EXPECT_EQ(isPastIssue(p), c.past);
    }
}

TEST_F(VotesTest, ChosenValuesMapOntoDigits) {
    // The values on the newest draw: 27, 12.5, 13.5, -3 and empty.
    const QString table = QStringLiteral("Gongshi2G");
    // A value votes by its last digit, so 27 votes for 7; the state also keeps the reduced "7",
    // not "27".
    const int a = add(table, QStringLiteral("27"));
    // Halves round to the even neighbour before the digit is taken: 12.5 becomes 12 and votes for
    // 2, while 13.5 becomes 14 and votes for 4.
    const int b = add(table, QStringLiteral("12.5"));
    const int c = add(table, QStringLiteral("13.5"));
    // A negative value casts no vote, yet it is still kept as the formula's computed value, "-3".
    const int d = add(table, QStringLiteral("-3"));
    // Division by zero yields an empty value, which neither votes nor leaves a computed value.
    const int e = add(table, QStringLiteral("L7A/0"));
    const VoteRun r = run(VoteProcedure::EvalChosenNext, true, table);
    EXPECT_TRUE(r.handOver);
    EXPECT_EQ(votesOf(tallies.at(0).eTrr), (std::map<int, int>{{7, 1}, {2, 1}, {4, 1}}));
    // Counting follows the choice and not the outcome: the negative and the empty formula are
    // among the 5, although only three votes were cast.
    EXPECT_EQ(r.counted.count(), 5);
    EXPECT_EQ(r.counted.table, table);
    EXPECT_EQ(r.counted.idxs, (std::vector<int>{a, b, c, d, e}));
    EXPECT_EQ(r.curTable, table);
    ASSERT_EQ(r.passes.size(), 1u);
    EXPECT_EQ(r.passes[0].setSize, 5);
    EXPECT_EQ(state.calcValue(table, true, a), QStringLiteral("7"));
    EXPECT_EQ(state.calcValue(table, true, d), QStringLiteral("-3"));
    EXPECT_EQ(state.calcValue(table, true, e), QString());
}

TEST_F(VotesTest, SameNumberTwiceAndFailingFormulas) {
    add(QStringLiteral("Gongshi1D"), QStringLiteral("3"));
    // L7A is 3 on the newest draw, so this gives 13 and a second vote for 3. Votes add up per
    // formula and are not merged per number.
    add(QStringLiteral("Gongshi1D"), QStringLiteral("L7A+10"));
    // Neither the compile failure nor the empty value votes by the formula before it.
    const int broken = add(QStringLiteral("Gongshi1D"), QStringLiteral("L7A+"));
    add(QStringLiteral("Gongshi1D"), QStringLiteral("1/0"));
    // Not chosen: no vote, not counted.
    const int off = add(QStringLiteral("Gongshi1D"), QStringLiteral("5"));
    // Formulas count as chosen until they are switched off; the others in this table have no
    // selection stored at all.
    state.setSelected(QStringLiteral("Gongshi1D"), off, false);

    const VoteRun r = run(VoteProcedure::EvalChosenNext);
    EXPECT_EQ(votesOf(tallies.at(0).eTrr), (std::map<int, int>{{3, 2}}));
    // The two voters, the broken formula and 1/0 make 4; only the unchosen one is left out, though
    // the walk below still lists it.
    EXPECT_EQ(r.counted.count(), 4);
    EXPECT_EQ(r.passes[0].walk.size(), 5u) << "RowIdx covers the whole set";
    EXPECT_EQ(state.calcValue(QStringLiteral("Gongshi1D"), true, broken), QString());
    EXPECT_EQ(state.calcValue(QStringLiteral("Gongshi1D"), true, off), QString());
}

TEST_F(VotesTest, ModeDecidesTheTallyAndRunsRepeat) {
    add(QStringLiteral("Gongshi1D"), QStringLiteral("L7A"), true);
    add(QStringLiteral("Gongshi1D"), QStringLiteral("L7A+1"), true);
    add(QStringLiteral("Gongshi1D"), QStringLiteral("8"), false);
    for (bool kill : {true, false}) {
        SCOPED_TRACE(kill ? "kill" : "keep");
        // The second press must give the same numbers as the first: a run clears its position's
        // tallies before voting, otherwise the 3 would reach two votes.
        for (int press = 1; press <= 2; ++press) {
            run(VoteProcedure::EvalChosenNext, kill);
            const PositionVotes& v = tallies.at(0);
            const std::map<int, int> expected =
                kill ? std::map<int, int>{{3, 1}, {4, 1}} : std::map<int, int>{{8, 1}};
            EXPECT_EQ(votesOf(v.eTrr), expected) << "press " << press;
            // eTrr mirrors the tally of the mode in force, err for kill and trr for keep.
            EXPECT_EQ(kill ? v.err : v.trr, v.eTrr);
            // The opposite tally has to be emptied too. On the first keep press err still holds
            // the kill votes for 3 and 4 from the run before.
            EXPECT_EQ(votesOf(kill ? v.trr : v.err), (std::map<int, int>{}));
        }
    }
}

TEST_F(VotesTest, ByPositionPassesEachPositionsTable) {
    add(QStringLiteral("Gongshi2G"), QStringLiteral("9"));
    // Leaves a vote for 9 at position 0, so the by-position run below can be shown to keep its
    // hands off that slot.
    run(VoteProcedure::EvalChosenNext, true, QStringLiteral("Gongshi2G"));
    // The table of position k holds the constant k, so a vote in the wrong slot shows at once.
    // Position 4 gets a formula as well, to prove that the passes end at the current position, 3.
    for (int k = 1; k <= 4; ++k)
        add(tarvik().kindTable(k, true), QString::number(k));

    const VoteRun r = run(VoteProcedure::EvalChosenNextByPos, true, QStringLiteral("Gongshi3D"), 3);
    ASSERT_EQ(r.passes.size(), 3u);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(r.passes[size_t(k - 1)].table, tarvik().kindTable(k, true));
        EXPECT_EQ(r.passes[size_t(k - 1)].position, k);
        EXPECT_EQ(votesOf(tallies.at(k).eTrr), (std::map<int, int>{{k, 1}})) << "position " << k;
    }
    EXPECT_EQ(votesOf(tallies.at(4).eTrr), (std::map<int, int>{})) << "beyond CurPosition";
    EXPECT_EQ(votesOf(tallies.at(0).eTrr), (std::map<int, int>{{9, 1}})) << "position 0 untouched";
    EXPECT_EQ(r.curTable, QStringLiteral("Gongshi3D"));
    EXPECT_EQ(r.counted.table, QStringLiteral("Gongshi3D"));
    // The count is that of Gongshi3D alone, 1, and not the 3 formulas voted over all passes.
    EXPECT_EQ(r.counted.count(), 1);
}

// Choices are stored per table and idx. Both tables have a formula with the same idx, and
// switching it off in Gongshi1D must not silence its namesake in Gongshi2D.
TEST_F(VotesTest, EachPassReadsItsOwnTablesChoice) {
    const int shown = add(QStringLiteral("Gongshi1D"), QStringLiteral("1"));
    add(QStringLiteral("Gongshi1D"), QStringLiteral("2"));
    // Gongshi1D was listed with its first formula unchosen; Gongshi2D never was.
    state.setSelected(QStringLiteral("Gongshi1D"), shown, false);
    state.setSelected(QStringLiteral("Gongshi1D"), shown + 1, true);
    const int other = add(QStringLiteral("Gongshi2D"), QStringLiteral("5"));
    add(QStringLiteral("Gongshi2D"), QStringLiteral("6"));
    // Without equal idxs the test would pass even if the choice were looked up by idx alone.
    ASSERT_EQ(other, shown) << "both tables number from 1";

    run(VoteProcedure::EvalChosenNextByPos, true, QStringLiteral("Gongshi2D"), 2);
    EXPECT_EQ(votesOf(tallies.at(1).eTrr), (std::map<int, int>{{2, 1}}));
    EXPECT_EQ(votesOf(tallies.at(2).eTrr), (std::map<int, int>{{5, 1}, {6, 1}}));
    EXPECT_EQ(state.calcValue(QStringLiteral("Gongshi2D"), true, other), QStringLiteral("5"));
    EXPECT_EQ(state.calcValue(QStringLiteral("Gongshi1D"), true, shown), QString());
}

// The typed issue is the one being checked, so the votes come from the draw just before it. With
// last digits 4, 5, 6, 7, issue 2016003 is the third draw and L7A is read from the second, giving
// 5. Spaces around the issue are ignored.
TEST_F(VotesTest, PastIssueVotesOnTheDrawBefore) {
    history = lastDigitHistory({4, 5, 6, 7});
    add(QStringLiteral("Gongshi1D"), QStringLiteral("L7A"));
    const struct {
        const char* typed;
        bool refused;
        std::map<int, int> votes;
    } cases[] = {
        {" 2016003 ", false, {{5, 1}}},
        {"2016004", false, {{6, 1}}},
        // The first draw has none before it: no votes, the window still opens.
        {"2016001", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        pastIssue = QString::fromLatin1(c.typed);
        const VoteRun r = run(VoteProcedure::EvalChosenCheck);
        EXPECT_FALSE(r.refused);
        EXPECT_TRUE(r.handOver);
        EXPECT_EQ(votesOf(tallies.at(0).eTrr), c.votes);
        EXPECT_EQ(r.counted.count(), 1);
        // The computed value stays the one on the newest draw.
        EXPECT_EQ(state.calcValue(QStringLiteral("Gongshi1D"), true, 1), QStringLiteral("7"));
    }
}

TEST_F(VotesTest, RefusedIssueChangesNothing) {
    add(QStringLiteral("Gongshi1D"), QStringLiteral("L7A"));
    // Fills the tallies with a real vote first; comparing empty tallies afterwards would prove
    // nothing.
    run(VoteProcedure::EvalChosenNext);
    const VoteTallies before = tallies;
    for (const char* typed : {"2016009", "16002", "abc", ""}) {
        SCOPED_TRACE(typed);
        pastIssue = QString::fromLatin1(typed);
        // The refusal must be the same for a single pass, for passes by position and for the best
        // method, the last even though best still has its default settings here.
        for (VoteProcedure p : {VoteProcedure::EvalChosenCheck, VoteProcedure::EvalChosenCheckByPos,
                                VoteProcedure::EvalBestCheck}) {
            const VoteRun r = run(p);
            EXPECT_TRUE(r.refused);
            EXPECT_FALSE(r.handOver);
            EXPECT_TRUE(r.passes.empty());
            if (*typed) {
                EXPECT_TRUE(r.message.contains(QString::fromLatin1(typed))) << r.message.toStdString();
            }
        }
        // Slots 0 to 7 are all compared, since a by-position run could have cleared slots that a
        // single pass never reaches.
        for (int k = 0; k <= 7; ++k)
            EXPECT_EQ(tallies.at(k), before.at(k));
    }
}

TEST_F(VotesTest, NoTargetVotesNothing) {
    add(QStringLiteral("Gongshi1D"), QStringLiteral("4"));
    // With no draws there is no target to evaluate on. The run still succeeds and hands over, with
    // empty tallies.
    history = History(tarvik());
    VoteRun r = run(VoteProcedure::EvalChosenNext);
    EXPECT_TRUE(r.handOver);
    EXPECT_EQ(r.counted.count(), 1) << "an empty history still counts the chosen formulas";
    EXPECT_EQ(votesOf(tallies.at(0).eTrr), (std::map<int, int>{}));
}

// A table whose formulas cannot be read stops the run, by name, before its
// ranking: no pass votes as though the table were empty, and the tallies
// keep what the last whole run left, also those of the passes before it.
TEST_F(VotesTest, UnreadableTableStopsTheRunNamingIt) {
    for (const char* table : {"Gongshi1D", "Gongshi2D"}) {
        add(QString::fromLatin1(table), QStringLiteral("4"));
        add(QString::fromLatin1(table), QStringLiteral("6"));
    }
    // The best procedures stop early without a confirmed sort order, so one is set here to make
    // them get as far as reading the table.
    best.sortKey = {QStringLiteral("sglGsRate"), QStringLiteral("intGsTrueCon"),
                    QStringLiteral("intGsTrueLst")};
    // This whole run fills positions 1 and 2 with votes, which the failing runs below must leave
    // standing.
    ASSERT_TRUE(run(VoteProcedure::EvalChosenNextByPos, true, QStringLiteral("Gongshi2D"), 2).handOver);
    const VoteTallies before = tallies;
    // A pass over Gongshi1D would rewrite its 计算值 before Gongshi2D fails.
    const QString first = QStringLiteral("Gongshi1D");
    state.setCalcValue(first, true, 1, QStringLiteral("untouched"));
    ASSERT_TRUE(program.db().exec(QStringLiteral("DROP TABLE Gongshi2D")));
    const struct {
        VoteProcedure procedure;
        const char* table;
        int curPosition;
    } cases[] = {
        {VoteProcedure::EvalChosenNext, "Gongshi2D", 2},
        {VoteProcedure::EvalChosenNextByPos, "Gongshi2D", 2}, // after a whole pass over Gongshi1D
        {VoteProcedure::EvalBestNext, "Gongshi2D", 2},
        {VoteProcedure::EvalBestNextByPos, "Gongshi2D", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(voteProcedureName(c.procedure).toStdString());
        const VoteRun r = run(c.procedure, true, QString::fromLatin1(c.table), c.curPosition);
        EXPECT_TRUE(r.refused);
        EXPECT_FALSE(r.handOver);
        EXPECT_TRUE(r.message.contains(QStringLiteral("Gongshi2D"))) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(tarvik().kindOfTable(QStringLiteral("Gongshi2D"))->caption));
        for (int k = 0; k <= 7; ++k)
            EXPECT_EQ(tallies.at(k), before.at(k)) << k;
        // For EvalChosenNextByPos this means the tables are all read before the first pass writes
        // anything: had Gongshi1D been voted first, its computed value would now be "4".
        EXPECT_EQ(state.calcValue(first, true, 1), QStringLiteral("untouched"));
    }
}

// ChosenVoters can work draw by draw or precompute the whole history with evaluateAll, and both
// ways must agree for each draw and voter. The formulas cover a rounded half, a negative result, a
// division by zero on one draw only and a compile failure.
TEST(ChosenVoters, WholeHistoryAnswersLikeOneDraw) {
    const History h = lastDigitHistory({1, 2, 3, 4, 5});
    FormulaCache cache(makeColumnIndex(tarvik().historyColumns()));
    FormulaState state;
    std::vector<FormulaRecord> set(4);
    const char* formulas[] = {"L7A*2.5", "L7A-4", "L7A/(L7A-3)", "L7A+"};
    for (int i = 0; i < 4; ++i) {
        set[size_t(i)].idx = i + 1;
        set[size_t(i)].gongshi = QString::fromLatin1(formulas[i]);
    }
    ChosenVoters lazy(tarvik(), cache, set, QStringLiteral("Gongshi1D"), state);
    ChosenVoters eager(tarvik(), cache, set, QStringLiteral("Gongshi1D"), state);
    const ColumnData data = columnDataOf(h);
    // Only this object precomputes; the other evaluates when asked, from the same formulas and the
    // same cache.
    eager.evaluateAll(data);
    for (int d = 0; d < h.count(); ++d) {
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(lazy.remainderAt(i, data, d), eager.remainderAt(i, data, d))
                << "draw " << d << " voter " << i;
        // One slot per last digit, 0 to 9.
        std::vector<int> a(10, 0), b(10, 0);
        lazy.castVotes(data, d, a);
        eager.castVotes(data, d, b);
        EXPECT_EQ(a, b);
    }
    // Draw indexes start at 0, so draw 4 is the newest, with L7A = 5 and 5 * 2.5 = 12.5. The
    // remainder kept is 2.
    EXPECT_EQ(lazy.remainderAt(0, data, 4), 2) << "12.5 rounds to 12";
    // On draw 0 the value is 1 - 4 = -3. Negatives come back unreduced, so a caller must check the
    // sign before using one as a digit index.
    EXPECT_EQ(lazy.remainderAt(1, data, 0), -3);
    // L7A is 3 on this draw, which makes the divisor L7A-3 zero. On the other draws the same
    // formula has a value, so an empty result belongs to the draw and not to the formula.
    EXPECT_EQ(lazy.remainderAt(2, data, 2), std::nullopt) << "division by zero";
    EXPECT_EQ(lazy.remainderAt(3, data, 2), std::nullopt) << "does not compile";
}

// ---------------------------------------------------------------- best walk

class BestWalkTest : public VotesTest {
protected:
    // Setting the sort keys is what makes the settings count as confirmed. All levels sort
    // descending, so the highest rate is walked first.
    BestWalkTest() {
        best.sortKey = {QStringLiteral("sglGsRate"), QStringLiteral("intGsTrueCon"),
                        QStringLiteral("intGsTrueLst")};
        best.sortDesc = {true, true, true};
    }
    // Formulas of Gongshi1D with these constant values in this order (rates
    // falling), added in the reverse order so that idx order is not the walk's.
    std::vector<int> valuesInOrder(const std::vector<QString>& values, bool kill = true) {
        std::vector<int> idxs(values.size());
        // Counts down on an unsigned index: the test happens before the decrement, so the body
        // sees size - 1 down to 0 and the loop ends without wrapping into a huge index.
        for (size_t i = values.size(); i-- > 0;) {
            idxs[i] = add(QStringLiteral("Gongshi1D"), values[i], kill);
            // Position 0 gets rate 90, position 1 gets 89 and so on, while position 0 is appended
            // last and has the highest idx. A walk by idx would therefore come out reversed.
            rate(QStringLiteral("Gongshi1D"), idxs[i], 90.0f - float(i));
        }
        return idxs;
    }
};

// In kill mode the walk ends once 10 minus the limit different digits are voted, here 10 - 3 = 7.
// 11 and 21 both vote for 1, so the seventh digit arrives with the eighth formula, and the ninth
// is never evaluated.
TEST_F(BestWalkTest, KillModeStopsWhenAllButTheLimitAreVoted) {
    const std::vector<int> idxs = valuesInOrder({"11", "21", "2", "3", "4", "5", "6", "7", "8"});
    best.keepLimit = 3;
    const VoteRun r = run(VoteProcedure::EvalBestNext);
    ASSERT_EQ(r.passes.size(), 1u);
    EXPECT_EQ(r.passes[0].walk, std::vector<int>(idxs.begin(), idxs.begin() + 8));
    // The set size still counts the whole table, including the formula the walk did not reach.
    EXPECT_EQ(r.passes[0].setSize, 9);
    EXPECT_EQ(votesOf(tallies.at(0).err),
              (std::map<int, int>{{1, 2}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}));
    EXPECT_EQ(tallies.at(0).eTrr, tallies.at(0).err);
    EXPECT_EQ(state.calcValue(QStringLiteral("Gongshi1D"), true, idxs[7]), QStringLiteral("7"));
    EXPECT_EQ(state.calcValue(QStringLiteral("Gongshi1D"), true, idxs[8]), QString()) << "not evaluated";
    EXPECT_TRUE(r.counted.idxs.empty()) << "CountedFormulas is the chosen method's";
}

// Keep mode stops at keepLimit different digits, kill mode at 10 - keepLimit. The six formulas 1,
// 1, 2, 3, 4, 5 give only five digits: keep 3 ends on the fourth formula, while keep 11 and kill
// -1 (which needs 11) can never be met and walk all six. For -32768 the difference is 32778, past
// the 16-bit maximum of 32767, and nothing is walked.
TEST_F(BestWalkTest, LimitsOfBothModes) {
    const struct {
        const char* name;
        bool kill;
        int keepLimit;
        size_t walked;
    } cases[] = {
        {"keep 3 stops at the third number", false, 3, 4},
        {"kill 10 walks nothing", true, 10, 0},
        {"keep 0 walks nothing", false, 0, 0},
        {"keep 11 walks everything", false, 11, 6},
        {"kill -1 walks everything", true, -1, 6},
        {"kill beyond 16 bits walks nothing", true, -32768, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new database per case, since formulas left by an earlier case would lengthen the walk.
        TempProgram fresh(tarvik());
        FormulaStore freshStore(fresh.db(), tarvik());
        state = FormulaState();
        const auto addTo = [&](const char* v) {
            FormulaRecord f;
            f.bolKill = c.kill;
            f.gongshi = QString::fromLatin1(v);
            return freshStore.append(QStringLiteral("Gongshi1D"), f).value_or(0);
        };
        // No statistics are stored, so all formulas tie and the walk follows idx, the order of
        // appending.
        for (const char* v : {"1", "1", "2", "3", "4", "5"})
            addTo(v);
        best.keepLimit = c.keepLimit;
        // Spelled out because input() would pass the fixture's store instead of this case's own.
        const VoteInput in{tarvik(),  history, freshStore, cache,
                           state,     c.kill,  1,          QStringLiteral("Gongshi1D"),
                           pastIssue, best};
        const VoteRun r = runVoteProcedure(VoteProcedure::EvalBestNext, in, tallies);
        // A walk of length zero still hands over and still records its pass, which is why
        // passes[0] may be read below.
        EXPECT_TRUE(r.handOver) << "the ranking window opens";
        EXPECT_EQ(r.passes[0].walk.size(), c.walked);
        const PositionVotes& v = tallies.at(0);
        EXPECT_EQ(c.kill ? v.err : v.trr, v.eTrr);
        // The tallies are shared by the cases, so votes left by the previous case must be cleared
        // even when this one walks nothing.
        EXPECT_EQ(votesOf(c.kill ? v.trr : v.err), (std::map<int, int>{}));
    }
}

TEST_F(BestWalkTest, OrderAndChoice) {
    // Equal statistics follow idx; a formula never verified (all zeros)
    // comes last; the miss-run level sorts descending like every level.
    const int a = add(QStringLiteral("Gongshi1D"), QStringLiteral("1"));
    const int b = add(QStringLiteral("Gongshi1D"), QStringLiteral("2"));
    const int c = add(QStringLiteral("Gongshi1D"), QStringLiteral("3"));
    const int d = add(QStringLiteral("Gongshi1D"), QStringLiteral("4"));
    const int e = add(QStringLiteral("Gongshi1D"), QStringLiteral("-5"));
    rate(QStringLiteral("Gongshi1D"), b, 50, 1);
    // The last argument is the longest miss run, the value the first sort level reads. With 4
    // against 1 this formula goes to the front although the rates are equal.
    rate(QStringLiteral("Gongshi1D"), c, 50, 4);
    rate(QStringLiteral("Gongshi1D"), d, 50, 1);
    rate(QStringLiteral("Gongshi1D"), e, 50, 1);
    // The third level repeats the second; a repeated key decides nothing further, and ties fall
    // through to idx.
    best.sortKey = {QStringLiteral("intGsErrCon"), QStringLiteral("sglGsRate"), QStringLiteral("sglGsRate")};
    // Being unchosen takes away the vote and the computed value but not the place in the walk.
    state.setSelected(QStringLiteral("Gongshi1D"), b, false);
    // Kill mode with -1 would need 11 different digits, so the walk covers the whole table and its
    // full order can be checked.
    best.keepLimit = -1;
    const VoteRun r = run(VoteProcedure::EvalBestNext, true);
    EXPECT_EQ(r.passes[0].walk, (std::vector<int>{c, b, d, e, a}));
    EXPECT_EQ(votesOf(tallies.at(0).eTrr), (std::map<int, int>{{1, 1}, {3, 1}, {4, 1}}))
        << "the unchosen formula walks without voting";
    EXPECT_EQ(state.calcValue(QStringLiteral("Gongshi1D"), true, e), QStringLiteral("-5"));
    EXPECT_EQ(state.calcValue(QStringLiteral("Gongshi1D"), true, b), QString());
}

// The walk reads the statistics stored in the table, not those the last
// verification of some table left in memory.
TEST_F(BestWalkTest, StoredStatisticsOrderTheWalk) {
    const QString table = QStringLiteral("Gongshi1D");
    const int low = add(table, QStringLiteral("3"));
    const int high = add(table, QStringLiteral("9"));
    rate(table, low, 10);
    rate(table, high, 99);
    // The statistics in memory are the stored ones swapped. A walk that read them would start with
    // low and vote for 3 instead of 9.
    FormulaStats held;
    held.rate = 99;
    state.setStats(table, true, low, held);
    held.rate = 10;
    state.setStats(table, true, high, held);
    best.keepLimit = 9; // one number ends the walk
    const VoteRun r = run(VoteProcedure::EvalBestNext);
    EXPECT_EQ(r.passes[0].walk, std::vector<int>{high});
    EXPECT_EQ(votesOf(tallies.at(0).err), (std::map<int, int>{{9, 1}}));
}

TEST_F(BestWalkTest, UnconfirmedSettingsDoNothing) {
    add(QStringLiteral("Gongshi1D"), QStringLiteral("1"));
    // Drops the sort keys set by the constructor. Unlike a limit that walks nothing, this run
    // neither hands over nor records a pass.
    best = BestSettings();
    const VoteRun r = run(VoteProcedure::EvalBestNext);
    EXPECT_FALSE(r.handOver);
    EXPECT_TRUE(r.passes.empty());
    EXPECT_EQ(votesOf(tallies.at(0).eTrr), (std::map<int, int>{}));
}

TEST_F(BestWalkTest, EveryPositionWalksToItsOwnLimit) {
    for (int k = 1; k <= 2; ++k)
        for (const char* v : {"1", "2", "3", "4"})
            add(tarvik().kindTable(k, true), QString::fromLatin1(v), false);
    // The limit applies to each position separately. If digits voted at position 1 counted towards
    // position 2, the second walk would stop at once with no votes.
    best.keepLimit = 2;
    const VoteRun r = run(VoteProcedure::EvalBestNextByPos, false, QStringLiteral("Gongshi2D"), 2);
    ASSERT_EQ(r.passes.size(), 2u);
    for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(r.passes[size_t(k - 1)].walk.size(), 2u);
        EXPECT_EQ(votesOf(tallies.at(k).trr), (std::map<int, int>{{1, 1}, {2, 1}}));
    }
    EXPECT_EQ(r.curTable, QStringLiteral("Gongshi2D"));
}

// Reads the leading number, ignoring spaces even between digits ("1 2" is 12), and takes text
// without one as 0. Halves round to even, so 2.5 gives 2 and 3.5 gives 4. The range check follows
// the rounding: 32767.5 becomes 32768, which is outside 16 bits and yields no limit at all, as
// distinct from a limit of 0.
TEST(BestSettings, KeepLimitReadsLikeVal) {
    const struct {
        const char* text;
        std::optional<int> limit;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {" 4", 4},
        {"4x", 4},
        {"2.5", 2},
        {"3.5", 4},
        {"-1", -1},
        {"1 2", 12},
        {"-32768", -32768},
        {"32767", 32767},
        {"40000", std::nullopt},
        {"32767.5", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keepLimitOf(QString::fromLatin1(c.text)), c.limit) << c.text;
}

} // namespace
