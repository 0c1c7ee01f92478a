// The main window's refresh without its widgets: 3,600 Tarvik draws read from
// formula.mdb into the in-memory history plus the history grid's model laid
// out for 2,000 formula columns, and one typed draw on that history (checks,
// derivation, append, reload). Each should stay well under 50 ms.
#include "games/registry.h"
#include "history/History.h"
#include "history/derive.h"
#include "history/entry.h"
#include "history/historyGrid.h"
#include "platform/FlexGridModel.h"
#include "platform/database.h"
#include "workload.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

using bench::kDraws;
constexpr int kFormulaColumns = 2000;

// A program folder whose formula.mdb holds kDraws draws of ten years; fixed
// seed, so every run measures the same work.
bench::ProgramFolder& program() {
    static bench::ProgramFolder folder(tarvikProfile(), [] {
        std::mt19937 rng(20161018);
        return bench::randomDraws(tarvikProfile(), kDraws, rng);
    }());
    return folder;
}

// Reload plus the grid layout as AddHaoma does it with Check1 ticked.
void BM_LoadAndLayOut(benchmark::State& state) {
    const GameProfile& p = tarvikProfile();
    db::Database& db = program().db();
    FlexGridModel model;
    History history(p);
    const ColumnRange highlight = highlightedColumns(p, 1, true);
    for (auto _ : state) {
        history = History::load(db, p);
        const HistoryGridLayout layout = historyGridLayout(p, history.count(), kFormulaColumns, true);
        model.setRedraw(false);
        applyHistoryGridLayout(model, layout);
        model.setCellProvider(bench::historyCells(p, history, highlight));
        model.setRedraw(true);
        model.refresh();
        benchmark::DoNotOptimize(model.cell(history.count(), 7));
    }
    if (history.count() != kDraws || model.cols() != kFormulaColumns + 8 || model.storedCellCount() != 0)
        state.SkipWithError("unexpected history or grid");
    state.counters["draws"] = history.count();
}
BENCHMARK(BM_LoadAndLayOut)->Unit(benchmark::kMillisecond);

// One draw typed on the full history of `folder`; the appended row is
// removed untimed.
void typedDraw(benchmark::State& state, const GameProfile& p, bench::ProgramFolder& folder,
               const QString& issue, const std::vector<int>& numbers) {
    db::Database& db = folder.db();
    History history = History::load(db, p);
    QStringList boxes;
    for (const int n : numbers)
        boxes << QStringLiteral("%1").arg(n, p.procedures.entry.boxChars, 10, QLatin1Char('0'));
    db::Statement remove = db.prepare(QStringLiteral("DELETE FROM Lishi WHERE strQQH = ?"));
    for (auto _ : state) {
        if (checkTypedDraw(p, issue, QStringLiteral("2017-01-02"), boxes, history)) {
            state.SkipWithError("the draw was refused");
            break;
        }
        std::vector<int> prev = history.lastDraw();
        const std::vector<int> values =
            p.procedures.deriveDraw(p, numbers, prev, issue, {2017, 1, 2}, std::nullopt);
        QString error;
        if (!appendDraws(db, p, {StoredDraw{issue, values}}, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        const History after = History::load(db, p);
        benchmark::DoNotOptimize(after.count());

        state.PauseTiming();
        if (after.count() != kDraws + 1) state.SkipWithError("the draw was not stored");
        remove.bind(1, issue);
        remove.exec();
        remove.reset();
        state.ResumeTiming();
    }
}

void BM_TypedDraw(benchmark::State& state) {
    typedDraw(state, tarvikProfile(), program(), QStringLiteral("2017001"), {1, 2, 3, 4, 5, 6, 7});
}
BENCHMARK(BM_TypedDraw)->Unit(benchmark::kMillisecond);

void BM_TypedDrawGlimon(benchmark::State& state) {
    static bench::ProgramFolder folder(glimonProfile(), [] {
        std::mt19937 rng(20161019);
        return bench::randomDraws(glimonProfile(), kDraws, rng);
    }());
    typedDraw(state, glimonProfile(), folder, QStringLiteral("2030001"), {2, 3, 5, 7, 11});
}
BENCHMARK(BM_TypedDrawGlimon)->Unit(benchmark::kMillisecond);

} // namespace
