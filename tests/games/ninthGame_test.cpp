// The game that exists only in the tests (support/ninthGame.h), verified,
// voted and ranked through the same core paths as the built-in games.
#include "model/gameProfile.h"
#include "evaluation/columnData.h"
#include "evaluation/formulaCache.h"
#include "formulas/formulaState.h"
#include "evaluation/expression.h"
#include "evaluation/verify.h"
#include "evaluation/votes.h"
#include "formulas/formulaStore.h"
#include "history/history.h"
#include "history/derive.h"
#include "history/entry.h"
#include "platform/database.h"
#include "results/ranking.h"
#include "support/tempProgram.h"
#include "support/formulaRows.h"
#include "support/ninthGame.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

// Checks verification, voting and ranking for a game whose draws have two zones with different
// number ranges. The fixture stores 240 generated draws in a temporary database and loads them
// back as the history both tests work on. One test compares the statistics of verifyTable with a
// plain count made by expectedStats over the same draws, then checks the values left in the
// formula state. The other appends formulas whose results are known by hand, votes them into the
// shared tallies and turns those into ranking lists. Its votes depend on their order, because a
// later pass overwrites row 0.
constexpr NumberRange kFront{1, 35};
// randomDraws spells out 35 and 12 itself, so these two ranges and that function must change
// together.
constexpr NumberRange kBack{1, 12};

// `count` random draws: five distinct front balls and two distinct back balls.
std::vector<std::vector<int>> randomDraws(int count) {
    // A fixed seed repeats the same draws on each run. The order std::shuffle gives may differ
    // between standard libraries, so expectations are computed from the draws instead of being
    // written down as numbers.
    std::mt19937 rng(99);
    std::vector<std::vector<int>> draws;
    for (int n = 0; n < count; ++n) {
        std::vector<int> front(35), back(12);
        std::iota(front.begin(), front.end(), 1);
        std::iota(back.begin(), back.end(), 1);
        std::shuffle(front.begin(), front.end(), rng);
        std::shuffle(back.begin(), back.end(), rng);
        // The head of a shuffled 1..35 cannot repeat a number. The balls stay unsorted: positions
        // 1 to 5 are the front zone, 6 and 7 the back.
        std::vector<int> draw(front.begin(), front.begin() + 5);
        draw.insert(draw.end(), back.begin(), back.begin() + 2);
        draws.push_back(draw);
    }
    return draws;
}

// Members are built in declaration order: program must come before store, which takes its
// database, and draws must be filled before SetUp writes them. The vote helper runs on this one
// set of objects, so selections and tallies carry over from call to call within a test.
class ninth_game : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.ok());
        std::vector<TestDraw> typed;
        for (const std::vector<int>& balls : draws)
            typed.emplace_back(balls);
        ASSERT_TRUE(appendTestDraws(program.db(), game(), typed));
        QString error;
        history = History::load(program.db(), game()).value();
        // expectedStats uses one index for both draws and history rows, so a lost or extra row
        // would shift its predictions.
        ASSERT_EQ(history.count(), int(draws.size())) << error.toStdString();
    }

    static const GameProfile& game() { return ninthProfile(); }

    VoteRun vote(VoteProcedure procedure, const QString& table, int curPosition = 1) {
        return runVoteProcedure(
            procedure, VoteInput{game(), history, store, cache, state, true, curPosition, table, QString(), {}},
            tallies);
    }

    std::vector<std::vector<int>> draws = randomDraws(240);
    TempProgram program{ninthProfile()};
    FormulaStore store{program.db(), ninthProfile()};
    FormulaCache cache{makeColumnIndex(ninthProfile().historyColumns())};
    FormulaState state;
    History history;
    VoteTallies tallies{ninthProfile()};
};

