// Verification of a kind's formulas, ours against the database way of doing
// it. Workload (fixed seed): 3,600 Tarvik draws derived from random digits,
// 2,000 formulas shaped like search candidates, Gongshi3G, kill, the whole
// history, weighted.
//
// Ours: the in-memory history to every formula's statistics and 计算值 with
// a cold compile cache, no write-back.
//
// Baseline: a file database in a temporary folder, one transaction; per
// formula "UPDATE Lishi SET canshu=<formula>", a walk writing PreCanshu, the
// GSCS reset, the kind's success UPDATE and a walk counting the statistics.
// The fixed statements are prepared once. It is slow, so it is timed on its
// first kBaselineFormulas formulas and scaled to all of them.
//
// Zone: the same formulas over a two-zone kind of 35 and 12 numbers (five
// front balls 1..35 in L1A..L5A, two back balls 1..12 in L6A, L7A, both
// zones tested), which takes the widest masks and two tested sets.
//
// Before timing, both ways verify every formula and must agree on HitWeight,
// TotalWeight and the four runs; a difference ends the program with status 1.
// The check takes a minute or two; --check_formulas=N shortens it.
#include "evaluation/FormulaCache.h"
#include "evaluation/verify.h"
#include "formulas/FormulaStore.h"
#include "games/registry.h"
#include "history/History.h"
#include "platform/database.h"
#include "platform/vbmath.h"
#include "workload.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

using bench::kDraws;
constexpr int kFormulas = 2000;
constexpr int kBaselineFormulas = 50;
const QString kTable = QStringLiteral("Gongshi3G");
constexpr bool kKill = true;
constexpr VerifyOptions kOptions{0, true, true};

using Workload = bench::FormulaWorkload;

// Fixed seed: every run measures the same work.
const Workload& workload() {
    static const Workload w = bench::formulaWorkload(20240607, kDraws, kFormulas, kKill);
    return w;
}

// What both ways must agree on.
struct Outcome {
    qint64 hitWeight = 0;
    qint64 totalWeight = 0;
    int maxMissRun = 0, maxHitRun = 0, lastMissRun = 0, lastHitRun = 0;
    bool operator==(const Outcome&) const = default;
};

// Glimon's fifth group kind (positions 1 to 5 of 1..15) on a history and
// formulas of its own.
const QString kGlimonTable = QStringLiteral("Gongshi5G");

const Workload& glimonWorkload() {
    static const Workload w = bench::formulaWorkload(20240609, kDraws, kFormulas, kKill, glimonProfile());
    return w;
}

std::vector<Outcome> ours(const Workload& w, const ColumnIndex& columns,
                          const GameProfile& p = tarvikProfile(), const QString& table = kTable) {
    FormulaCache cache(columns);
    FormulaState state;
    const std::vector<VerifyRunRow> rows =
        verifyTable(p, w.history, cache, w.formulas, table, kKill, kOptions, state);
    std::vector<Outcome> out;
    for (const VerifyRunRow& r : rows) {
        const FormulaStats& s = r.result.stats;
        out.push_back(
            {s.hitWeight, r.result.totalWeight, s.maxMissRun, s.maxHitRun, s.lastMissRun, s.lastHitRun});
    }
    return out;
}

