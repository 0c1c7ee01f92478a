// The history grid's result columns without the window. Workload (fixed
// seed): 3,600 Tarvik draws derived from random digits and 2,000 kill
// formulas of Gongshi1D shaped like search candidates, the whole history,
// weighted; a history grid of 3,601 x 2,008 cells over the in-memory
// history, and a formula grid of 2,001 rows.
//
// - Yansuan with Check1 ticked: every formula verified with its result
//   column, the formula-grid rows written, every column handed to the model.
//   The compile cache is warm, as in the program, which compiles each text
//   once (the verification benchmark times the cold cache).
// - A page change at V = 1501: the layout, YansuanA of formulas 1501 to 2000
//   and the hand-over.
// - Serving a 40 x 30 viewport (text and background of each cell) at eight
//   places spread over the grid, per viewport.
// - The spreadsheet export of the whole grid with every result cell filled,
//   timed once, with the growth of the peak resident memory.
#include "evaluation/formulaCache.h"
#include "evaluation/pagedVerify.h"
#include "evaluation/runDisplay.h"
#include "formulas/formulaGrid.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "history/history.h"
#include "history/historyGrid.h"
#include "model/gameProfile.h"
#include "platform/flexGridModel.h"
#include "results/historyExport.h"
#include "workload.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using bench::kDraws;
constexpr int kFormulas = 2000;
const QString kTable = QStringLiteral("Gongshi1D");
constexpr bool kKill = true;
constexpr VerifyOptions kOptions{0, true, true};
constexpr ResultDisplay kShown{true, false};

using Workload = bench::FormulaWorkload;

// Fixed seed: every run measures the same work. The grid export shows the
// display texts, here the expressions.
const Workload& workload() {
    static const Workload w = [] {
        Workload w = bench::formulaWorkload(20240607, kDraws, kFormulas, kKill);
        for (FormulaRecord& f : w.formulas)
            f.gongshiCN = f.gongshi;
        return w;
    }();
    return w;
}

// The two grids and what the window holds beside them.
struct Grids {
    Grids() : cache(makeColumnIndex(tarvikProfile().historyColumns())) {
        const GameProfile& p = tarvikProfile();
        const Workload& w = workload();
        const HistoryGridLayout layout = historyGridLayout(p, w.history.count(), kFormulas, true);
        history.setRows(layout.rows);
        history.setCols(layout.cols);
        history.setCompactPalette(resultPalette());
        const ColumnRange highlight = highlightedColumns(p, 1, true);
        history.setCellProvider(bench::historyCells(p, w.history, highlight));
        formulas.setRows(kFormulas + 1);
        formulas.setCols(formulagrid::kCols);
        // Compile every text once, as the program's first run does.
        for (const FormulaRecord& f : w.formulas) {
            cache.get(f.gongshi);
            rowIdx.push_back(f.idx);
        }
    }

    void fullRun() {
        const Workload& w = workload();
        EvaluationRun run =
            verifyAll(tarvikProfile(), w.history, cache, w.formulas, kTable, kKill, kOptions, kShown, state);
        writeFormulaRows(formulas, run, rowIdx, kTable, kKill, state);
        showResultColumns(history, run);
    }

    void pageChange(int first) {
        const GameProfile& p = tarvikProfile();
        const Workload& w = workload();
        const int cols = pageColumnCount(p, kFormulas, first);
        const HistoryGridLayout layout =
            historyGridLayout(p, w.history.count(), cols - (p.positions + 1), true);
        history.setRedraw(false);
        applyPageLayout(history, layout);
        EvaluationRun run =
            verifyPage(p, w.history, cache, w.formulas, kTable, kKill, kOptions, first, kShown, state);
        writeFormulaRows(formulas, run, rowIdx, kTable, kKill, state);
        showResultColumns(history, run);
        history.setRedraw(true);
    }

    FlexGridModel history;
    FlexGridModel formulas;
    std::vector<int> rowIdx; // the formula grid lists the formulas in idx order
    FormulaCache cache;
    FormulaState state;
};

Grids& grids() {
    static Grids g;
    return g;
}

