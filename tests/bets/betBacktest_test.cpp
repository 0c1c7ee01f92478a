// The numbers the formulas give the bets and the replay of past draws:
// 按计算结果 marks 杀 exactly the numbers the calculate command's ranking
// marks 滤杀, in every game and both modes; the backtest over hand-made
// histories passes or cuts each draw where it should, counts its bets as the
// window's count does for that draw, and names what each condition alone cut;
// 历史符合率 counts the draws that met a condition.
#include "bets/betBacktest.h"

#include "evaluation/formulaCache.h"
#include "evaluation/votes.h"
#include "formulas/formulaState.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "history/history.h"
#include "results/ranking.h"
#include "support/formulaRows.h"
#include "support/formulaSet.h"
#include "support/tempProgram.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>

namespace {

// Every formula of each part's kind chosen: each kills (or keeps) the number
// its text names.
BetVoteSets setsOf(const QStringList& perPart, bool kill) {
    BetVoteSets sets;
    sets.kill = kill;
    for (const QString& text : perPart)
        sets.byPart.push_back(formulaSet({text}, kill));
    return sets;
}

struct Replay {
    const GameProfile& p;
    History history;
    FormulaCache cache;
    FormulaState state;

    Replay(const GameProfile& profile, const std::vector<TestDraw>& draws)
        : p(profile), history(testHistory(profile, draws)), cache(makeColumnIndex(profile.historyColumns())) {
    }