// The engine's Mod: operands rounded half to even, the remainder keeping the
// dividend's sign, NULL where it has no value.
void vbmod(sqlite3_context* context, int, sqlite3_value** args) {
    if (sqlite3_value_type(args[0]) == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const std::optional<double> r = vb::mod(sqlite3_value_double(args[0]), sqlite3_value_double(args[1]));
    if (r && std::isfinite(*r))
        sqlite3_result_double(context, *r);
    else
        sqlite3_result_null(context);
}

// "(code Mod k)" as SQL; the workload's only use of Mod.
QString sqlOf(const QString& formula) {
    static const QRegularExpression mod(QStringLiteral(R"(\((\w+) Mod (\d+)\))"));
    QString sql = formula;
    return sql.replace(mod, QStringLiteral(R"(vbmod(\1,\2))"));
}

// The database way: the work columns live in the history table; `success`
// marks the draws where a kill prediction (PreCanshu) hits no tested number.
class Baseline {
public:
    Baseline(const GameProfile& p, const Workload& w, const QString& success) {
        QString error;
        if (m_dir.isValid())
            m_db = db::Database::open(m_dir.filePath(QStringLiteral("formula.mdb")),
                                      db::OpenMode::ReadWriteCreate, &error);
        if (!m_db || !m_db->createFunction("vbmod", 2, vbmod)) fail(m_db ? m_db->lastError() : error);
        const QStringList columns = p.historyColumns();
        QStringList ddl{QStringLiteral("strQQH TEXT NOT NULL")};
        for (const QString& c : columns)
            ddl << c + QStringLiteral(" INTEGER");
        ddl << QStringLiteral("canshu REAL") << QStringLiteral("PreCanshu INTEGER")
            << QStringLiteral("GSCS INTEGER");
        if (!m_db->exec(
                QStringLiteral("CREATE TABLE Lishi (%1); CREATE UNIQUE INDEX strQQH ON Lishi (strQQH)")
                    .arg(ddl.join(QStringLiteral(", "))),
                &error))
            fail(error);
        {
            db::Transaction tx(*m_db);
            QStringList marks(columns.size() + 1, QStringLiteral("?"));
            db::Statement insert =
                m_db->prepare(QStringLiteral("INSERT INTO Lishi (strQQH, %1) VALUES (%2)")
                                  .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
            for (int d = 0; d < w.history.count(); ++d) {
                insert.bind(1, w.history.issues().at(d));
                for (int c = 0; c < columns.size(); ++c)
                    insert.bind(c + 2, w.history.values(c)[size_t(d)]);
                if (!insert.exec()) fail(insert.error());
                insert.reset();
            }
            if (!tx.commit()) fail(tx.error());
        }
        m_walk = prepare(QStringLiteral("SELECT rowid, canshu FROM Lishi ORDER BY strQQH"));
        m_setPrediction = prepare(QStringLiteral("UPDATE Lishi SET PreCanshu = ? WHERE rowid = ?"));
        m_reset = prepare(QStringLiteral("UPDATE Lishi SET GSCS = 0"));
        m_success = prepare(QStringLiteral("UPDATE Lishi SET GSCS = 1 WHERE ") + success);
        m_flags = prepare(QStringLiteral("SELECT GSCS FROM Lishi ORDER BY strQQH"));
        m_newest = prepare(QStringLiteral("SELECT canshu FROM Lishi ORDER BY strQQH DESC LIMIT 1"));
    }

    // The first `count` formulas, in one transaction.
    std::vector<Outcome> run(const std::vector<FormulaRecord>& formulas, size_t count) {
        std::vector<Outcome> out;
        db::Transaction tx(*m_db);
        for (size_t f = 0; f < count && f < formulas.size(); ++f)
            out.push_back(verify(formulas[f].gongshi));
        tx.rollback();
        return out;
    }

private:
    [[noreturn]] static void fail(const QString& why) { bench::fail("baseline", why); }

    db::Statement prepare(const QString& sql) {
        db::Statement s = m_db->prepare(sql);
        if (!s.ok()) fail(s.error());
        return s;
    }

    Outcome verify(const QString& formula) {
        db::Statement value = m_db->prepare(QStringLiteral("UPDATE Lishi SET canshu=") + sqlOf(formula));
        if (!value.exec()) fail(value.error() + QStringLiteral(" in ") + formula);

        // The prediction walk: each draw from the second gets the previous
        // draw's value rounded half to even, empty beyond 32 bits.
        m_rows.clear();
        while (m_walk.step())
            m_rows.push_back({m_walk.int64(0), m_walk.isNull(1), m_walk.real(1)});
        for (size_t d = 1; d < m_rows.size(); ++d) {
            const Row& prev = m_rows[d - 1];
            const double r = std::nearbyint(prev.canshu);
            if (prev.empty || !std::isfinite(r) || r > 2147483647.0 || r < -2147483648.0)
                m_setPrediction.bind(1, nullptr);
            else
                m_setPrediction.bind(1, qint64(r));
            m_setPrediction.bind(2, m_rows[d].rowid);
            if (!m_setPrediction.exec()) fail(m_setPrediction.error());
            m_setPrediction.reset();
        }
        if (!m_reset.exec() || !m_success.exec()) fail(m_db->lastError());

        // The statistics walk over draws 2..N (the whole history), weights i * i.
        Outcome o;
        int curHit = 0, curMiss = 0;
        qint64 i = 0;
        bool first = true;
        while (m_flags.step()) {
            if (first) {
                first = false;
                continue;
            }
            ++i;
            const qint64 weight = i * i;
            o.totalWeight += weight;
            if (m_flags.int64(0) != 0) {
                curMiss = 0;
                o.hitWeight += weight;
                o.maxHitRun = std::max(o.maxHitRun, ++curHit);
            } else {
                curHit = 0;
                o.maxMissRun = std::max(o.maxMissRun, ++curMiss);
            }
        }
        o.lastHitRun = curHit;
        o.lastMissRun = curMiss;
        // The 计算值 reads the newest draw's value.
        if (m_newest.step()) benchmark::DoNotOptimize(m_newest.real(0));
        m_newest.reset();
        return o;
    }

    struct Row {
        qint64 rowid;
        bool empty;
        double canshu;
    };

    QTemporaryDir m_dir;
    std::unique_ptr<db::Database> m_db;
    db::Statement m_walk, m_setPrediction, m_reset, m_success, m_flags, m_newest;
    std::vector<Row> m_rows;
};

// Gongshi3G tests L5A to L7A; % keeps the dividend's sign as Mod does.
Baseline& baseline() {
    static Baseline b(tarvikProfile(), workload(),
                      QStringLiteral("((PreCanshu % 10) <> L5A) AND ((PreCanshu % 10) <> L6A) AND "
                                     "((PreCanshu % 10) <> L7A)"));
    return b;
}

// Gongshi5G tests L1A to L5A, a value naming ((r - 1) Mod 15) + 1.
Baseline& glimonBaseline() {
    static Baseline b(glimonProfile(), glimonWorkload(),
                      QStringLiteral("(((PreCanshu - 1) % 15) + 1) NOT IN (L1A, L2A, L3A, L4A, L5A)"));
    return b;
}

void BM_Ours(benchmark::State& state) {
    const Workload& w = workload();
    const ColumnIndex columns = makeColumnIndex(w.history.columnNames());
    for (auto _ : state)
        benchmark::DoNotOptimize(ours(w, columns));
    state.SetLabel("2000 formulas, cold compile cache");
}
BENCHMARK(BM_Ours)->Unit(benchmark::kMillisecond);

// A Tarvik-shaped profile whose one kind tests both zones of a 35+12 draw,
// and the workload's history with balls in place of the drawn digits.
const GameProfile& zoneProfile() {
    static const GameProfile p = [] {
        GameProfile z = tarvikProfile();
        KindSpec kind;
        kind.table = QStringLiteral("Gongshi3");
        kind.tested = {{{1, 2, 3, 4, 5}, {1, 35}}, {{6, 7}, {1, 12}}};
        kind.voteRange = {1, 35};
        z.kinds = {kind};
        return z;
    }();
    return p;
}

const History& zoneHistory() {
    static const History h = [] {
        const History& digits = workload().history;
        std::mt19937 rng(20240608);
        std::uniform_int_distribution<int> front(1, 35), back(1, 12);
        History zone(zoneProfile());
        std::vector<int> values(size_t(digits.columnNames().size()));
        for (int d = 0; d < digits.count(); ++d) {
            for (int c = 0; c < int(values.size()); ++c)
                values[size_t(c)] = digits.values(c)[size_t(d)];
            for (int p = 1; p <= 7; ++p)
                values[size_t(digits.column(QStringLiteral("L%1A").arg(p)))] = p <= 5 ? front(rng) : back(rng);
            zone.append(digits.issues()[d], values);
        }
        return zone;
    }();
    return h;
}

void BM_OursZone(benchmark::State& state) {
    const Workload& w = workload();
    const History& history = zoneHistory();
    const ColumnIndex columns = makeColumnIndex(history.columnNames());
    for (auto _ : state) {
        FormulaCache cache(columns);
        FormulaState st;
        benchmark::DoNotOptimize(
            verifyTable(zoneProfile(), history, cache, w.formulas, QStringLiteral("Gongshi3"), kKill, kOptions, st));
    }
    state.SetLabel("2000 formulas, 35+12 zones, cold compile cache");
}
BENCHMARK(BM_OursZone)->Unit(benchmark::kMillisecond);

void BM_OursGlimon(benchmark::State& state) {
    const Workload& w = glimonWorkload();
    const ColumnIndex columns = makeColumnIndex(w.history.columnNames());
    for (auto _ : state) {
        FormulaCache cache(columns);
        FormulaState st;
        benchmark::DoNotOptimize(
            verifyTable(glimonProfile(), w.history, cache, w.formulas, kGlimonTable, kKill, kOptions, st));
    }
    state.SetLabel("2000 formulas, five positions of 1..15, cold compile cache");
}
BENCHMARK(BM_OursGlimon)->Unit(benchmark::kMillisecond);

void BM_Baseline(benchmark::State& state) {
    const Workload& w = workload();
    Baseline& b = baseline();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.run(w.formulas, kBaselineFormulas));
    state.SetLabel("first 50 of 2000 formulas");
}
BENCHMARK(BM_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BaselineGlimon(benchmark::State& state) {
    const Workload& w = glimonWorkload();
    Baseline& b = glimonBaseline();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.run(w.formulas, kBaselineFormulas));
    state.SetLabel("first 50 of 2000 formulas, Glimon");
}
BENCHMARK(BM_BaselineGlimon)->Unit(benchmark::kMillisecond)->Iterations(3);

// Both ways over the first `count` formulas; the first difference fails the run.
bool agree(size_t count, const GameProfile& p, const QString& table, const Workload& w, Baseline& base) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<Outcome> a = ours(w, makeColumnIndex(w.history.columnNames()), p, table);
    a.resize(std::min(a.size(), count));
    const std::vector<Outcome> b = base.run(w.formulas, count);
    if (a.size() != b.size()) {
        std::fprintf(stderr, "check: %zu formulas verified by ours, %zu by the baseline\n", a.size(),
                     b.size());
        return false;
    }
    for (size_t f = 0; f < a.size(); ++f) {
        if (a[f] == b[f]) continue;
        std::fprintf(stderr,
                     "check: formula %zu (%s) differs\n"
                     "  ours:     hit %lld / total %lld, runs %d %d %d %d\n"
                     "  baseline: hit %lld / total %lld, runs %d %d %d %d\n",
                     f + 1, qPrintable(w.formulas[f].gongshi), (long long)a[f].hitWeight,
                     (long long)a[f].totalWeight, a[f].maxMissRun, a[f].maxHitRun, a[f].lastMissRun,
                     a[f].lastHitRun, (long long)b[f].hitWeight, (long long)b[f].totalWeight, b[f].maxMissRun,
                     b[f].maxHitRun, b[f].lastMissRun, b[f].lastHitRun);
        return false;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("check: ours and the baseline agree on %s%zu formulas of %s (%.1f s)\n",
                a.size() == w.formulas.size() ? "all " : "the first ", a.size(), qPrintable(p.id), seconds);
    return true;
}

} // namespace