void BM_YansuanWithResultColumns(benchmark::State& state) {
    Grids& g = grids();
    for (auto _ : state)
        g.fullRun();
    if (g.history.compactColumnCount() != kFormulas)
        state.SkipWithError("not every result column reached the grid");
    state.counters["MB"] = double(g.history.compactBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_YansuanWithResultColumns)->Unit(benchmark::kMillisecond);

void BM_PageChange1501(benchmark::State& state) {
    Grids& g = grids();
    for (auto _ : state)
        g.pageChange(1501);
    if (g.history.compactColumnCount() != 500 || g.history.cols() != 508)
        state.SkipWithError("the page is not as laid out");
    // Back to the full grid for the benchmarks after this one.
    g.history.setCols(kFormulas + 8);
    g.fullRun();
}
BENCHMARK(BM_PageChange1501)->Unit(benchmark::kMillisecond);

void BM_Viewport40x30(benchmark::State& state) {
    Grids& g = grids();
    const FlexGridModel& m = g.history;
    const int tops[] = {0, 500, 1200, 1800, 2400, 3000, 3400, 3571};
    const int lefts[] = {0, 7, 300, 800, 1200, 1500, 1900, 1968};
    qint64 served = 0;
    for (auto _ : state) {
        for (int place = 0; place < 8; ++place) {
            for (int r = tops[place]; r < tops[place] + 30; ++r)
                for (int c = lefts[place]; c < lefts[place] + 40; ++c) {
                    const QModelIndex i = m.index(r, c);
                    benchmark::DoNotOptimize(m.data(i, Qt::DisplayRole));
                    benchmark::DoNotOptimize(m.data(i, FlexGridModel::BackColorRole));
                    ++served;
                }
        }
    }
    // Per viewport, not per loop of eight.
    state.SetItemsProcessed(served);
    state.counters["viewports"] = benchmark::Counter(double(state.iterations() * 8));
}
BENCHMARK(BM_Viewport40x30)->Unit(benchmark::kMicrosecond);

// Kilobytes of a field of /proc/self/status; -1 where there is none.
long statusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Starts the peak resident size afresh (Linux); false where it cannot.
bool resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

struct ExportFigures {
    double seconds = -1;
    double growthMb = -1;
    bool ok = false;
};

ExportFigures exportOnce() {
    Grids& g = grids();
    g.fullRun();
    const Workload& w = workload();
    const QStringList texts = historyexport::resultColumnTexts(tarvikProfile(), g.history, w.formulas, 1);
    QTemporaryDir dir;
    ExportFigures out;
    const long before = statusKb("VmRSS");
    const bool peakReset = resetPeak();
    const auto start = std::chrono::steady_clock::now();
    const Expected<> written =
        sheet::writeWorkbook(sheet::workbookPath(dir.path(), historyexport::kWorkbookName),
                             historyexport::historySheet(tarvikProfile(), g.history, texts));
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long peak = statusKb("VmHWM");
    if (peakReset && before > 0 && peak > 0) out.growthMb = double(peak - before) / 1024.0;
    out.ok = written.has_value();
    if (!written) std::fprintf(stderr, "export: %s\n", qPrintable(written.error()));
    return out;
}

} // namespace

// --skip_export leaves out the spreadsheet export (it takes seconds).
int main(int argc, char** argv) {
    bool exportToo = true;
    bench::takeOwnArguments(argc, argv, [&exportToo](const QByteArray& arg) {
        if (arg != "--skip_export") return false;
        exportToo = false;
        return true;
    });
    bench::TimeKeeper keeper;
    if (!bench::runBenchmarks(argc, argv, keeper)) return 1;

    // Each figure beside its target; a miss ends with status 1.
    bench::Targets targets;
    targets.check("Yansuan with result columns", keeper.ms("BM_YansuanWithResultColumns"), "ms", 100);
    if (keeper.ms("BM_YansuanWithResultColumns") >= 0)
        targets.check("  result cells", double(grids().history.compactBytes()) / (1024.0 * 1024.0), "MB", 32);
    targets.check("page change at V = 1501", keeper.ms("BM_PageChange1501"), "ms", 30);
    const double viewport = keeper.ms("BM_Viewport40x30");
    targets.check("40 x 30 viewport served", viewport < 0 ? -1 : viewport / 8, "ms", 1);
    if (exportToo) {
        const ExportFigures e = exportOnce();
        if (!e.ok) return 1;
        targets.check("spreadsheet export", e.seconds, "s", 15);
        if (e.growthMb < 0)
            targets.fail("  its memory growth (not measured)");
        else
            targets.check("  its memory growth", e.growthMb, "MB", 64);
    }
    return targets.exitCode();
}
