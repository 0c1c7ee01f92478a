// Storing a full table of found formulas: 32,767 candidates into an emptied
// Gongshi1D in one batch. Appended one at a time they count the table before
// every row, which takes seconds instead of milliseconds.
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "platform/database.h"
#include "workload.h"

#include <benchmark/benchmark.h>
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
        QString error;
        if (!store.appendAll(kTable, formulas, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kMaxFormulas);
}
BENCHMARK(BM_AppendAll)->Unit(benchmark::kMillisecond);

} // namespace
