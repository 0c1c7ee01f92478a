// Importing a formula text file into a full program folder: 3,600 draws and
// 10,000 formulas in every one of Tarvik's tables, then one file of 3,000
// lines, either in the 下期 form spread at random over four tables other than
// the one shown, or in the bracket form in a run per table; in both a tenth
// of the lines repeat an earlier one. Every iteration imports into a fresh
// copy of the same folder. The budget is 200 ms for each file.
#include "app/formulaDb.h"
#include "evaluation/formulaCache.h"
#include "formulas/formulaState.h"
#include "evaluation/formulaImport.h"
#include "formulas/formulaStore.h"
#include "formulas/formulaText.h"
#include "games/registry.h"
#include "platform/database.h"
#include "platform/textfile.h"
#include "workload.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <random>

namespace {

constexpr int kStoredPerTable = 10000;
constexpr int kLines = 3000;
constexpr double kBudgetMs = 200;
const QStringList kTables{"Gongshi7D", "Gongshi6D", "Gongshi5G", "Gongshi3G"};
const ImportStart kStart{"Gongshi1D", "Gongshi1D", true};

const GameProfile& game() {
    return tarvikProfile();
}

// Formula words as the search writes them: two catalogue names and a constant.
QString randomWords(std::mt19937& rng) {
    const GameProfile& p = game();
    std::uniform_int_distribution<int> param(1, p.paramCount());
    std::uniform_int_distribution<int> constant(0, 9);
    int a = 0, b = 0;
    do a = param(rng);
    while (p.paramName[a].isEmpty());
    do b = param(rng);
    while (p.paramName[b].isEmpty());
    return QStringLiteral("%1+%2*2+%3").arg(p.paramName[a], p.paramName[b]).arg(constant(rng));
}

// The folder every iteration starts from, made once.
class Template {
public:
    Template() {
        const GameProfile& p = game();
        std::mt19937 rng(20161018);
        bench::ProgramFolder folder(p, bench::randomDraws(p, bench::kDraws, rng));
        FormulaStore store(folder.db(), p);
        QString error;
        for (const QString& table : p.formulaTables()) {
            std::vector<FormulaRecord> rows(kStoredPerTable);
            for (FormulaRecord& r : rows) {
                r.bolKill = rng() % 2 == 0;
                r.gongshi = r.gongshiCN = randomWords(rng);
            }
            if (const Expected<> stored = store.appendAll(table, rows); !stored)
                bench::fail("cannot fill the formula tables", stored.error());
        }
        m_path = m_dir.filePath(QStringLiteral("formula.mdb"));
        if (!QFile::copy(QDir(folder.path()).filePath(QStringLiteral("formula.mdb")), m_path))
            bench::fail("cannot keep the program folder", m_path);
    }
    QString path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

const Template& full() {
    static const Template t;
    return t;
}

// kLines lines; a tenth repeat an earlier one.
QStringList formulaFile(bool bracketForm) {
    const GameProfile& p = game();
    std::mt19937 rng(bracketForm ? 7 : 11);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> table(0, int(kTables.size()) - 1);
    const int run = kLines / int(kTables.size());
    QStringList lines;
    for (int i = 0; i < kLines; ++i) {
        // In the bracket form a repeat stays within its table's run.
        const int from = bracketForm ? i / run * run : 0;
        if (from < i && percent(rng) < 10) {
            lines << lines[std::uniform_int_distribution<int>(from, i - 1)(rng)];
            continue;
        }
        const int t = bracketForm ? i / run : table(rng);
        const KindSpec* kind = p.kindOfTable(kTables[t]);
        lines << formulaText(p, *kind, percent(rng) < 50, randomWords(rng), bracketForm);
    }
    return lines;
}

void importFile(benchmark::State& state, bool bracketForm) {
    const GameProfile& p = game();
    const QString source = full().path();
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("lines.txt"));
    if (!textfile::writeLines(path, formulaFile(bracketForm))) bench::fail("cannot write", path);
    // Each iteration's folder goes while the clock is stopped.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<FormulaDb> db;
    std::optional<FormulaCache> cache;
    std::optional<FormulaState> held;
    std::optional<Expected<FormulaImport>> r;
    for (auto _ : state) {
        state.PauseTiming();
        r.reset();
        cache.reset();
        held.reset();
        db.reset();
        dir = std::make_unique<QTemporaryDir>();
        if (!QFile::copy(source, dir->filePath(QStringLiteral("formula.mdb"))))
            bench::fail("cannot copy the program folder", dir->path());
        auto opened = FormulaDb::open(dir->path(), p);
        if (!opened) bench::fail("cannot open formula.mdb", opened.error());
        db = std::move(*opened);
        cache.emplace(makeColumnIndex(p.historyColumns()));
        held.emplace();
        state.ResumeTiming();
        r = importFormulaText(db->db(), p, *cache, *held, path, dir->path(), kStart);
        state.PauseTiming();
        if (!*r || (*r)->stored != kLines || !(*r)->rejected.isEmpty()) {
            state.SkipWithError(*r ? "lines were not stored" : qPrintable(r->error()));
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_ImportNextDrawLines(benchmark::State& state) {
    importFile(state, false);
}
BENCHMARK(BM_ImportNextDrawLines)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ImportBracketLines(benchmark::State& state) {
    importFile(state, true);
}
BENCHMARK(BM_ImportBracketLines)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    bench::TimeKeeper keeper;
    if (!bench::runBenchmarks(argc, argv, keeper)) return 1;
    std::printf("\n%d lines imported:\n", kLines);
    bench::Targets targets;
    targets.check("  下期 form", keeper.ms("BM_ImportNextDrawLines"), "ms", kBudgetMs);
    targets.check("  bracket form", keeper.ms("BM_ImportBracketLines"), "ms", kBudgetMs);
    return targets.exitCode();
}
