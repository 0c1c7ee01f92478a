// The chosen formulas on the trend: in every game, kind and mode, 下期 and
// each past row hold the calculate command's tallies, each zone mapped with
// its own range, and the failed kills lie exactly where the verification
// counts a miss; the footer counts each part on its own; the work stops on
// its flag while it compiles and while it tallies.
#include "trends/killMarks.h"

#include "evaluation/formulaCache.h"
#include "evaluation/verify.h"
#include "evaluation/votes.h"
#include "formulas/formulaState.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "history/history.h"
#include "support/formulaRows.h"
#include "support/formulaSet.h"
#include "support/tempProgram.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// Column values, constants, a value that names no number (negative), an
// empty one (division by zero) and, last, one left unchosen.
const QStringList kFormulas{"L1A", "L1A+L2A", "7", "25", "L2A*3-40", "L1A/0", "L1A*2+5"};

// One game's program with its history, every kind's formulas stored in both
// modes, and the calculate command to compare with.
class Rig {
public:
    explicit Rig(const GameProfile& p, int draws = 24)
        : profile(p), history(randomTestHistory(p, draws, 52)), program(p),
          cache(makeColumnIndex(p.historyColumns())), tallies(p) {}

    std::vector<FormulaRecord> storeFormulas(const QString& table, bool kill, const QStringList& texts) {
        for (const QString& t : texts)
            appendFormula(program.db(), profile, table, kill, t);
        return FormulaStore(program.db(), profile).modeFormulas(table, kill).value();
    }
    // The calculate command (计算选中公式) over `table`, its target the draw
    // before `pastIssue` or the newest draw: the tallies it shows.
    std::vector<int> calculate(const QString& table, bool kill, const QString& pastIssue = QString()) {
        FormulaStore store(program.db(), profile);
        const KindSpec* kind = profile.kindOfTable(table);
        const VoteInput in{profile, history, store, cache, state, kill, kind->option, table, pastIssue, {}};
        const VoteRun run = runVoteProcedure(pastIssue.isEmpty() ? VoteProcedure::EvalChosenNext
                                                                 : VoteProcedure::EvalChosenCheck,
                                             in, tallies);
        EXPECT_FALSE(run.refused) << run.message.toStdString();
        return run.passes.empty() ? std::vector<int>() : tallies.at(run.passes.front().position).eTrr;
    }

    const GameProfile& profile;
    History history;
    TempProgram program;
    FormulaCache cache;
    VoteTallies tallies;
    FormulaState state;
};

// The tested set of `kind` whose range the marks of `part` name.
int setOf(const KindSpec& kind, const KillMarks& m, int part) {
    for (size_t s = 0; s < kind.tested.size(); ++s)
        if (kind.tested[s].range == m.byPart[size_t(part)].range) return int(s);
    return -1;
}

