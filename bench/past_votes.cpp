// The per-issue vote list without its windows or database: a fixed-seed
// Tarvik or Varnel history of 3,600 draws and 1,000 chosen formulas of eight catalogue
// terms and a constant, replayed in the kill and in the keep mode (compile,
// evaluation, tallies, rankings and the four recorded arrays). Target: under
// one second per run on one core; Varnel's past-results list over its votes
// under 100 ms; exit status 1 when a figure misses. Each run checks that
// every formula was evaluated once over the history, not once per draw.
#include "evaluation/formulaCache.h"
#include "formulas/formulaState.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "history/history.h"
#include "platform/flexGridModel.h"
#include "results/pastList.h"
#include "results/pastVotes.h"
#include "support/formulaSet.h"
#include "workload.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

namespace {

using bench::kDraws;
constexpr int kFormulas = 1000;
using Profile = const GameProfile& (*)();

struct Workload {
    History history;
    QStringList texts;
    RankingList errarr;
};

// A fixed-seed workload per game: its history, the formula texts and the
// rows of Errarr, one per number the game tallies.
const Workload& workload(const GameProfile& p) {
    static std::map<QString, std::unique_ptr<Workload>> workloads;
    std::unique_ptr<Workload>& w = workloads[p.id];
    if (!w) {
        std::mt19937 rng(20240611);
        w = std::make_unique<Workload>(Workload{bench::randomHistory(p, kDraws, rng), {}, {}});
        bench::CandidateFormulas candidates(bench::searchTerms(p), false);
        for (int f = 0; f < kFormulas; ++f)
            w->texts << candidates.next(rng);
        for (int n = p.tallyRange().low; n <= p.tallyRange().high; ++n)
            w->errarr.push_back({n, 0, 0, 0});
    }
    return *w;
}

PastVoteRun replayOnce(const GameProfile& p, const Workload& w, const std::vector<FormulaRecord>& set,
                       bool kill) {
    const FormulaState state; // every formula chosen
    FormulaCache cache(makeColumnIndex(p.historyColumns()));
    return replayPastVotes(p, w.history, cache, set, p.kinds.front().table, kill, state, w.errarr);
}

void replay(benchmark::State& st, const GameProfile& p, bool kill) {
    const Workload& w = workload(p);
    const std::vector<FormulaRecord> set = formulaSet(w.texts, kill);
    for (auto _ : st) {
        const PastVoteRun run = replayOnce(p, w, set, kill);
        if (run.votes.count() != kDraws || run.evaluations != kFormulas) {
            st.SkipWithError("the replay did not evaluate each formula once over every draw");
            break;
        }
        benchmark::DoNotOptimize(run.votes.ranks.back().front().count);
    }
    st.counters["draws"] = kDraws;
    st.counters["formulas"] = kFormulas;
}

void BM_PastVotesKill(benchmark::State& st, Profile game) {
    replay(st, game(), true);
}
void BM_PastVotesKeep(benchmark::State& st, Profile game) {
    replay(st, game(), false);
}

// The past-results list over one kill replay's votes, laid out in a grid
// model as the window shows it.
void BM_PastList(benchmark::State& st, Profile game) {
    const GameProfile& p = game();
    const Workload& w = workload(p);
    const PastVoteRun run = replayOnce(p, w, formulaSet(w.texts, true), true);
    FlexGridModel grid;
    for (auto _ : st) {
        auto list = std::make_shared<const PastList>(run.votes, p, 1, true);
        showPastList(grid, list);
        benchmark::DoNotOptimize(grid.cell(kDraws - 1, list->cols() - 1));
    }
    if (grid.rows() != kDraws) st.SkipWithError("unexpected list");
    st.counters["rows"] = grid.rows();
    st.counters["columns"] = grid.cols();
}

} // namespace

BENCHMARK_CAPTURE(BM_PastVotesKill, tarvik, &tarvikProfile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PastVotesKeep, tarvik, &tarvikProfile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PastVotesKill, varnel, &varnelProfile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PastVotesKeep, varnel, &varnelProfile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PastList, varnel, &varnelProfile)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    bench::TimeKeeper keeper;
    if (!bench::runBenchmarks(argc, argv, keeper)) return 1;
    std::printf("\n%d draws, %d chosen formulas, one core:\n", kDraws, kFormulas);
    bench::Targets targets;
    for (const char* run : {"BM_PastVotesKill/tarvik", "BM_PastVotesKeep/tarvik", "BM_PastVotesKill/varnel",
                            "BM_PastVotesKeep/varnel"})
        targets.check((std::string("  ") + run).c_str(), keeper.ms(run), "ms", 1000);
    targets.check("  BM_PastList/varnel", keeper.ms("BM_PastList/varnel"), "ms", 100);
    return targets.exitCode();
}