// Worked out draw by draw: each zone maps the value with its own range; a
// keep formula hits when either zone holds its number, a kill formula
// succeeds only when neither does; the oldest draw has no prediction.
FormulaStats expectedStats(const std::vector<std::vector<int>>& draws, const History& history,
                           const CompiledFormula& formula, const KindSpec& kind, bool kill) {
    const ColumnData data = columnDataOf(history);
    FormulaStats s;
    int curHit = 0, curMiss = 0;
    for (size_t d = 0; d < draws.size(); ++d) {
        bool success = false;
        // Draw d is predicted from the row before it, d - 1, so the drawn balls never feed their
        // own prediction.
        const std::optional<double> value =
            d == 0 ? std::nullopt : evaluateFormulaAt(formula, data, int(d) - 1);
        // Without a prediction success stays false under both rules, so a kill formula gets no
        // credit for a draw it said nothing about.
        if (value && predictionOf(*value)) {
            bool hit = false;
            for (const TestedSet& set : kind.tested) {
                // The same value can name two numbers: 25 is ball 25 in the front range but 1 in
                // the back range, as 25 - 2*12 = 1.
                const int n = *mapValue(set.range, *value);
                for (int p : set.positions)
                    hit = hit || draws[d][size_t(p - 1)] == n;
            }
            // For keep (kill false) this is hit itself, for kill its opposite.
            success = hit != kill;
        }
        s.hitWeight += success;
        // One of the two runs grows while the other drops to 0. Success, success, miss gives
        // maxHitRun 2, maxMissRun 1, and at the end lastHitRun 0 and lastMissRun 1.
        curHit = success ? curHit + 1 : 0;
        curMiss = success ? 0 : curMiss + 1;
        s.maxHitRun = std::max(s.maxHitRun, curHit);
        s.maxMissRun = std::max(s.maxMissRun, curMiss);
    }
    s.lastHitRun = curHit;
    s.lastMissRun = curMiss;
    return s;
}

TEST_F(ninth_game, VerifiesEachKindOverItsZones) {
    // The constants 35 and 12 sit on the upper ends of the two ranges, 0 lies below both, and
    // 0-L2A turns negative for a positive L2A.
    const std::vector<QString> formulas = {"L1A", "L6A+L7A", "QHZ-3", "HHZ*2.5", "QKD+L7A", "0-L2A", "35", "12", "0"};
    // A look-back reaching the oldest draw: the whole history, that draw included.
    const VerifyOptions whole{int(draws.size()), true, false, game().windowTakesFirstDraw};
    qint64 keepHits = 0;
    for (const KindSpec& kind : game().kinds) {
        for (const bool kill : {true, false}) {
            // The size is read before the push, so the records are numbered 1 to 9.
            std::vector<FormulaRecord> records;
            for (const QString& f : formulas)
                records.push_back({kill, f, f, int(records.size()) + 1});
            // Results are matched to formulas by index below, which requires rows in the order of
            // the records.
            const std::vector<EvaluatedFormula> rows =
                verifyTable(game(), history, cache, records, kind.table, kill, whole, state);
            ASSERT_EQ(rows.size(), formulas.size());
            for (size_t i = 0; i < rows.size(); ++i) {
                SCOPED_TRACE(kind.table.toStdString() + (kill ? " kill " : " keep ") + formulas[i].toStdString());
                // The compiled formula comes from the cache that verifyTable was given, so the
                // comparison covers ranges, hits and runs, not the parsing of the text.
                const FormulaStats want = expectedStats(draws, history, cache.get(formulas[i]), kind, kill);
                const FormulaStats& got = rows[i].result.stats;
                EXPECT_EQ(rows[i].result.totalWeight, int(draws.size())) << "the oldest draw is in the window";
                EXPECT_EQ(got.hitWeight, want.hitWeight);
                EXPECT_EQ(got.maxHitRun, want.maxHitRun);
                EXPECT_EQ(got.maxMissRun, want.maxMissRun);
                EXPECT_EQ(got.lastHitRun, want.lastHitRun);
                EXPECT_EQ(got.lastMissRun, want.lastMissRun);
                // Kill results are left out because they succeed by not matching; only keep hits
                // prove that drawn balls were matched.
                if (!kill) keepHits += got.hitWeight;
            }
        }
    }
    EXPECT_GT(keepHits, 0) << "the draws give the keep rule hits to count";
    // The 计算值 names a number of the kind's own range.
    state.setSelected(QStringLiteral("Gongshi2"), 8, true);
    std::vector<FormulaRecord> back{{true, "12", "12", 8}};
    computeCalcValues(game(), history, cache, back, QStringLiteral("Gongshi2"), true, state);
    EXPECT_EQ(state.calcValue(QStringLiteral("Gongshi2"), true, 8), QStringLiteral("12"));
    // Only gongshi changes and the record's other text stays 12, so the result 1 shows which of
    // them is calculated.
    back[0].gongshi = QStringLiteral("25");
    computeCalcValues(game(), history, cache, back, QStringLiteral("Gongshi2"), true, state);
    EXPECT_EQ(state.calcValue(QStringLiteral("Gongshi2"), true, 8), QStringLiteral("1"));
}