TEST(KillMarks, AreTheCalculateCommandsTalliesAndTheVerificationsMisses) {
    for (const QString& game : profileNames()) {
        const GameProfile& p = *profileByName(game);
        Rig rig(p);
        const int draws = rig.history.count();
        const NumberTrend trend(rig.history, trendParts(p), 0);
        for (const KindSpec& kind : p.kinds) {
            for (const bool kill : {true, false}) {
                SCOPED_TRACE(
                    (game + QLatin1Char(' ') + kind.table + (kill ? " kill" : " keep")).toStdString());
                const std::vector<FormulaRecord> set = rig.storeFormulas(kind.table, kill, kFormulas);
                rig.state.setSelected(kind.table, set.back().idx, false);
                const KindVotes past = chosenKindVotes(p, rig.history, rig.cache, set, kind.table, kill,
                                                       rig.state, 0, draws - 2);
                const KindVotes next = chosenKindVotes(p, rig.history, rig.cache, set, kind.table, kill,
                                                       rig.state, draws - 1, draws - 1);
                EXPECT_EQ(next.voters, int(kFormulas.size()) - 1);
                const KillMarks m = killMarks(trend, kind, kill, &next, &past);
                ASSERT_TRUE(m.replayed);
                ASSERT_FALSE(m.parts.empty());
                // Every zone the kind tests shows on the columns of its own part.
                std::set<int> zones;
                for (const int part : m.parts)
                    zones.insert(setOf(kind, m, part));
                EXPECT_EQ(zones.size(), kind.tested.size());

                // 下期 and every past row: the calculate command's tallies in
                // the zone of the kind's vote range.
                for (int r = 0; r <= draws; ++r) {
                    if (r == 0) continue; // no draw before the first
                    const bool nextRow = r == draws;
                    const std::vector<int> shown =
                        rig.calculate(kind.table, kill, nextRow ? QString() : trend.issue(r));
                    for (const int part : m.parts) {
                        if (m.byPart[size_t(part)].range != kind.voteRange) continue;
                        for (int n = kind.voteRange.low; n <= kind.voteRange.high; ++n)
                            ASSERT_EQ(nextRow ? m.nextVotes(part, n) : m.votesAt(r, part, n),
                                      shown[size_t(n)])
                                << "row " << r << " number " << n;
                    }
                }

                // The failed kills: per zone, the numbers that a formula the
                // verification counts a miss named there and that came there.
                if (!kill) continue;
                const TestedSets tested = testedColumns(p, rig.history, kind.table);
                Verifier verifier(rig.history, &rig.cache);
                std::vector<std::vector<std::set<int>>> misses(size_t(draws),
                                                               std::vector<std::set<int>>(tested.size()));
                for (const FormulaRecord& f : set) {
                    if (!rig.state.isSelected(kind.table, f.idx)) continue;
                    verifier.verify(f.gongshi, true, tested, VerifyOptions{0}, VerifyExtent::AllDraws);
                    for (int d = 1; d < draws; ++d) {
                        const double before = verifier.values()[size_t(d - 1)];
                        if (verifier.successes()[size_t(d)] || std::isnan(before)) continue;
                        for (size_t s = 0; s < tested.size(); ++s) {
                            const std::optional<int> n = mapValue(tested[s].range, before);
                            for (const int c : tested[s].columns)
                                if (n && rig.history.values(c)[size_t(d)] == *n)
                                    misses[size_t(d)][s].insert(*n);
                        }
                    }
                }
                for (int r = 1; r < draws; ++r) {
                    std::vector<std::set<int>> red(tested.size());
                    for (const int part : m.parts) {
                        const NumberRange& range = m.byPart[size_t(part)].range;
                        for (int n = range.low; n <= range.high; ++n)
                            if (m.failed(r, part, n)) red[size_t(setOf(kind, m, part))].insert(n);
                    }
                    EXPECT_EQ(red, misses[size_t(r)]) << "row " << r;
                }
            }
        }
    }
}

// Hurvat's blue balls 5, 9, 5 and the kill formula "25", which names 9 among
// the blue balls and 25 among the red: the 蓝球 kind's votes lie on the blue
// columns, and where the 红蓝 kind votes in both zones each part's footer
// counts its own columns.
TEST(KillMarks, ABlueBallKillLiesOnTheBlueColumns) {
    const GameProfile& hurvat = hurvatProfile();
    const History history =
        testHistory(hurvat, {{1, 2, 3, 4, 6, 9, 5}, {3, 9, 12, 20, 30, 31, 9}, {2, 5, 8, 9, 25, 33, 5}});
    FormulaCache cache(makeColumnIndex(hurvat.historyColumns()));
    const NumberTrend trend(history, trendParts(hurvat), 0);
    const std::vector<FormulaRecord> set = formulaSet({"25"}, true);
    struct Case {
        const char* table;
        std::vector<int> parts;
    };
    for (const Case& c : {Case{"Gongshi2", {1}}, Case{"Gongshi3", {0, 1}}}) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        const KindSpec& kind = *hurvat.kindOfTable(table);
        const KindVotes past =
            chosenKindVotes(hurvat, history, cache, set, table, true, FormulaState(), 0, 1);
        const KindVotes next =
            chosenKindVotes(hurvat, history, cache, set, table, true, FormulaState(), 2, 2);
        const KillMarks m = killMarks(trend, kind, true, &next, &past);
        EXPECT_EQ(m.parts, c.parts);
        EXPECT_EQ(m.votesAt(1, 1, 9), 1);
        EXPECT_EQ(m.votesAt(1, 1, 25), 0);
        EXPECT_TRUE(m.failed(1, 1, 9)) << "blue 9 came after the kill of 9";
        EXPECT_FALSE(m.failed(2, 1, 9));
        EXPECT_EQ(m.nextVotes(1, 9), 1);
        EXPECT_EQ(m.votedDraws(1, 9), 2);
        EXPECT_EQ(m.cameAnyway(1, 9), 1);
        EXPECT_EQ(m.votedDraws(1, 5), 0);
        if (m.marksPart(0)) {
            // Red 25 came on the third draw, blue 9 on the second: one failed
            // kill in each part, counted apart.
            EXPECT_EQ(m.votesAt(2, 0, 25), 1);
            EXPECT_TRUE(m.failed(2, 0, 25));
            EXPECT_FALSE(m.failed(1, 0, 9)) << "a red 9 is no blue ball";
            EXPECT_EQ(m.cameAnyway(0, 25), 1);
            EXPECT_EQ(m.cameAnyway(0, 9), 0);
            EXPECT_EQ(m.nextVotes(0, 25), 1);
            EXPECT_EQ(m.nextVotes(0, 9), 0);
        }
    }
}

