// The main window's refresh without its widgets, for Tarvik and Varnel:
// 3,600 draws read from formula.mdb into the in-memory history plus the history grid's model laid
// out for 2,000 formula columns, and one typed draw on that history (checks,
// derivation, append, reload). Each should stay under 50 ms; exit status 1
// when one does not.
#include "games/registry.h"
#include "history/history.h"
#include "history/derive.h"
#include "history/entry.h"
#include "history/historyGrid.h"
#include "history/issue.h"
#include "platform/flexGridModel.h"
#include "platform/database.h"
#include "workload.h"

#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <random>

namespace {

using bench::kDraws;
constexpr int kFormulaColumns = 2000;

using Profile = const GameProfile& (*)();

// A program folder per game whose formula.mdb holds kDraws draws; fixed seed,
// so every run measures the same work.
bench::ProgramFolder& program(const GameProfile& p) {
    static std::map<QString, std::unique_ptr<bench::ProgramFolder>> folders;
    std::unique_ptr<bench::ProgramFolder>& folder = folders[p.id];
    if (!folder) {
        std::mt19937 rng(20161018);
        folder = std::make_unique<bench::ProgramFolder>(p, bench::randomDraws(p, kDraws, rng));
    }
    return *folder;
}

// Reload plus the grid layout as AddHaoma does it with Check1 ticked.
void BM_LoadAndLayOut(benchmark::State& state, Profile game) {
    const GameProfile& p = game();
    db::Database& db = program(p).db();
    FlexGridModel model;
    History history(p);
    const ColumnRange highlight = highlightedColumns(p, 1, true);
    for (auto _ : state) {
        history = History::load(db, p).value();
        const HistoryGridLayout layout = historyGridLayout(p, history.count(), kFormulaColumns, true);
        model.setRedraw(false);
        applyHistoryGridLayout(model, layout);
        model.setCellProvider(bench::historyCells(p, history, highlight));
        model.setRedraw(true);
        model.refresh();
        benchmark::DoNotOptimize(model.cell(history.count(), 7));
    }
    if (history.count() != kDraws || model.cols() != kFormulaColumns + p.positions + 1 ||
        model.storedCellCount() != 0)
        state.SkipWithError("unexpected history or grid");
    state.counters["draws"] = history.count();
    state.counters["columns"] = history.columnNames().size();
}
BENCHMARK_CAPTURE(BM_LoadAndLayOut, tarvik, &tarvikProfile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadAndLayOut, varnel, &varnelProfile)->Unit(benchmark::kMillisecond);

// One draw typed on the full history; the appended row is removed untimed.
void BM_TypedDraw(benchmark::State& state, Profile game) {
    const GameProfile& p = game();
    db::Database& db = program(p).db();
    History history = History::load(db, p).value();
    const QString issue = nextIssue(history, p);
    std::vector<int> numbers{1, 2, 3, 4, 5, 6, 7};
    numbers.resize(size_t(p.positions));
    QStringList boxes;
    for (int n : numbers)
        boxes << QStringLiteral("%1").arg(n, p.procedures.entry.boxChars, 10, QLatin1Char('0'));
    db::Statement remove = db.prepare(QStringLiteral("DELETE FROM Lishi WHERE strQQH = ?"));
    for (auto _ : state) {
        if (const auto problem = checkTypedDraw(p, issue, QStringLiteral("2030-01-02"), boxes, history)) {
            state.SkipWithError(qPrintable(problem->message));
            break;
        }
        std::vector<int> prev = history.lastDraw();
        const std::vector<int> values = p.procedures.deriveDraw(p, numbers, prev, issue, {2030, 1, 2}, std::nullopt);
        if (const Expected<> stored = appendDraws(db, p, {StoredDraw{issue, values}}); !stored) {
            state.SkipWithError(qPrintable(stored.error()));
            break;
        }
        const History after = History::load(db, p).value();
        benchmark::DoNotOptimize(after.count());

        state.PauseTiming();
        if (after.count() != kDraws + 1) state.SkipWithError("the draw was not stored");
        remove.bind(1, issue);
        remove.exec();
        remove.reset();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_TypedDraw, tarvik, &tarvikProfile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TypedDraw, varnel, &varnelProfile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TypedDraw, glimon, &glimonProfile)->Unit(benchmark::kMillisecond);


} // namespace

int main(int argc, char** argv) {
    bench::TimeKeeper keeper;
    if (!bench::runBenchmarks(argc, argv, keeper)) return 1;
    std::printf("\n%d draws, %d formula columns:\n", kDraws, kFormulaColumns);
    bench::Targets targets;
    for (const char* game : {"tarvik", "varnel"})
        targets.check(qPrintable(QStringLiteral("  reload and lay out, %1").arg(QLatin1String(game))),
                      keeper.ms(std::string("BM_LoadAndLayOut/") + game), "ms", 50);
    for (const char* game : {"tarvik", "varnel", "glimon"})
        targets.check(qPrintable(QStringLiteral("  one typed draw, %1").arg(QLatin1String(game))),
                      keeper.ms(std::string("BM_TypedDraw/") + game), "ms", 50);
    return targets.exitCode();
}