TEST_F(ninth_game, VotesAndRanksInEachZonesRange) {
    // Front: 35 names ball 35, 36 wraps to 1; back: 12 names 12, 25 names 1.
    for (const char* f : {"35", "L1A*0+35", "36"})
        appendFormula(program.db(), game(), QStringLiteral("Gongshi1"), true, QString::fromLatin1(f));
    for (const char* f : {"12", "25"})
        appendFormula(program.db(), game(), QStringLiteral("Gongshi2"), true, QString::fromLatin1(f));
    // Selection goes by the idx the store holds, so the formulas are read back before they are
    // selected.
    for (const char* t : {"Gongshi1", "Gongshi2", "Gongshi3"}) {
        const auto readBack = store.allFormulas(QString::fromLatin1(t)).value();
        for (const FormulaRecord& f : readBack)
            state.setSelected(QString::fromLatin1(t), f.idx, true);
    }

    vote(VoteProcedure::EvalChosenNext, QStringLiteral("Gongshi1"));
    // The texts 35 and L1A*0+35 both come to 35, which makes two votes; 36 adds one vote to ball
    // 1.
    EXPECT_EQ(tallies.eTrr(0, 35), 2);
    EXPECT_EQ(tallies.err(0, 35), 2);
    EXPECT_EQ(tallies.eTrr(0, 1), 1);
    RankingList front = fillOrder(rankingListOf(kFront, tallies, 0), true, false);
    ASSERT_EQ(front.size(), 35u);
    EXPECT_EQ(front.back().num, 35) << "kill mode: the most killed number last";

    vote(VoteProcedure::EvalChosenNext, QStringLiteral("Gongshi2"));
    EXPECT_EQ(tallies.eTrr(0, 12), 1);
    EXPECT_EQ(tallies.eTrr(0, 1), 1);
    EXPECT_EQ(tallies.eTrr(0, 35), 0) << "a pass replaces its position's tallies";
    const RankingList back = rankingListOf(kBack, tallies, 0);
    ASSERT_EQ(back.size(), 12u);
    EXPECT_EQ(back.back(), (NumberTally{12, 1, 1, 0}));

    // Votes by kind: a run fills the tally row of the current kind from its own table.
    const VoteRun run = vote(VoteProcedure::EvalChosenNextByPos, QStringLiteral("Gongshi2"), 2);
    ASSERT_EQ(run.passes.size(), 1u);
    EXPECT_EQ(run.passes[0].table, QStringLiteral("Gongshi2"));
    EXPECT_EQ(tallies.eTrr(2, 12), 1);
    EXPECT_EQ(tallies.eTrr(2, 1), 1);
    EXPECT_EQ(tallies.eTrr(1, 35), 0);
    // 35 numbers less the 3 passed in give 32.
    EXPECT_EQ(bestLimit(kFront, true, 3), 32);
}

} // namespace
