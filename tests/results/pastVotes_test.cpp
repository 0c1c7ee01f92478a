// The per-issue vote list's replay: the tallies of one draw under the kill
// and keep rules, the four recorded arrays, a whole random history against a
// literal draw-by-draw replay, and the work table Errarr.
#include "results/pastVotes.h"

#include "evaluation/formulaCache.h"
#include "formulas/formulaState.h"
#include "evaluation/expression.h"
#include "evaluation/verify.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "history/history.h"
#include "platform/database.h"
#include "platform/vbmath.h"
#include "support/formulaSet.h"
#include "support/tempProgram.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>

namespace {

const GameProfile& tarvik() {
    return tarvikProfile();
}

const QString kTable = QStringLiteral("Gongshi1D");

// One tally per digit with all counts 0, in the field order num, eTrr, err, trr. It is both the
// starting list handed to the replay and what a stopped run must hand back.
RankingList zeroRows() {
    RankingList rows;
    for (int n = 0; n <= 9; ++n)
        rows.push_back({n, 0, 0, 0});
    return rows;
}

// Draws derived from random digits (fixed seed), issues 2016001...
History randomHistory(int draws, unsigned seed) {
    // std::mt19937 gives the same numbers everywhere for one seed, but the distribution's mapping
    // may differ between standard libraries. Expectations therefore have to be computed from the
    // history, not written down as digits of it.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> digit(0, 9);
    std::vector<TestDraw> list;
    for (int n = 0; n < draws; ++n) {
        std::vector<int> digits(size_t(tarvik().positions));
        for (int& d : digits)
            d = digit(rng);
        // The empty issue leaves the numbering to testHistory. The day starts again after 28, so n
        // = 28 is 1 January once more and the date stays valid.
        list.push_back({digits, QString(), QDate(2016, 1, 1 + n % 28)});
    }
    return testHistory(tarvik(), list);
}

struct TallyCase {
    const char* name;
    bool kill;
    QStringList formulas;
    std::vector<int> notChosen; // idx
    std::vector<int> eTrr, err, trr;
    std::vector<int> ranking; // empty: not checked
};

// The formulas that compile are constants, so the draws' digits don't matter. A kill formula gives
// one vote to the number it names. A keep formula gives one to every number and takes it back from
// its own number if that was unmarked before.
TEST(PastVotes, TalliesOfOneDraw) {
    const std::vector<int> zeros(10, 0), threes(10, 3), ones(10, 1);
    auto with = [](std::vector<int> v, int n, int value) {
        v[size_t(n)] = value;
        return v;
    };
    // For keep 3 3 5 the first two formulas each add a vote to all numbers and take 3's back; the
    // third finds 5 already marked and takes nothing back. So eTrr is 3, but 1 for number 3, and
    // trr is 3 plus one for each vote taken back, 5 for number 3. With kill 3 3 7 the unnamed
    // numbers rank first in ascending order, then 7 with one vote, then 3 with two.
    const TallyCase cases[] = {
        {"kill 3 3 7",
         true,
         {"3", "3", "7"},
         {},
         with(with(zeros, 3, 2), 7, 1),
         with(with(zeros, 3, 2), 7, 1),
         zeros,
         {0, 1, 2, 4, 5, 6, 8, 9, 7, 3}},
        {"keep 3 3 5", false, {"3", "3", "5"}, {}, with(threes, 3, 1), zeros, with(threes, 3, 5), {}},
        {"keep 5 3 3", false, {"5", "3", "3"}, {}, with(threes, 5, 2), zeros, with(threes, 5, 4), {}},
        {"kill -4", true, {"-4"}, {}, zeros, zeros, zeros, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"keep -4", false, {"-4"}, {}, ones, zeros, ones, {}},
        {"keep -4 then 3",
         false,
         {"-4", "3"},
         {},
         std::vector<int>(10, 2),
         zeros,
         std::vector<int>(10, 2),
         {}},
        {"kill not chosen", true, {"3", "7"}, {1}, with(zeros, 7, 1), with(zeros, 7, 1), zeros, {}},
        {"keep not chosen", false, {"3", "5"}, {1}, with(ones, 5, 0), zeros, with(ones, 5, 2), {}},
        {"kill not compiling", true, {"L1A+", "Nope"}, {}, zeros, zeros, zeros, {}},
        {"keep not compiling", false, {"L1A+", "5"}, {}, with(ones, 5, 0), zeros, with(ones, 5, 2), {}},
        {"keep 12.5 names 2", false, {"12.5"}, {}, with(ones, 2, 0), zeros, with(ones, 2, 2), {}},
    };
    // Two draws show that the counts start anew for each: 3 named twice per draw ends with 2
    // votes, not 4.
    const History history = randomHistory(2, 1);
    for (const TallyCase& c : cases) {
        SCOPED_TRACE(c.name);
        FormulaCache cache(makeColumnIndex(tarvik().historyColumns()));
        FormulaState state;
        // idx counts from 1, so {1} leaves out the first formula: of 3 and 7 only 7 still votes.
        for (int idx : c.notChosen)
            state.setSelected(kTable, idx, false);
        const PastVoteRun run = replayPastVotes(tarvik(), history, cache, formulaSet(c.formulas, c.kill),
                                                kTable, c.kill, state, zeroRows());
        ASSERT_EQ(run.errarr.size(), 10u);
        std::vector<int> eTrr, err, trr;
        for (const NumberTally& t : run.errarr) {
            eTrr.push_back(t.eTrr);
            err.push_back(t.err);
            trr.push_back(t.trr);
        }
        EXPECT_EQ(eTrr, c.eTrr);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(trr, c.trr);
        if (!c.ranking.empty()) {
            std::vector<int> ranked;
            for (const RankPlace& p : run.votes.ranks.back())
                ranked.push_back(p.num);
            EXPECT_EQ(ranked, c.ranking);
        }
        // A formula that does not compile still counts as an evaluation here; only an unchosen one
        // is left out.
        EXPECT_EQ(run.evaluations, int(c.formulas.size() - c.notChosen.size())) << "chosen formulas only";
    }
}

// The list as the original counted it, one draw at a time: every formula
// evaluated on that draw alone, the marks kept in two arrays.
PastVotes referenceReplay(const History& history, FormulaCache& cache, const std::vector<FormulaRecord>& set,
                          const FormulaState& state, bool kill) {
    // Counts and marks are reset for each draw, and formulas are taken in the order of the set,
    // which matters under the keep rule. The marks start clear, so only the formulas at the front
    // that all name one number take votes back; the first that names another number or none leaves
    // every number marked for the rest of the draw.
    PastVotes out;
    const ColumnData data = columnDataOf(history);
    for (int d = 0; d < history.count(); ++d) {
        std::vector<int> eTrr(10, 0);
        bool marked[10] = {};
        for (const FormulaRecord& f : set) {
            bool before[10];
            // Copied before the keep rule marks all numbers, because the test further down asks
            // for the state the formula found.
            std::copy(std::begin(marked), std::end(marked), before);
            const CompiledFormula& compiled = cache.get(f.gongshi);
            // Skipped formulas leave counts and marks untouched, unlike a keep formula without a
            // value, which still votes for every number.
            if (!state.isSelected(kTable, f.idx) || !compiled.isValid()) continue;
            int n = -1;
            // The bound keeps the operand within a 32-bit integer, and NaN fails the comparison
            // too. In both cases, as for an empty value, n stays -1.
            if (const auto v = evaluateFormulaAt(compiled, data, d); v && std::fabs(*v) < 2e9)
                n = int(*vb::mod(*v, 10));
            // A negative value keeps its sign in the remainder: -14 gives -4, which names no
            // number.
            const bool valid = n >= 0 && n <= 9;
            if (kill) {
                if (valid) {
                    marked[n] = true;
                    ++eTrr[size_t(n)];
                }
                continue;
            }
            for (int m = 0; m < 10; ++m) {
                marked[m] = true;
                ++eTrr[size_t(m)];
            }
            // For keep 5 3 3, 5 was clear at the first formula and loses that vote; it then gets
            // one from each of the others and ends with 2. 3 was marked by the first formula, so
            // neither later one takes its vote back and it ends with 3.
            if (valid && !before[n]) {
                marked[n] = false;
                --eTrr[size_t(n)];
            }
        }
        std::vector<RankPlace> places;
        for (int n = 0; n < 10; ++n)
            places.push_back({n, eTrr[size_t(n)]});
        // The places are filled in ascending number, and the stable sort keeps that order among
        // equal counts.
        std::stable_sort(places.begin(), places.end(),
                         [](const RankPlace& a, const RankPlace& b) { return a.count < b.count; });
        std::vector<int> drawn;
        for (int j = 1; j <= 7; ++j)
            drawn.push_back(history.value(d, QStringLiteral("L%1A").arg(j)));
        out.issues << history.issues()[d];
        out.draws.push_back(drawn);
        out.ranks.push_back(places);
    }
    return out;
}

// Formulas like search candidates over the catalogue, with a few that leave
// values empty, name negative remainders or do not compile.
std::vector<FormulaRecord> randomFormulas(int count, bool kill, unsigned seed) {
    QStringList codes;
    for (int i = 1; i <= tarvik().paramCount(); ++i)
        if (!tarvik().paramCode[i].isEmpty()) codes << tarvik().paramCode[i];
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pick(0, int(codes.size()) - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    QStringList texts;
    for (int f = 0; f < count; ++f) {
        const int kind = percent(rng);
        // Of the rolls 0 to 99, 0 to 4 give a trailing plus that does not compile, 5 to 14 a
        // quotient whose divisor can be 0, 15 to 24 a difference that can be negative, and the
        // other 75 a sum of four codes and a digit.
        if (kind < 5) {
            texts << codes[pick(rng)] + QStringLiteral("+");
        } else if (kind < 15) {
            // C++ leaves the order of the three picks unspecified, so one seed can give different
            // formulas with another compiler. The comparison still holds, since both replays get
            // the same set.
            texts << QStringLiteral("%1/(%2-%3)").arg(codes[pick(rng)], codes[pick(rng)], codes[pick(rng)]);
        } else if (kind < 25) {
            texts << QStringLiteral("%1-%2-%3").arg(codes[pick(rng)], codes[pick(rng)], codes[pick(rng)]);
        } else {
            QString t = codes[pick(rng)];
            for (int term = 0; term < 3; ++term)
                t += QLatin1Char('+') + codes[pick(rng)];
            texts << t + QStringLiteral("+%1").arg(percent(rng) % 10);
        }
    }
    return formulaSet(texts, kill);
}

TEST(PastVotes, WholeHistoryEqualsTheDrawByDrawReplay) {
    const History history = randomHistory(60, 7);
    for (const bool kill : {true, false}) {
        SCOPED_TRACE(kill ? "kill" : "keep");
        const std::vector<FormulaRecord> set = randomFormulas(40, kill, kill ? 11 : 12);
        FormulaCache cache(makeColumnIndex(tarvik().historyColumns()));
        FormulaState state;
        // Of idx 1 to 40 this leaves out 7, 14, 21, 28 and 35, the five taken off the evaluation
        // count below.
        for (const FormulaRecord& f : set)
            if (f.idx % 7 == 0) state.setSelected(kTable, f.idx, false);
        const PastVoteRun run =
            replayPastVotes(tarvik(), history, cache, set, kTable, kill, state, zeroRows());
        const PastVotes reference = referenceReplay(history, cache, set, state, kill);

        ASSERT_EQ(run.votes.count(), 60);
        EXPECT_EQ(run.votes.issues, reference.issues);
        EXPECT_EQ(run.votes.draws, reference.draws);
        EXPECT_EQ(run.votes.ranks, reference.ranks);
        EXPECT_EQ(run.votes.issues.first(), QStringLiteral("2016001"));
        EXPECT_EQ(run.votes.issues.last(), QStringLiteral("2016060"));
        for (const std::vector<RankPlace>& ranking : run.votes.ranks) {
            std::vector<int> nums;
            for (const RankPlace& p : ranking)
                nums.push_back(p.num);
            std::sort(nums.begin(), nums.end());
            EXPECT_EQ(nums, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        }
        // Errarr keeps the newest draw's counts.
        for (const RankPlace& p : run.votes.ranks.back())
            EXPECT_EQ(run.errarr[size_t(p.num)].eTrr, p.count);
        // Evaluating each draw separately would come to 35 times 60, or 2100.
        EXPECT_EQ(run.evaluations, 40 - 5) << "each chosen formula once, not once per draw";
    }
}

TEST(PastVotes, AStopEndsTheReplayEarly) {
    const History history = randomHistory(30, 5);
    const std::vector<FormulaRecord> set = randomFormulas(20, true, 13);
    FormulaCache cache(makeColumnIndex(tarvik().historyColumns()));
    const FormulaState state;
    std::atomic<bool> stop{false};
    const PastVoteRun plain = replayPastVotes(tarvik(), history, cache, set, kTable, true, state, zeroRows());
    const PastVoteRun whole =
        replayPastVotes(tarvik(), history, cache, set, kTable, true, state, zeroRows(), {}, &stop);
    EXPECT_FALSE(whole.stopped);
    EXPECT_EQ(whole.votes.ranks, plain.votes.ranks) << "a flag never raised changes nothing";
    EXPECT_EQ(whole.errarr, plain.errarr);

    // Raised before the call, so the formulas are not evaluated either, and the rows come back as
    // they were given.
    stop = true;
    const PastVoteRun before =
        replayPastVotes(tarvik(), history, cache, set, kTable, true, state, zeroRows(), {}, &stop);
    EXPECT_TRUE(before.stopped);
    EXPECT_EQ(before.evaluations, 0) << "no formula evaluated";
    EXPECT_EQ(before.votes.count(), 0);
    EXPECT_EQ(before.errarr, zeroRows());

    // The flag is still up from the last run and would end the next one at once.
    stop = false;
    // The callback gets the number of draws finished so far. At 12 the draws with index 0 to 11
    // are recorded, and the flag raised there ends the replay before index 12 is added.
    const PastVoteRun midway = replayPastVotes(
        tarvik(), history, cache, set, kTable, true, state, zeroRows(),
        [&stop](int done) {
            if (done == 12) stop = true;
        },
        &stop);
    EXPECT_TRUE(midway.stopped);
    ASSERT_EQ(midway.votes.count(), 12) << "the draws before the stop are recorded";
    EXPECT_EQ(midway.votes.ranks,
              std::vector<std::vector<RankPlace>>(plain.votes.ranks.begin(), plain.votes.ranks.begin() + 12));
    // The counts for Errarr come from the newest draw, which this run never reached.
    EXPECT_EQ(midway.errarr, zeroRows());
}

// Replays a formula read from the database but checks that the result stays in `run`: number 3 has
// its vote there, while the stored table keeps its zeros.
TEST(PastVotes, TheStoredReplayWritesNothing) {
    TempProgram program(tarvik());
    ASSERT_TRUE(program.ok());
    FormulaRecord f;
    f.gongshi = QStringLiteral("3");
    ASSERT_GT(FormulaStore(program.db(), tarvik()).append(kTable, f).value_or(0), 0);
    FormulaCache cache(makeColumnIndex(tarvik().historyColumns()));
    PastVoteRun run;
    const Expected<> replayed = replayStoredPastVotes(program.db(), tarvik(), randomHistory(5, 3), cache,
                                                      kTable, true, FormulaState(), run);
    ASSERT_TRUE(replayed) << replayed.error().toStdString();
    ASSERT_EQ(run.votes.count(), 5);
    EXPECT_EQ(run.errarr[3], (NumberTally{3, 1, 1, 0}));
    EXPECT_EQ(readErrarr(program.db()).value(), zeroRows());
}

TEST(PastVotes, ErrarrIsWrittenOnceWithTheNewestCounts) {
    TempProgram program(tarvik());
    ASSERT_TRUE(program.ok());
    // A row of a number the game does not tally keeps its counts and ranks with them.
    ASSERT_TRUE(program.db().exec(QStringLiteral("INSERT INTO Errarr (num, ETrrcount) VALUES (42, 1)")));
    FormulaStore store(program.db(), tarvik());
    for (const char* text : {"L7A", "3", "L1A+L2A"}) {
        FormulaRecord f;
        f.gongshi = QString::fromLatin1(text);
        QString error;
        ASSERT_GT(store.append(kTable, f).value_or(0), 0);
    }
    FormulaCache cache(makeColumnIndex(tarvik().historyColumns()));
    FormulaState state;

    PastVoteRun run;
    // Without draws there is no newest count to store: the call succeeds and the table keeps the
    // rows it had, 42 with its 1 among them.
    ASSERT_TRUE(runPastVotes(program.db(), tarvik(), History(tarvik()), cache, kTable, true, state, run));
    EXPECT_EQ(run.votes.count(), 0) << "an empty history records nothing";
    EXPECT_EQ(readErrarr(program.db()).value(), (RankingList{{0, 0, 0, 0},
                                                              {1, 0, 0, 0},
                                                              {2, 0, 0, 0},
                                                              {3, 0, 0, 0},
                                                              {4, 0, 0, 0},
                                                              {5, 0, 0, 0},
                                                              {6, 0, 0, 0},
                                                              {7, 0, 0, 0},
                                                              {8, 0, 0, 0},
                                                              {9, 0, 0, 0},
                                                              {42, 1, 0, 0}}));

    const History history = randomHistory(5, 3);
    std::vector<int> done;
    const Expected<> replayed = runPastVotes(program.db(), tarvik(), history, cache, kTable, true, state, run,
                                             [&done](int d) { done.push_back(d); });
    ASSERT_TRUE(replayed) << replayed.error().toStdString();
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 3, 4}));
    ASSERT_EQ(run.votes.count(), 5);
    const int l7a = history.value(4, QStringLiteral("L7A"));
    const int sum = (history.value(4, QStringLiteral("L1A")) + history.value(4, QStringLiteral("L2A"))) % 10;
    const RankingList stored = readErrarr(program.db()).value();
    ASSERT_EQ(stored.size(), 11u);
    for (const NumberTally& t : stored) {
        if (t.num == 42) {
            EXPECT_EQ(t, (NumberTally{42, 1, 0, 0}));
            continue;
        }
        // Each comparison adds 1 if true. With L7A = 3 and L1A + L2A = 13 all three formulas name
        // 3, which then has 3 votes, while the other digits have none.
        const int votes = (t.num == l7a) + (t.num == 3) + (t.num == sum);
        EXPECT_EQ(t, (NumberTally{t.num, votes, votes, 0})) << "num " << t.num;
    }
    // Eleven places: 42 with its one count among the numbers with one vote.
    const std::vector<RankPlace>& newest = run.votes.ranks.back();
    ASSERT_EQ(newest.size(), 11u);
    EXPECT_TRUE(std::is_sorted(newest.begin(), newest.end(), [](const RankPlace& a, const RankPlace& b) {
        return a.count != b.count ? a.count < b.count : a.num < b.num;
    }));
    EXPECT_NE(std::find(newest.begin(), newest.end(), RankPlace{42, 1}), newest.end());
}

} // namespace