// Keep formulas "4", "7", "7" keep 4 once and 7 twice, as the calculate
// command counts them; before the newest draw nothing is known of 下期.
TEST(KillMarks, KeepVotesCountEveryKeepFormula) {
    const GameProfile& tarvik = tarvikProfile();
    const History history = randomTestHistory(tarvik, 5, 7);
    FormulaCache cache(makeColumnIndex(tarvik.historyColumns()));
    const QString table = QStringLiteral("Gongshi1D");
    const std::vector<FormulaRecord> set = formulaSet({"4", "7", "7"}, false);
    const KindVotes next = chosenKindVotes(tarvik, history, cache, set, table, false, FormulaState(), 4, 4);
    const NumberTrend trend(history, trendParts(tarvik), 0);
    const KillMarks m = killMarks(trend, *tarvik.kindOfTable(table), false, &next, nullptr);
    EXPECT_FALSE(m.kill);
    EXPECT_FALSE(m.replayed);
    EXPECT_EQ(m.parts, std::vector<int>{6});
    EXPECT_EQ(m.nextVotes(6, 4), 1);
    EXPECT_EQ(m.nextVotes(6, 7), 2);
    EXPECT_EQ(m.votesAt(3, 6, 7), 0) << "the past rows were not replayed";
    EXPECT_EQ(m.votedDraws(6, 7), -1);
    const NumberTrend older(randomTestHistory(tarvik, 4, 7), trendParts(tarvik), 0);
    EXPECT_EQ(killMarks(older, *tarvik.kindOfTable(table), false, &next, nullptr).nextVotes(6, 7), 0)
        << "votes cast on another newest draw";
}

// The work looks at its stop flag while it compiles the formulas and
// before it evaluates and tallies each one.
TEST(KillMarks, TheWorkStopsOnItsFlag) {
    const GameProfile& tarvik = tarvikProfile();
    const History history = randomTestHistory(tarvik, 30, 3);
    const QString table = QStringLiteral("Gongshi1D");
    QStringList texts;
    for (int i = 0; i < 50; ++i)
        texts << QStringLiteral("L1A+L2A*%1").arg(i);
    const std::vector<FormulaRecord> set = formulaSet(texts, true);

    std::atomic<bool> stop = true;
    FormulaCache compiled(makeColumnIndex(tarvik.historyColumns()));
    const KindVotes none =
        chosenKindVotes(tarvik, history, compiled, set, table, true, FormulaState(), 0, 28, {}, &stop);
    EXPECT_TRUE(none.stopped);
    EXPECT_EQ(compiled.size(), 0) << "compiled though asked to stop";

    stop = false;
    int lastDone = 0;
    FormulaCache cache(makeColumnIndex(tarvik.historyColumns()));
    const KindVotes some = chosenKindVotes(
        tarvik, history, cache, set, table, true, FormulaState(), 0, 28,
        [&](int done, int voters) {
            EXPECT_EQ(voters, 50);
            lastDone = done;
            if (done == 3) stop = true;
        },
        &stop);
    EXPECT_TRUE(some.stopped);
    EXPECT_EQ(lastDone, 3) << "tallied on after the stop";
}

} // namespace