// --check_formulas=N limits the check to the first N formulas (default: all).
int main(int argc, char** argv) {
    size_t checked = kFormulas;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--check_formulas="))
            checked = size_t(std::max(0, arg.mid(17).toInt()));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!agree(checked, tarvikProfile(), kTable, workload(), baseline())) return 1;
    if (!agree(checked, glimonProfile(), kGlimonTable, glimonWorkload(), glimonBaseline())) return 1;
    bench::TimeKeeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    benchmark::Shutdown();
    const double glimonMs = keeper.ms("BM_OursGlimon");
    const double glimonSubsetMs = keeper.ms("BM_BaselineGlimon");
    if (glimonMs > 0 && glimonSubsetMs > 0)
        std::printf("glimon:   %.2f ms for %d formulas over %d draws, 1..15 (target < 50 ms); ratio %.0f "
                    "(target >= 100)\n",
                    glimonMs, kFormulas, kDraws, glimonSubsetMs * kFormulas / kBaselineFormulas / glimonMs);
    const double oursMs = keeper.ms("BM_Ours");
    const double subsetMs = keeper.ms("BM_Baseline");
    if (oursMs <= 0 || subsetMs <= 0) return 0; // filtered out
    const double baselineMs = subsetMs * kFormulas / kBaselineFormulas;
    std::printf("ours:     %.2f ms for %d formulas over %d draws (target < 50 ms)\n", oursMs, kFormulas,
                kDraws);
    std::printf("baseline: %.0f ms for %d formulas (timed on %d, %.2f ms each, scaled)\n", baselineMs,
                kFormulas, kBaselineFormulas, subsetMs / kBaselineFormulas);
    std::printf("ratio:    %.0f (target >= 100)\n", baselineMs / oursMs);
    if (const double zoneMs = keeper.ms("BM_OursZone"); zoneMs > 0)
        std::printf("zone:     %.2f ms for %d formulas over %d draws, 35+12 numbers (target < 50 ms)\n", zoneMs,
                    kFormulas, kDraws);
    return 0;
}