    BacktestResult run(const BetVoteSets& sets, const std::vector<ConditionInput>& inputs, int draws) {
        const std::vector<BetCondition> conditions = makeConditions(p.bets, inputs).value();
        const Expected<BacktestResult> r =
            runBacktest(BacktestInput{p, history, cache, sets, state, conditions, draws});
        EXPECT_TRUE(r) << r.error().toStdString();
        return r ? *r : BacktestResult{};
    }
};

std::vector<QString> cuts(const BacktestResult& r) {
    std::vector<QString> out;
    for (const BacktestRow& row : r.rows)
        out.push_back(row.cutAt < 0 ? QStringLiteral("PASS") : row.cutBy);
    return out;
}

TEST(BetBacktest, DigitDrawsPassOrAreCutWhereTheHistorySays) {
    // Each position's formula kills the digit it had on the draw before.
    const GameProfile& p = *profileByName(QStringLiteral("kosmar"));
    Replay replay(p, {{1, 2, 3}, {4, 5, 6}, {4, 7, 8}, {9, 9, 9}, {0, 1, 2}, {5, 5, 1}});
    const std::vector<ConditionInput> inputs{{BetStat::Sum, 0, true, "5-20", ""},
                                             {BetStat::Distinct, 0, true, "组六", ""}};
    const BacktestResult r = replay.run(setsOf({"L1A", "L2A", "L3A"}, true), inputs, 5);
    EXPECT_EQ(cuts(r), (std::vector<QString>{"PASS", "选号", "和值", "和值", "形态"}));
    EXPECT_EQ(r.rows.front().issue, replay.history.issues()[1]);
    EXPECT_EQ(r.passed, 1);
    // 9 9 9 fails both conditions; 0 1 2 only 和值, 5 5 1 only 形态.
    EXPECT_EQ(r.cutAlone, (std::vector<int>{1, 1}));

    // Each draw's bets, counted plainly: the digits the draw before did not
    // hold at their place, with a sum of 5 to 20, all three different.
    double random = 0;
    for (int k = 0; k < 5; ++k) {
        const std::vector<int> before = replay.history.numbers(k);
        std::uint64_t bets = 0;
        for (int a = 0; a < 10; ++a)
            for (int b = 0; b < 10; ++b)
                for (int c = 0; c < 10; ++c)
                    bets += a != before[0] && b != before[1] && c != before[2] && a + b + c >= 5 &&
                            a + b + c <= 20 && a != b && b != c && a != c;
        EXPECT_EQ(r.rows[size_t(k)].bets, bets) << k;
        random += double(bets) / 1000;
    }
    EXPECT_DOUBLE_EQ(r.randomPasses, random);
    EXPECT_TRUE(r.summary().startsWith(QStringLiteral("近 5 期：开奖号码通过 1 期；平均每期 ")));
}

TEST(BetBacktest, BallDrawsLookBackAtTheDrawsBeforeThem) {
    // The first red ball and the blue ball of the draw before are killed.
    const GameProfile& p = *profileByName(QStringLiteral("hurvat"));
    Replay replay(p, {{1, 2, 3, 4, 5, 6, 1},
                      {7, 8, 9, 10, 11, 12, 2},
                      {7, 13, 14, 15, 16, 17, 3},   // 7 killed
                      {1, 2, 3, 4, 5, 6, 4},        // the first draw's red balls again
                      {3, 4, 20, 21, 22, 23, 5},    // two red balls of the draw before
                      {2, 14, 24, 25, 26, 27, 5}}); // blue 5 killed
    const std::vector<ConditionInput> inputs{{BetStat::Repeats, 0, true, "0-1", ""},
                                             {BetStat::Drawn, 0, true, "", ""},
                                             {BetStat::Sum, 0, true, "21-150", ""}};
    const BetVoteSets sets = setsOf({"L1A", "L7A"}, true);
    const BacktestResult r = replay.run(sets, inputs, 5);
    EXPECT_EQ(cuts(r), (std::vector<QString>{"PASS", "选号", "红球排除开出过的号码", "红球重号", "选号"}));
    EXPECT_EQ(r.cutAlone, (std::vector<int>{1, 1, 0}));

    // Each draw's bets are what the window counts for that draw with the numbers the votes left.
    const std::vector<BetCondition> conditions = makeConditions(p.bets, inputs).value();
    for (int k = 0; k < 5; ++k) {
        const int d = k + 1;
        const std::vector<int> before = replay.history.numbers(d - 1);
        BetNumbers numbers = allChosen(p.bets);
        numbers.setMode(0, before[0], p.bets, NumberMode::Killed);
        numbers.setMode(1, before[6], p.bets, NumberMode::Killed);
        const Expected<BetFunnel> f =
            countBets(p.bets, numbers, conditions, BetContext(p.bets, replay.history, d));
        ASSERT_TRUE(f);
        EXPECT_EQ(r.rows[size_t(k)].bets, f->bets()) << k;
    }
}

TEST(BetBacktest, ATooShortHistoryOrAStopEndsIt) {
    const GameProfile& p = *profileByName(QStringLiteral("kosmar"));
    EXPECT_EQ(backtestProblem(History(p), 100), QStringLiteral("还没有开奖号码，无法回测"));
    Replay replay(p, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    EXPECT_EQ(backtestProblem(replay.history, 3),
              QStringLiteral("开奖号码只有 3 期，回测 3 期要有 4 期（每期用它前一期的号码计算）"));
    EXPECT_EQ(backtestProblem(replay.history, 2), QString());
    const std::vector<BetCondition> none;
    const BetVoteSets sets = setsOf({"L1A", "L2A", "L3A"}, true);
    EXPECT_FALSE(runBacktest(BacktestInput{p, replay.history, replay.cache, sets, replay.state, none, 3}));
    const std::atomic<bool> stop{true};
    const Expected<BacktestResult> stopped =
        runBacktest(BacktestInput{p, replay.history, replay.cache, sets, replay.state, none, 2}, {}, &stop);
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(stopped->stopped);
}

TEST(BetBacktest, HistoryRatesCountTheDrawsThatMetACondition) {
    const GameProfile& p = *profileByName(QStringLiteral("kosmar"));
    Replay replay(p, {{1, 2, 3}, {4, 5, 6}, {4, 7, 8}, {9, 9, 9}, {0, 1, 2}, {5, 5, 1}});
    const auto rate = [&](const ConditionInput& in, int draws) {
        return historyRate(p.bets, replay.history, makeCondition(p.bets, in).value(), draws);
    };
    // Sums 6 15 19 27 3 11: over the newest four, 19 and 11 lie in 5–20.
    EXPECT_EQ(rate({BetStat::Sum, 0, true, "5-20", ""}, 4).text(), QStringLiteral("2/4（50%）"));
    // 重号 at its place: 4 repeats once (draw three), nothing else.
    const ConditionRate repeats = rate({BetStat::Repeats, 0, true, "1-3", ""}, 100);
    EXPECT_EQ(repeats.met, 1);
    EXPECT_EQ(repeats.draws, 6);
}

TEST(BetBacktest, TheVotesKillWhatTheRankingMarksExcluded) {
    const QStringList formulas{"L1A", "L1A+L2A", "7", "25", "L2A*3-40", "L1A/0", "L1A*2+5"};
    for (const QString& game : profileNames()) {
        const GameProfile& p = *profileByName(game);
        const History history = randomTestHistory(p, 24, 52);
        TempProgram program(p);
        for (const BetPart& part : p.bets.parts)
            for (const bool kill : {true, false})
                for (const QString& t : formulas)
                    appendFormula(program.db(), p, part.kindTable, kill, t);
        int killedInGame = 0;
        for (const bool kill : {true, false}) {
            SCOPED_TRACE(game.toStdString() + (kill ? " 杀" : " 生"));
            FormulaStore store(program.db(), p);
            FormulaCache cache(makeColumnIndex(p.historyColumns()));
            FormulaState state;
            state.setSelected(p.bets.parts.front().kindTable, 7, false);
            const BetNumbers numbers =
                numbersFromVotes(p, history, cache, betVoteSets(p, store, kill).value(), state);
            for (size_t i = 0; i < p.bets.parts.size(); ++i) {
                const BetPart& part = p.bets.parts[i];
                VoteTallies tallies(p);
                const VoteInput in{p,
                                   history,
                                   store,
                                   cache,
                                   state,
                                   kill,
                                   p.kindOfTable(part.kindTable)->option,
                                   part.kindTable,
                                   {},
                                   {}};
                const VoteRun run = runVoteProcedure(VoteProcedure::EvalChosenNext, in, tallies);
                ASSERT_FALSE(run.refused);
                const std::vector<int>& votes = tallies.at(run.passes.front().position).eTrr;
                int killed = 0;
                for (int n = part.range.low; n <= part.range.high; ++n) {
                    const bool excluded = isExcluded(kill, votes[size_t(n)]);
                    EXPECT_EQ(numbers.mode(int(i), n, p.bets) == NumberMode::Killed, excluded) << n;
                    killed += excluded;
                }
                // Varnel's front keep formulas keep every number but their own: nothing is left out.
                EXPECT_LT(killed, part.range.count());
                killedInGame += killed;
            }
        }
        EXPECT_GT(killedInGame, 0) << game.toStdString();
    }
}

} // namespace
