// The all-kinds exports of Tarvik and Glimon and the all-zone export of
// Varnel: 2,000 formulas spread over the game's formula tables, each verified
// over 3,600 draws for its final run of hits and, where the game sets it, its
// 计算值, and the file written in code page 936 to a temporary program
// folder. The budget is 100 ms each; exit status 1 when one misses it.
#include "evaluation/exportVerify.h"
#include "evaluation/formulaCache.h"
#include "evaluation/verify.h"
#include "formulas/formulaExport.h"
#include "formulas/formulaStore.h"
#include "formulas/formulaText.h"
#include "games/registry.h"
#include "platform/database.h"
#include "platform/textfile.h"
#include "workload.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <random>

namespace {

using bench::kDraws;
constexpr int kFormulas = 2000;

// A program folder with kDraws draws and kFormulas kill formulas; fixed seed,
// so every run measures the same work.
class Program {
public:
    explicit Program(const GameProfile& p) {
        std::mt19937 rng(20161018);
        m_folder = std::make_unique<bench::ProgramFolder>(p, bench::randomDraws(p, kDraws, rng));

        // Formulas over the catalogue as the search writes them.
        std::uniform_int_distribution<int> param(1, p.paramCount());
        std::uniform_int_distribution<int> constant(0, 9);
        FormulaStore store(m_folder->db(), p);
        db::Transaction tx(m_folder->db());
        QString error;
        for (int f = 0; f < kFormulas; ++f) {
            const int a = param(rng);
            const int b = param(rng);
            const int c = constant(rng);
            FormulaRecord r;
            r.gongshi = QStringLiteral("%1+%2*2+%3").arg(p.paramCode[a], p.paramCode[b]).arg(c);
            const KindSpec& kind = p.kinds[size_t(f) % p.kinds.size()];
            r.gongshiCN = formulaText(
                p, kind, true, QStringLiteral("%1+%2*2+%3").arg(p.paramName[a], p.paramName[b]).arg(c));
            if (const Expected<int> stored = store.append(kind.table, r); !stored)
                bench::fail("cannot set up the program folder", stored.error());
        }
        if (!tx.commit()) bench::fail("cannot set up the program folder", tx.error());
    }

    FormulaDb& formulaDb() { return m_folder->formulaDb(); }
    QString folder() const { return m_folder->path(); }

private:
    std::unique_ptr<bench::ProgramFolder> m_folder;
};

Program& program(const GameProfile& p) {
    static std::map<QString, std::unique_ptr<Program>> programs;
    std::unique_ptr<Program>& prog = programs[p.id];
    if (!prog) prog = std::make_unique<Program>(p);
    return *prog;
}

void exportAll(benchmark::State& state, const GameProfile& p) {
    Program& prog = program(p);
    const History history = History::load(prog.formulaDb().db(), p).value();
    FormulaCache cache(makeColumnIndex(p.historyColumns()));
    const VerifyOptions wholeHistory{0, true, true};
    FormulaState held; // every formula chosen: each one's 计算值 is worked out where the game sets it
    Expected<QString> r;
    for (auto _ : state) {
        r = formulaexport::exportAllKinds(prog.formulaDb().db(), p, history, cache, held, prog.folder(),
                                          QStringLiteral("2016124"), true, wholeHistory);
        if (!r) {
            state.SkipWithError(qPrintable(r.error()));
            break;
        }
    }
    // Every formula has its line in the file.
    if (r) {
        const QStringList lines = textfile::readLines(*r).value_or(QStringList());
        const auto written = std::count_if(lines.begin(), lines.end(), [](const QString& line) {
            return line.contains(QStringLiteral("连准："));
        });
        if (written != kFormulas) state.SkipWithError("formulas missing from the file");
    }
    state.SetItemsProcessed(state.iterations() * kFormulas);
}
void BM_ExportAllKinds(benchmark::State& state) {
    exportAll(state, tarvikProfile());
}
BENCHMARK(BM_ExportAllKinds)->Unit(benchmark::kMillisecond);

void BM_ExportAllZones(benchmark::State& state) {
    exportAll(state, varnelProfile());
}
BENCHMARK(BM_ExportAllZones)->Unit(benchmark::kMillisecond);

void BM_ExportAllGlimonKinds(benchmark::State& state) {
    exportAll(state, glimonProfile());
}
BENCHMARK(BM_ExportAllGlimonKinds)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    bench::TimeKeeper keeper;
    if (!bench::runBenchmarks(argc, argv, keeper)) return 1;
    std::printf("\n%d formulas over %d draws, final runs and 计算值, file written:\n", kFormulas, kDraws);
    bench::Targets targets;
    targets.check("  Tarvik, every kind", keeper.ms("BM_ExportAllKinds"), "ms", 100);
    targets.check("  Varnel, every zone", keeper.ms("BM_ExportAllZones"), "ms", 100);
    targets.check("  Glimon, every kind", keeper.ms("BM_ExportAllGlimonKinds"), "ms", 100);
    return targets.exitCode();
}
