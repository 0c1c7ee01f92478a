// The per-issue vote list without its windows or database: a fixed-seed
// Tarvik history of 3,600 draws and 1,000 chosen formulas of eight catalogue
// terms and a constant, replayed in the kill and in the keep mode (compile,
// evaluation, tallies, rankings and the four recorded arrays). Target: under
// one second per run on one core. Each run checks that every formula was
// evaluated once over the history, not once per draw.
#include "evaluation/FormulaCache.h"
#include "evaluation/FormulaState.h"
#include "formulas/FormulaStore.h"
#include "games/registry.h"
#include "history/History.h"
#include "results/pastVotes.h"
#include "workload.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using bench::kDraws;
constexpr int kFormulas = 1000;
const QString kTable = QStringLiteral("Gongshi1D");

struct Workload {
    History history;
    QStringList texts;
    RankingList errarr;
};

const Workload& workload() {
    static const Workload w = [] {
        const GameProfile& p = tarvikProfile();
        std::mt19937 rng(20240611);
        Workload w{bench::randomHistory(p, kDraws, rng), {}, {}};
        bench::CandidateFormulas candidates(bench::searchTerms(p), false);
        for (int f = 0; f < kFormulas; ++f)
            w.texts << candidates.next(rng);
        for (int n = 0; n <= 9; ++n)
            w.errarr.push_back({n, 0, 0, 0});
        return w;
    }();
    return w;
}

void replay(benchmark::State& st, bool kill) {
    const Workload& w = workload();
    std::vector<FormulaRecord> set;
    for (const QString& t : w.texts) {
        FormulaRecord f;
        f.bolKill = kill;
        f.gongshi = t;
        f.idx = int(set.size()) + 1;
        set.push_back(f);
    }
    const FormulaState state; // every formula chosen
    for (auto _ : st) {
        FormulaCache cache(makeColumnIndex(tarvikProfile().historyColumns()));
        const PastVoteRun run =
            replayPastVotes(tarvikProfile(), w.history, cache, set, kTable, kill, state, w.errarr);
        if (run.votes.count() != kDraws || run.evaluations != kFormulas) {
            st.SkipWithError("the replay did not evaluate each formula once over every draw");
            break;
        }
        benchmark::DoNotOptimize(run.votes.ranks.back().front().count);
    }
    st.counters["draws"] = kDraws;
    st.counters["formulas"] = kFormulas;
}

void BM_PastVotesKill(benchmark::State& st) {
    replay(st, true);
}
void BM_PastVotesKeep(benchmark::State& st) {
    replay(st, false);
}

} // namespace

BENCHMARK(BM_PastVotesKill)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PastVotesKeep)->Unit(benchmark::kMillisecond)->UseRealTime();