// Glimon's list names 1..15: stored formulas of one direct table, replayed by
// the command, against a plain replay of each draw from the formulas' values.
TEST(PastVotes, GlimonListEqualsTheDrawByDrawReplay) {
    // Covers numbers 1 to 15 instead of 0 to 9, and the whole way through the database: the
    // formulas are stored, replayed from there, and the counts read back from Errarr.
    const GameProfile& glimon = glimonProfile();
    const QString table = QStringLiteral("Gongshi3D");
    const NumberRange balls{1, 15};
    // Sums past 15 wrap, constants name 1 (16), 15 (30) and 2 (2.5); 0, a
    // negative remainder and an empty value name none; one does not compile.
    const QStringList texts = {"L1A+L2A",       "L3A+L4A+L5A", "16",  "30",   "2.5",    "L1A-L2A",
                               "L1A/(L2A-L2A)", "0",           "L5A", "L1A+", "L2A*2+3"};
    const History history = randomTestHistory(glimon, 40, 5);
    for (const bool kill : {true, false}) {
        SCOPED_TRACE(kill ? "kill" : "keep");
        // A new program per rule, so the second pass starts with a fresh Errarr and without the
        // formulas of the first.
        TempProgram program(glimon);
        ASSERT_TRUE(program.ok());
        FormulaStore store(program.db(), glimon);
        std::vector<FormulaRecord> set;
        for (const QString& text : texts) {
            FormulaRecord f;
            f.bolKill = kill;
            f.gongshi = text;
            QString error;
            // The store assigns idx, and the choice is held by idx, so the local copy has to take
            // the stored number.
            f.idx = store.append(table, f).value_or(0);
            ASSERT_GT(f.idx, 0) << error.toStdString();
            set.push_back(f);
        }
        FormulaState state;
        state.setSelected(table, set[8].idx, false); // L5A: always a ball, never counted
        const RankingList before = readErrarr(program.db()).value();
        std::vector<int> nums;
        for (const NumberTally& t : before)
            nums.push_back(t.num);
        std::sort(nums.begin(), nums.end());
        ASSERT_EQ(nums, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));

        FormulaCache cache(makeColumnIndex(glimon.historyColumns()));
        PastVoteRun run;
        const Expected<> stored = runPastVotes(program.db(), glimon, history, cache, table, kill, state, run);
        ASSERT_TRUE(stored) << stored.error().toStdString();

        const ColumnData data = columnDataOf(history);
        ASSERT_EQ(run.votes.count(), history.count());
        RankingList rows = before;
        for (int d = 0; d < history.count(); ++d) {
            SCOPED_TRACE(d);
            std::vector<int> eTrr(16, 0);
            std::vector<bool> marked(16, false);
            for (const FormulaRecord& f : set) {
                const CompiledFormula& compiled = cache.get(f.gongshi);
                if (!state.isSelected(table, f.idx) || !compiled.isValid()) continue;
                std::optional<int> n;
                // mapValue wraps a value into the range and contains rejects what is still no
                // ball: 16 becomes 1 and 30 becomes 15, while 0 names none.
                if (const auto v = evaluateFormulaAt(compiled, data, d))
                    if (const auto m = mapValue(balls, *v); m && balls.contains(*m)) n = m;
                if (kill) {
                    if (n) ++eTrr[size_t(*n)];
                    continue;
                }
                // Has to be read before the loop, which marks every ball, the named one included.
                const bool wasMarked = n && marked[size_t(*n)];
                for (int b = 1; b <= 15; ++b) {
                    marked[size_t(b)] = true;
                    ++eTrr[size_t(b)];
                }
                if (n && !wasMarked) {
                    marked[size_t(*n)] = false;
                    --eTrr[size_t(*n)];
                }
            }
            std::vector<RankPlace> places;
            for (NumberTally& row : rows) {
                if (balls.contains(row.num)) row.eTrr = eTrr[size_t(row.num)];
                places.push_back({row.num, row.eTrr});
            }
            // The numbers are distinct, so count and then number fix a single order and a plain
            // sort is enough.
            std::sort(places.begin(), places.end(), [](const RankPlace& a, const RankPlace& b) {
                return a.count != b.count ? a.count < b.count : a.num < b.num;
            });
            std::vector<int> drawn;
            for (int j = 1; j <= 5; ++j)
                drawn.push_back(history.value(d, QStringLiteral("L%1A").arg(j)));
            EXPECT_EQ(run.votes.issues[d], history.issues()[d]);
            EXPECT_EQ(run.votes.draws[size_t(d)], drawn);
            EXPECT_EQ(run.votes.ranks[size_t(d)], places);
        }
        // The newest draw's counts are what Errarr keeps.
        const auto readBack = readErrarr(program.db()).value();
        // After the loop `rows` holds the last draw's counts. The lookup goes by number, so the
        // order in which the table is read back doesn't matter.
        for (const NumberTally& t : readBack)
            EXPECT_EQ(t.eTrr, std::find_if(rows.begin(), rows.end(),
                                           [&t](const NumberTally& r) { return r.num == t.num; })
                                  ->eTrr)
                << "num " << t.num;
    }
}
