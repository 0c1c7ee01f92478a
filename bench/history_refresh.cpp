// The main window's refresh without its widgets: 3,600 Tarvik draws read from
// formula.mdb into the in-memory history plus the history grid's model laid
// out for 2,000 formula columns, and one typed draw on that history (checks,
// derivation, append, reload). Each should stay well under 50 ms.
#include "common/FormulaDb.h"
#include "history/History.h"
#include "history/derive.h"
#include "history/entry.h"
#include "history/historyGrid.h"
#include "platform/FlexGridModel.h"
#include "platform/database.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

constexpr int kDraws = 3600;
constexpr int kFormulaColumns = 2000;

// A program folder whose formula.mdb holds kDraws draws of ten years; fixed
// seed, so every run measures the same work.
class Program {
public:
    Program() {
        const GameProfile& p = tarvikProfile();
        QString message;
        if (m_dir.isValid()) m_db = FormulaDb::open(m_dir.path(), p, &message);
        if (!m_db) {
            std::fprintf(stderr, "cannot open formula.mdb: %s\n", qPrintable(message));
            std::exit(1);
        }
        std::mt19937 rng(20161018);
        std::uniform_int_distribution<int> digit(0, 9);
        std::vector<int> prev(size_t(p.positions), 0);
        std::vector<StoredDraw> draws;
        QDate date(2006, 1, 1);
        for (int n = 0; n < kDraws; ++n) {
            const QString issue =
                QStringLiteral("%1%2").arg(2006 + n / 358).arg(n % 358 + 1, 3, 10, QLatin1Char('0'));
            std::vector<int> digits(size_t(p.positions));
            for (int& d : digits)
                d = digit(rng);
            draws.push_back(
                {issue, computeDrawColumns(p, digits, prev, issue, {date.year(), date.month(), date.day()})});
            date = date.addDays(1);
        }
        QString error;
        if (!appendDraws(m_db->db(), p, draws, &error)) {
            std::fprintf(stderr, "cannot store the draws: %s\n", qPrintable(error));
            std::exit(1);
        }
    }

    db::Database& db() { return m_db->db(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FormulaDb> m_db;
};

Program& program() {
    static Program p;
    return p;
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
        model.clearStyles();
        model.setRows(layout.rows);
        model.setCols(layout.cols);
        for (int c = 0; c < layout.cols; ++c)
            model.setColWidthTwips(c, layout.widths[size_t(c)]);
        model.setCellProvider([&p, &history, highlight](int row, int col) {
            const HistoryGridCell cell = historyGridCell(p, history, highlight, row, col);
            FlexGridModel::CellValue v;
            v.text = cell.text;
            v.foreColor = cell.foreColor;
            v.bold = cell.bold;
            return v;
        });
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
