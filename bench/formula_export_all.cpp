// The all-kinds export of Tarvik: 2,000 formulas spread over the thirteen
// formula tables, each verified over 3,600 draws for its final run of hits
// and its 计算值, and the file written in code page 936 to a temporary
// program folder. The budget is 100 ms.
#include "common/FormulaDb.h"
#include "evaluation/FormulaCache.h"
#include "evaluation/verify.h"
#include "formulas/FormulaStore.h"
#include "formulas/formulaExport.h"
#include "history/History.h"
#include "history/derive.h"
#include "history/entry.h"
#include "platform/database.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

constexpr int kDraws = 3600;
constexpr int kFormulas = 2000;

// A program folder with kDraws draws and kFormulas kill formulas; fixed seed,
// so every run measures the same work.
class Program {
public:
    Program() {
        const GameProfile& p = tarvikProfile();
        QString message;
        if (m_dir.isValid()) m_db = FormulaDb::open(m_dir.path(), p, &message);
        if (!m_db) fail(message);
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
        if (!appendDraws(m_db->db(), p, draws, &error)) fail(error);

        // Formulas over the catalogue as the search writes them.
        const QStringList tables = p.formulaTables();
        std::uniform_int_distribution<int> param(1, p.paramCount());
        std::uniform_int_distribution<int> constant(0, 9);
        FormulaStore store(m_db->db(), p);
        db::Transaction tx(m_db->db());
        for (int f = 0; f < kFormulas; ++f) {
            const int a = param(rng);
            const int b = param(rng);
            const int c = constant(rng);
            FormulaRecord r;
            r.gongshi = QStringLiteral("%1+%2*2+%3").arg(p.paramCode[a], p.paramCode[b]).arg(c);
            r.gongshiCN =
                QStringLiteral("[第七位直选杀]%1+%2*2+%3").arg(p.paramName[a], p.paramName[b]).arg(c);
            if (store.append(tables[f % tables.size()], r, &error) == 0) fail(error);
        }
        if (!tx.commit()) fail(tx.error());
    }

    FormulaDb& formulaDb() { return *m_db; }
    QString folder() const { return m_dir.path(); }

private:
    [[noreturn]] static void fail(const QString& why) {
        std::fprintf(stderr, "cannot set up the program folder: %s\n", qPrintable(why));
        std::exit(1);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<FormulaDb> m_db;
};

Program& program() {
    static Program p;
    return p;
}

void BM_ExportAllKinds(benchmark::State& state) {
    const GameProfile& p = tarvikProfile();
    Program& prog = program();
    const History history = History::load(prog.formulaDb().db(), p);
    FormulaCache cache(makeColumnIndex(p.historyColumns()));
    const VerifyOptions wholeHistory{0, true, true};
    FormulaState held; // every formula chosen: each one's 计算值 is worked out too
    for (auto _ : state) {
        const formulaexport::ExportResult r =
            formulaexport::exportAllKinds(prog.formulaDb().db(), p, history, cache, held, prog.folder(),
                                          QStringLiteral("2016124"), true, wholeHistory);
        if (!r.ok || r.count != kFormulas) {
            state.SkipWithError(r.ok ? "formulas missing from the file" : qPrintable(r.error));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kFormulas);
}
BENCHMARK(BM_ExportAllKinds)->Unit(benchmark::kMillisecond);

} // namespace
