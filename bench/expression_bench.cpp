// The expression engine on the verification's hot path: 2,000 formulas shaped
// like search candidates over 3,600 draws of ~125 columns. The budget for all
// of them on the widest vector unit is 30 ms, leaving room for the
// statistics; the other units and the compilation are shown beside it.
// Exit status 1 when the budget is missed.
#include "evaluation/formulaCache.h"
#include "evaluation/vectorUnit.h"
#include "evaluation/expression.h"
#include "workload.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>
#include <utility>

namespace {

using bench::kDraws;
constexpr int kFormulas = 2000;

struct Workload {
    QStringList names;
    std::vector<std::vector<int>> columns;
    QStringList formulas;
};

// Fixed seed: every run measures the same work.
const Workload& workload() {
    static const Workload w = [] {
        Workload w;
        std::mt19937 rng(20240521);
        for (int pos = 1; pos <= 7; ++pos)
            for (char letter = 'A'; letter <= 'R' && w.names.size() < 125; ++letter)
                w.names << QStringLiteral("L%1%2").arg(pos).arg(QChar(letter));
        for (int c = 0; c < w.names.size(); ++c) {
            std::uniform_int_distribution<int> value(0, c % 5 == 0 ? 45 : 9);
            std::vector<int> column(kDraws);
            for (int& v : column)
                v = value(rng);
            w.columns.push_back(std::move(column));
        }
        bench::CandidateFormulas candidates(w.names, true);
        for (int f = 0; f < kFormulas; ++f)
            w.formulas << candidates.next(rng);
        return w;
    }();
    return w;
}

// Argument: the vector unit (0 none, 1 SSE2, 2 AVX2); -1 the widest, as
// evaluateFormula runs.
void BM_EvaluateAll(benchmark::State& state) {
    const Workload& w = workload();
    const auto unit = VectorUnit(state.range(0));
    FormulaCache cache(makeColumnIndex(w.names));
    std::vector<const CompiledFormula*> compiled;
    for (const QString& text : w.formulas) {
        compiled.push_back(&cache.get(text));
        if (!compiled.back()->isValid()) state.SkipWithError("a benchmark formula does not compile");
    }
    const ColumnData data(w.columns);
    std::vector<double> out;
    for (auto _ : state) {
        double sum = 0;
        for (const CompiledFormula* f : compiled) {
            if (state.range(0) < 0)
                evaluateFormula(*f, data, 0, kDraws - 1, out);
            else
                evaluateFormulaOn(unit, *f, data, 0, kDraws - 1, out);
            sum += out.back();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kFormulas * kDraws);
}
// A vector unit this processor lacks is left out rather than run to an
// error: an error is a benchmark gone wrong.
BENCHMARK(BM_EvaluateAll)
    ->Apply([](benchmark::internal::Benchmark* b) {
        b->Arg(-1);
        for (const VectorUnit unit : {VectorUnit::None, VectorUnit::Sse2, VectorUnit::Avx2})
            if (isAvailable(unit)) b->Arg(int(unit));
    })
    ->Unit(benchmark::kMillisecond);

void BM_CompileAll(benchmark::State& state) {
    const Workload& w = workload();
    const ColumnIndex columns = makeColumnIndex(w.names);
    for (auto _ : state) {
        FormulaCache cache(columns);
        for (const QString& text : w.formulas)
            benchmark::DoNotOptimize(&cache.get(text));
    }
    state.SetItemsProcessed(state.iterations() * kFormulas);
}
BENCHMARK(BM_CompileAll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    bench::TimeKeeper keeper;
    if (!bench::runBenchmarks(argc, argv, keeper)) return 1;
    std::printf("\n%d formulas over %d draws, one thread:\n", kFormulas, kDraws);
    bench::Targets targets;
    targets.check("  evaluation, widest vector unit", keeper.ms("BM_EvaluateAll/-1"), "ms", 30);
    for (const auto& [name, what] : {std::pair{"BM_EvaluateAll/0", "one draw at a time"},
                                     std::pair{"BM_EvaluateAll/1", "SSE2"}, std::pair{"BM_EvaluateAll/2", "AVX2"},
                                     std::pair{"BM_CompileAll", "compilation"}})
        if (keeper.ms(name) >= 0) std::printf("  %-42s %9.2f ms\n", what, keeper.ms(name));
    return targets.exitCode();
}
