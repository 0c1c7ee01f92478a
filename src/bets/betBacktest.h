// The numbers the chosen formulas give the bets, and what the conditions
// would have done on past draws.
//
// 按计算结果 and the backtest take each part's numbers from the votes of the
// part's own kind (a digit position's direct kind, 红球, 蓝球, ...) as the
// calculate command counts them (trends' chosenKindVotes, the command's own
// voters and counting rule) and the ranking's verdict on them: one road for
// a vote, whoever asks.
//
// The backtest replays the newest N draws: for each, the numbers the votes
// cast on the draw before would have given, the same conditions (重号 and
// 排除开出过的号码 looking at the draws before it), the bets left and whether
// the real draw was among them, or the step that cut it. Picking as many bets
// at random would have passed Σ bets ÷ all bets draws: the figure to beat.
#pragma once

#include "bets/betCondition.h"
#include "bets/betCount.h"
#include "bets/betNumbers.h"
#include "evaluation/evaluationTypes.h"
#include "platform/expected.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

// The formulas of each part's kind in one mode, part by part, as a vote run
// reads them.
struct BetVoteSets {
    bool kill = true;
    std::vector<std::vector<FormulaRecord>> byPart;
};
// Reads them; a table that cannot be read gives the message that names it.
Expected<BetVoteSets> betVoteSets(const GameProfile& profile, FormulaStore& store, bool kill);

// 按计算结果 for the next draw: every part's numbers from the votes the
// chosen formulas cast on the newest draw of `history`.
BetNumbers numbersFromVotes(const GameProfile& profile, const History& history, FormulaCache& cache,
                            const BetVoteSets& sets, const FormulaState& state);

// How often the real draws met a condition.
struct ConditionRate {
    int met = 0;
    int draws = 0;
    // "37/100（37%）"; "—" over no draw.
    QString text() const;
};
// 历史符合率: of the newest `draws` stored draws (fewer where the history holds
// fewer), how many met `condition`, each judged against the draws before it.
ConditionRate historyRate(const BetForm& form, const History& history, const BetCondition& condition,
                          int draws);

// Why the backtest of `draws` draws cannot run over `history` (an empty or
// too short history, no draw asked for); empty when it can.
QString backtestProblem(const History& history, int draws);

struct BacktestRow {
    QString issue;
    std::uint64_t bets = 0;
    // -1: the real draw passed; 0: cut at 选号后; c + 1: cut by condition c.
    int cutAt = -1;
    QString cutBy; // the step's name; empty when it passed
};

struct BacktestResult {
    std::vector<BacktestRow> rows; // oldest first
    int passed = 0;
    std::uint64_t allBets = 0; // every bet of the game
    double randomPasses = 0;   // Σ bets ÷ allBets
    // Per condition: the draws it alone cut, the real draw meeting every
    // other step.
    std::vector<int> cutAlone;
    int unreadable = 0; // draws left out: a number outside its part
    bool stopped = false;

    // "近 100 期：开奖号码通过 37 期；平均每期 12,345 注（全部的 1.1%）；随机选同样多的注平均通过 1.1 期"
    QString summary() const;
};

struct BacktestInput {
    const GameProfile& profile;
    const History& history;
    FormulaCache& cache;
    const BetVoteSets& sets;
    const FormulaState& state;
    std::vector<BetCondition> conditions;
    int draws = 100;
};

// The backtest of the newest `in.draws` draws. `progress` hears the work done
// of all (the formulas' votes, then the draws); a raised `stop`, looked at
// between formulas and between draws, ends it with `stopped` set. Fails with
// backtestProblem()'s reason.
Expected<BacktestResult> runBacktest(const BacktestInput& in,
                                     const std::function<void(int done, int all)>& progress = {},
                                     const std::atomic<bool>* stop = nullptr);
