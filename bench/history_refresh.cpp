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

// One draw typed on the full history; the appended row is removed untimed.
void BM_TypedDraw(benchmark::State& state) {
    const GameProfile& p = tarvikProfile();
    db::Database& db = program().db();
    History history = History::load(db, p);
    const QString issue = QStringLiteral("2017001");
    const QStringList boxes{"1", "2", "3", "4", "5", "6", "7"};
    db::Statement remove = db.prepare(QStringLiteral("DELETE FROM Lishi WHERE strQQH = ?"));
    for (auto _ : state) {
        if (checkTypedDraw(p, issue, QStringLiteral("2017-01-02"), boxes, history)) {
            state.SkipWithError("the draw was refused");
            break;
        }
        std::vector<int> prev = history.lastDraw();
        const std::vector<int> values =
            computeDrawColumns(p, {1, 2, 3, 4, 5, 6, 7}, prev, issue, {2017, 1, 2});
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
BENCHMARK(BM_TypedDraw)->Unit(benchmark::kMillisecond);

} // namespace
