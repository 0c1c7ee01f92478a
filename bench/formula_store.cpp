// Storing a full table of found formulas: 32,767 candidates into an emptied
// Gongshi1D. AppendAll times the bare batch append (appended one at a time
// they would count the table before every row, which takes seconds instead
// of milliseconds). StoreFound times what the search's store does with the
// same finds: grouped by table, appended, the table's duplicates removed, all
// in one transaction. Target for the real store: under 0.5 s.
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "platform/database.h"
#include "search/foundStore.h"
#include "search/searchSession.h"
#include "workload.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>

namespace {

const QString kTable = QStringLiteral("Gongshi1D");

std::vector<FormulaRecord> candidates() {
    const GameProfile& p = tarvikProfile();
    std::mt19937 rng(20161018);
    bench::CandidateFormulas texts(bench::searchTerms(p), true);
    std::vector<FormulaRecord> formulas(static_cast<size_t>(kMaxFormulas));
    for (FormulaRecord& f : formulas)
        f.gongshi = f.gongshiCN = texts.next(rng);
    return formulas;
}

void BM_AppendAll(benchmark::State& state) {
    const GameProfile& p = tarvikProfile();
    bench::ProgramFolder folder(p, {});
    const std::vector<FormulaRecord> formulas = candidates();
    FormulaStore store(folder.db(), p);
    for (auto _ : state) {
        state.PauseTiming();
        folder.db().exec(QStringLiteral("DELETE FROM Gongshi1D"));
        state.ResumeTiming();
        if (const Expected<> stored = store.appendAll(kTable, formulas); !stored) {
            state.SkipWithError(qPrintable(stored.error()));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kMaxFormulas);
}
BENCHMARK(BM_AppendAll)->Unit(benchmark::kMillisecond);

// The same formulas as the search's finds, stored replacing the table.
void BM_StoreFound(benchmark::State& state) {
    const GameProfile& p = tarvikProfile();
    bench::ProgramFolder folder(p, {});
    std::vector<FoundFormula> found;
    for (const FormulaRecord& r : candidates())
        found.push_back({r.gongshi, r.gongshiCN, p.kindIndex(kTable), true, {}});
    for (auto _ : state) {
        const Expected<StoredFinds> r = storeFoundFormulas(folder.db(), p, found, true);
        if (!r.has_value()) {
            state.SkipWithError(qPrintable(r.error()));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kMaxFormulas);
}
BENCHMARK(BM_StoreFound)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    bench::TimeKeeper keeper;
    if (!bench::runBenchmarks(argc, argv, keeper)) return 1;
    const double append = keeper.ms("BM_AppendAll");
    if (append >= 0) std::printf("bare append of 32,767:  %.0f ms\n", append);
    bench::Targets targets;
    targets.check("store of 32,767 finds", keeper.ms("BM_StoreFound"), "ms", 500);
    return targets.exitCode();
}
