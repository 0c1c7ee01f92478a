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
// Zone: 3,600 Varnel draws (random balls, every column derived as the entry
// derives it) and 2,000 candidates over Varnel's codes, Gongshi3 (both
// zones, the widest masks and two tested sets), kill, whole history,
// weighted. Its baseline presets GSCS = TRUE, clears it where the prediction
// mapped over 35 is a front ball or mapped over 12 a back ball, and where
// there is no prediction.
//
// Glimon: 3,600 draws of five numbers of 1..15 and 2,000 candidates over
// its codes, Gongshi5G (positions 1 to 5), kill, whole history, weighted.
//
// Every figure but the baselines' is the median of kRepetitions repetitions,
// so one noisy repetition does not turn a verdict.
//
// Before timing, both ways verify every formula and must agree on HitWeight,
// TotalWeight and the four runs; a difference ends the program with status 1.
// The check takes a minute or two; --check_formulas=N shortens it.
#include "evaluation/chanceBaseline.h"
#include "evaluation/expression.h"
#include "evaluation/formulaCache.h"
#include "evaluation/pagedVerify.h"
#include "evaluation/parallelRuns.h"
#include "evaluation/verify.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "history/history.h"
#include "platform/database.h"
#include "platform/vbmath.h"
#include "workload.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <thread>

namespace {

using bench::kDraws;
constexpr int kFormulas = 2000;
constexpr int kBaselineFormulas = 50;
const QString kTable = QStringLiteral("Gongshi3G");
constexpr bool kKill = true;
constexpr int kRepetitions = 5;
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

std::vector<Outcome> outcomes(const std::vector<EvaluatedFormula>& rows) {
    std::vector<Outcome> out;
    for (const EvaluatedFormula& r : rows) {
        const FormulaStats& s = r.result.stats;
        out.push_back(
            {s.hitWeight, r.result.totalWeight, s.maxMissRun, s.maxHitRun, s.lastMissRun, s.lastHitRun});
    }
    return out;
}

// One thread: the figures set against the evaluation alone and the database.
std::vector<EvaluatedFormula> ours(const Workload& w, FormulaCache& cache) {
    FormulaState state;
    return verifyTable(tarvikProfile(), w.history, cache, w.formulas, kTable, kKill, kOptions, state, 1);
}

std::vector<EvaluatedFormula> ours(const Workload& w, const ColumnIndex& columns) {
    FormulaCache cache(columns);
    return ours(w, cache);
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

// The database way: the work columns live in the history table.
class Baseline {
public:
    // `reset` presets GSCS for every draw, `success` then sets the kind's
    // flags, in that order.
    Baseline(const GameProfile& p, const History& history, const QString& reset, const QStringList& success) {
        auto opened = m_dir.isValid() ? db::Database::open(m_dir.filePath(QStringLiteral("formula.mdb")),
                                                           db::OpenMode::ReadWriteCreate)
                                      : failure(QStringLiteral("no temporary folder"));
        if (!opened) fail(opened.error());
        m_db = std::move(*opened);
        if (!m_db->createFunction("vbmod", 2, vbmod)) fail(m_db->lastError());
        const QStringList columns = p.historyColumns();
        QStringList ddl{QStringLiteral("strQQH TEXT NOT NULL")};
        for (const QString& c : columns)
            ddl << c + QStringLiteral(" INTEGER");
        ddl << QStringLiteral("canshu REAL") << QStringLiteral("PreCanshu INTEGER")
            << QStringLiteral("GSCS INTEGER");
        if (const Expected<> made = m_db->exec(
                QStringLiteral("CREATE TABLE Lishi (%1); CREATE UNIQUE INDEX strQQH ON Lishi (strQQH)")
                    .arg(ddl.join(QStringLiteral(", "))));
            !made)
            fail(made.error());
        {
            db::Transaction tx(*m_db);
            QStringList marks(columns.size() + 1, QStringLiteral("?"));
            db::Statement insert =
                m_db->prepare(QStringLiteral("INSERT INTO Lishi (strQQH, %1) VALUES (%2)")
                                  .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
            for (int d = 0; d < history.count(); ++d) {
                insert.bind(1, history.issues().at(d));
                for (int c = 0; c < columns.size(); ++c)
                    insert.bind(c + 2, history.values(c)[size_t(d)]);
                if (!insert.exec()) fail(insert.error());
                insert.reset();
            }
            if (!tx.commit()) fail(tx.error());
        }
        m_walk = prepare(QStringLiteral("SELECT rowid, canshu FROM Lishi ORDER BY strQQH"));
        m_setPrediction = prepare(QStringLiteral("UPDATE Lishi SET PreCanshu = ? WHERE rowid = ?"));
        m_reset = prepare(reset);
        for (const QString& sql : success)
            m_success.push_back(prepare(sql));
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
        if (!m_reset.exec()) fail(m_db->lastError());
        for (db::Statement& statement : m_success)
            if (!statement.exec()) fail(m_db->lastError());

        // The statistics walk over draws 2..N (the whole history), weights i * i.
        Outcome o;
        bench::RunCount runs;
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
            const bool hit = m_flags.int64(0) != 0;
            if (hit) o.hitWeight += weight;
            runs.add(hit);
        }
        o.maxHitRun = runs.maxHit;
        o.maxMissRun = runs.maxMiss;
        o.lastHitRun = runs.lastHit;
        o.lastMissRun = runs.lastMiss;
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
    db::Statement m_walk, m_setPrediction, m_reset, m_flags, m_newest;
    std::vector<db::Statement> m_success;
    std::vector<Row> m_rows;
};

Baseline& baseline() {
    // Gongshi3G tests L5A to L7A; % keeps the dividend's sign as Mod does.
    static Baseline b(tarvikProfile(), workload().history, QStringLiteral("UPDATE Lishi SET GSCS = 0"),
                      {QStringLiteral("UPDATE Lishi SET GSCS = 1 WHERE ((PreCanshu % 10) <> L5A) AND "
                                      "((PreCanshu % 10) <> L6A) AND ((PreCanshu % 10) <> L7A)")});
    return b;
}

void BM_Ours(benchmark::State& state) {
    const Workload& w = workload();
    const ColumnIndex columns = makeColumnIndex(w.history.columnNames());
    for (auto _ : state)
        benchmark::DoNotOptimize(ours(w, columns));
    state.SetLabel("2000 formulas, cold compile cache");
}
BENCHMARK(BM_Ours)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

// Varnel draws of random balls, each zone's distinct, every column derived
// after the draw before as the entry does; issues and dates as randomDraws.
History varnelHistory(int count, std::mt19937& rng) {
    const GameProfile& p = varnelProfile();
    History history(p);
    std::vector<int> prev(size_t(p.positions), 0);
    QDate date(2006, 1, 1);
    auto pick = [&rng](int n, int top) {
        std::vector<int> all(static_cast<size_t>(top));
        std::iota(all.begin(), all.end(), 1);
        std::shuffle(all.begin(), all.end(), rng);
        all.resize(size_t(n));
        std::sort(all.begin(), all.end());
        return all;
    };
    for (int n = 0; n < count; ++n) {
        const QString issue =
            QStringLiteral("%1%2").arg(2006 + n / 154).arg(n % 154 + 1, 3, 10, QLatin1Char('0'));
        std::vector<int> balls = pick(5, 35);
        const std::vector<int> back = pick(2, 12);
        balls.insert(balls.end(), back.begin(), back.end());
        history.append(issue, p.procedures.deriveDraw(p, balls, prev, issue,
                                                      {date.year(), date.month(), date.day()}, std::nullopt));
        date = date.addDays(1);
    }
    return history;
}

const Workload& zoneWorkload() {
    static const Workload w = [] {
        std::mt19937 rng(20240608);
        Workload z{varnelHistory(kDraws, rng), {}};
        bench::CandidateFormulas candidates(bench::searchTerms(varnelProfile()), true);
        for (int f = 0; f < kFormulas; ++f)
            z.formulas.push_back({kKill, candidates.next(rng), QString(), f + 1});
        return z;
    }();
    return w;
}

const QString kZoneTable = QStringLiteral("Gongshi3");

VerifyOptions zoneOptions() {
    VerifyOptions o = kOptions;
    o.firstDrawInWindow = varnelProfile().windowTakesFirstDraw;
    return o;
}

std::vector<EvaluatedFormula> oursZone(FormulaCache& cache) {
    FormulaState state;
    return verifyTable(varnelProfile(), zoneWorkload().history, cache, zoneWorkload().formulas, kZoneTable,
                       kKill, zoneOptions(), state, 1);
}

std::vector<EvaluatedFormula> oursZone() {
    FormulaCache cache(makeColumnIndex(zoneWorkload().history.columnNames()));
    return oursZone(cache);
}

Baseline& zoneBaseline() {
    static Baseline b = [] {
        QStringList success;
        for (int i = 1; i <= 7; ++i)
            success << QStringLiteral("UPDATE Lishi SET GSCS = 0 WHERE (((PreCanshu - 1) % %1) + 1) = L%2A")
                           .arg(i <= 5 ? 35 : 12)
                           .arg(i);
        success << QStringLiteral("UPDATE Lishi SET GSCS = 0 WHERE PreCanshu IS NULL");
        return Baseline(varnelProfile(), zoneWorkload().history, QStringLiteral("UPDATE Lishi SET GSCS = 1"),
                        success);
    }();
    return b;
}

// Glimon's fifth group kind (positions 1 to 5 of 1..15) on a history and
// formulas of its own; its baseline clears nothing, sets GSCS where the
// prediction mapped over 15 is none of the five numbers.
const QString kGlimonTable = QStringLiteral("Gongshi5G");

const Workload& glimonWorkload() {
    static const Workload w = bench::formulaWorkload(20240609, kDraws, kFormulas, kKill, glimonProfile());
    return w;
}

std::vector<EvaluatedFormula> oursGlimon(FormulaCache& cache) {
    const Workload& w = glimonWorkload();
    FormulaState state;
    VerifyOptions o = kOptions;
    o.firstDrawInWindow = glimonProfile().windowTakesFirstDraw;
    return verifyTable(glimonProfile(), w.history, cache, w.formulas, kGlimonTable, kKill, o, state, 1);
}

std::vector<EvaluatedFormula> oursGlimon() {
    FormulaCache cache(makeColumnIndex(glimonWorkload().history.columnNames()));
    return oursGlimon(cache);
}

Baseline& glimonBaseline() {
    static Baseline b(glimonProfile(), glimonWorkload().history, QStringLiteral("UPDATE Lishi SET GSCS = 0"),
                      {QStringLiteral("UPDATE Lishi SET GSCS = 1 WHERE (((PreCanshu - 1) % 15) + 1) NOT IN "
                                      "(L1A, L2A, L3A, L4A, L5A)")});
    return b;
}

void BM_OursGlimon(benchmark::State& state) {
    glimonWorkload();
    for (auto _ : state)
        benchmark::DoNotOptimize(oursGlimon());
    state.SetLabel("2000 Glimon formulas, five positions of 1..15, cold compile cache");
}
BENCHMARK(BM_OursGlimon)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

void BM_OursZone(benchmark::State& state) {
    zoneWorkload();
    for (auto _ : state)
        benchmark::DoNotOptimize(oursZone());
    state.SetLabel("2000 Varnel formulas, 35+12 zones, cold compile cache");
}
BENCHMARK(BM_OursZone)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

// The same run with the compiled formulas held, as after the first
// verification, against the evaluation alone of those formulas over the
// draws the run reads (the whole history), both on one thread. The
// evaluation writes into the kind of buffer the verifier keeps its values
// in, so that the two sides store alike and the ratio does not hang on
// where the heap put either buffer.
void timeWarm(benchmark::State& state, const Workload& w,
              std::vector<EvaluatedFormula> (*run)(FormulaCache&)) {
    FormulaCache cache(makeColumnIndex(w.history.columnNames()));
    run(cache);
    for (auto _ : state)
        benchmark::DoNotOptimize(run(cache));
    state.SetLabel("2000 formulas, compiled formulas held");
}

void timeEvaluation(benchmark::State& state, const Workload& w) {
    FormulaCache cache(makeColumnIndex(w.history.columnNames()));
    std::vector<const CompiledFormula*> compiled;
    for (const FormulaRecord& f : w.formulas)
        compiled.push_back(&cache.get(f.gongshi));
    const ColumnData data = columnDataOf(w.history);
    FormulaValues out;
    for (auto _ : state) {
        double sum = 0;
        for (const CompiledFormula* f : compiled) {
            evaluateFormula(*f, data, 0, w.history.count() - 1, out);
            sum += out.back();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetLabel("2000 formulas evaluated on every draw, no verification");
}

// Each workload timed with its compiled formulas held and by its evaluation
// alone, under the names main() reads.
void registerWarmAndEvaluation() {
    using Run = std::vector<EvaluatedFormula> (*)(FormulaCache&);
    const struct {
        const char* warm;
        const char* evaluation;
        const Workload& (*workload)();
        Run run;
    } timed[] = {
        {"BM_OursWarm", "BM_Evaluation", workload, [](FormulaCache& c) { return ours(workload(), c); }},
        {"BM_OursZoneWarm", "BM_EvaluationZone", zoneWorkload, [](FormulaCache& c) { return oursZone(c); }},
        {"BM_OursGlimonWarm", "BM_EvaluationGlimon", glimonWorkload,
         [](FormulaCache& c) { return oursGlimon(c); }},
    };
    for (const auto& t : timed) {
        benchmark::RegisterBenchmark(t.warm,
                                     [t](benchmark::State& state) { timeWarm(state, t.workload(), t.run); })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(kRepetitions);
        benchmark::RegisterBenchmark(t.evaluation,
                                     [t](benchmark::State& state) { timeEvaluation(state, t.workload()); })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(kRepetitions);
    }
}

// One run of the full table (below), in ms.
double fullTableMs(int lookback, int threads, bool chance);

// A full table as the search fills it: 32,767 formulas over 3,000 draws,
// Gongshi3G, kill, weighted, with a cold compile cache as on the first
// verification after start-up. Arguments: the look-back (0: the whole
// history), the threads (0: one per core) and whether the kind's baseline is
// worked out beside the formulas (the grid's 基准, 超基准 and Z值; 0 leaves
// it out, as the verification did before them).
constexpr int kFullTable = 32767;
constexpr int kFullDraws = 3000;
constexpr int kPairs = 15;

const Workload& fullTable() {
    static const Workload w = bench::formulaWorkload(20240610, kFullDraws, kFullTable, kKill);
    return w;
}

double fullTableMs(int lookback, int threads, bool chance) {
    const Workload& w = fullTable();
    VerifyOptions o = kOptions;
    o.lookbackPeriods = lookback;
    EvaluationOptions run;
    run.threads = threads;
    run.chance = chance;
    FormulaCache cache(makeColumnIndex(w.history.columnNames()));
    FormulaState formulaState;
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(
        evaluateFormulas(tarvikProfile(), w.history, cache, w.formulas, kTable, kKill, o, run, formulaState));
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_FullTable(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(fullTableMs(int(state.range(0)), int(state.range(1)), state.range(2) != 0) /
                               1000);
    state.SetLabel(state.range(1) == 0 ? "all cores" : "one thread");
}
BENCHMARK(BM_FullTable)
    ->Args({0, 0, 1})
    ->Args({300, 0, 1})
    ->Args({0, 1, 1})
    ->Args({300, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseManualTime()
    ->Repetitions(kRepetitions);

void timeBaseline(benchmark::State& state, const Workload& w, Baseline& b) {
    for (auto _ : state)
        benchmark::DoNotOptimize(b.run(w.formulas, kBaselineFormulas));
    state.SetLabel("first 50 of 2000 formulas");
}

void BM_Baseline(benchmark::State& state) {
    timeBaseline(state, workload(), baseline());
}
BENCHMARK(BM_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BaselineZone(benchmark::State& state) {
    timeBaseline(state, zoneWorkload(), zoneBaseline());
}
BENCHMARK(BM_BaselineZone)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BaselineGlimon(benchmark::State& state) {
    timeBaseline(state, glimonWorkload(), glimonBaseline());
}
BENCHMARK(BM_BaselineGlimon)->Unit(benchmark::kMillisecond)->Iterations(3);

// Both ways over the first `count` formulas; the first difference fails the run.
bool agree(const char* name, const Workload& w, const std::vector<EvaluatedFormula>& oursAll, Baseline& base,
           size_t count) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<Outcome> a = outcomes(oursAll);
    a.resize(std::min(a.size(), count));
    const std::vector<Outcome> b = base.run(w.formulas, count);
    if (a.size() != b.size()) {
        std::fprintf(stderr, "check %s: %zu formulas verified by ours, %zu by the baseline\n", name, a.size(),
                     b.size());
        return false;
    }
    for (size_t f = 0; f < a.size(); ++f) {
        if (a[f] == b[f]) continue;
        std::fprintf(stderr,
                     "check %s: formula %zu (%s) differs\n"
                     "  ours:     hit %lld / total %lld, runs %d %d %d %d\n"
                     "  baseline: hit %lld / total %lld, runs %d %d %d %d\n",
                     name, f + 1, qPrintable(w.formulas[f].gongshi), (long long)a[f].hitWeight,
                     (long long)a[f].totalWeight, a[f].maxMissRun, a[f].maxHitRun, a[f].lastMissRun,
                     a[f].lastHitRun, (long long)b[f].hitWeight, (long long)b[f].totalWeight, b[f].maxMissRun,
                     b[f].maxHitRun, b[f].lastMissRun, b[f].lastHitRun);
        return false;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("check %s: ours and the baseline agree on %s%zu formulas (%.1f s)\n", name,
                a.size() == w.formulas.size() ? "all " : "the first ", a.size(), seconds);
    return true;
}

} // namespace

// --check_formulas=N limits the check to the first N formulas (default: all).
int main(int argc, char** argv) {
    size_t checked = kFormulas;
    bench::takeOwnArguments(argc, argv, [&checked](const QByteArray& arg) {
        if (!arg.startsWith("--check_formulas=")) return false;
        checked = size_t(std::max(0, arg.mid(17).toInt()));
        return true;
    });
    {
        const Workload& w = workload();
        if (!agree("digits", w, ours(w, makeColumnIndex(w.history.columnNames())), baseline(), checked))
            return 1;
        if (!agree("zone", zoneWorkload(), oursZone(), zoneBaseline(), checked)) return 1;
        if (!agree("glimon", glimonWorkload(), oursGlimon(), glimonBaseline(), checked)) return 1;
    }
    registerWarmAndEvaluation();
    bench::TimeKeeper keeper;
    if (!bench::runBenchmarks(argc, argv, keeper)) return 1;
    // Each figure beside its target; a miss ends with status 1.
    bench::Targets targets;
    auto ratio = [&targets](const char* what, double verification, double evaluation) {
        if (verification <= 0 || evaluation <= 0) return;
        std::printf("%-44s %9.2f ms verification, %.2f ms evaluation\n", what, verification, evaluation);
        targets.check("    ratio", verification / evaluation, "", 1.6, bench::Targets::Bound::AtMost);
    };
    const struct {
        const char* name;
        const char* ours;
        const char* warm;
        const char* evaluation;
        const char* baseline;
    } cases[] = {
        {"digits (Tarvik Gongshi3G)", "BM_Ours", "BM_OursWarm", "BM_Evaluation", "BM_Baseline"},
        {"zone (Varnel Gongshi3)", "BM_OursZone", "BM_OursZoneWarm", "BM_EvaluationZone", "BM_BaselineZone"},
        {"Glimon (Gongshi5G)", "BM_OursGlimon", "BM_OursGlimonWarm", "BM_EvaluationGlimon",
         "BM_BaselineGlimon"},
    };
    std::printf("\n%d formulas over %d draws, one thread:\n", kFormulas, kDraws);
    for (const auto& c : cases) {
        std::printf("%s\n", c.name);
        const double oursMs = keeper.ms(c.ours);
        targets.check("  verification, cold compile cache", oursMs, "ms", 50);
        ratio("  compiled formulas held:", keeper.ms(c.warm), keeper.ms(c.evaluation));
        const double subsetMs = keeper.ms(c.baseline);
        if (oursMs > 0 && subsetMs > 0) {
            const double baselineMs = subsetMs * kFormulas / kBaselineFormulas;
            std::printf("  baseline: %.0f ms (timed on %d formulas, scaled)\n", baselineMs,
                        kBaselineFormulas);
            targets.check("  faster than the baseline", baselineMs / oursMs, "x", 100,
                          bench::Targets::Bound::AtLeast);
        }
    }
    std::printf("\nfull table, %d formulas over %d draws, cold compile cache, %d cores:\n", kFullTable,
                kFullDraws, usableCores());
    targets.check("  whole history, all cores", keeper.ms("BM_FullTable/0/0/1"), "ms", 400);
    targets.check("  look-back 300, all cores", keeper.ms("BM_FullTable/300/0/1"), "ms", 150);
    // What the chance columns cost: the same run with and without the
    // kind's baseline beside it, in pairs run one after the other (each in
    // turn first), so that the load of a shared machine weighs on both
    // alike; the figure sets the medians of both side by side.
    std::printf("\n  with and without 基准/超基准/Z值 (medians of %d or more pairs):\n", kPairs);
    const struct {
        const char* what;
        int lookback, threads;
    } chance[] = {
        {"whole history, all cores", 0, 0},
        {"look-back 300, all cores", 300, 0},
        {"whole history, one thread", 0, 1},
        {"look-back 300, one thread", 300, 1},
    };
    {
        // The part the columns add to a run, alone: the kind's baseline.
        const Workload& w = fullTable();
        std::vector<double> times;
        for (int run = 0; run < 21; ++run) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(kindBaseline(tarvikProfile(), w.history, kTable, kKill, kOptions));
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::printf("  the kind's baseline alone, whole history: %.3f ms (median of 21)\n",
                    bench::median(times));
    }
    for (const auto& c : chance) {
        std::vector<double> with, without;
        // Short runs vary the most: they get more pairs, some 2 s of them.
        const double once = fullTableMs(c.lookback, c.threads, false);
        const int pairs = std::max(kPairs, int(1000 / std::max(once, 1.0)));
        for (int k = 0; k < pairs; ++k) {
            const bool withFirst = k % 2 == 0;
            const double first = fullTableMs(c.lookback, c.threads, withFirst);
            const double second = fullTableMs(c.lookback, c.threads, !withFirst);
            with.push_back(withFirst ? first : second);
            without.push_back(withFirst ? second : first);
        }
        std::printf("  %-28s %9.2f ms with, %9.2f ms without\n", c.what, bench::median(with),
                    bench::median(without));
        // Shorter with them is noise, shown as no longer.
        const double longer = std::max(0.0, bench::median(with) / bench::median(without) - 1) * 100;
        targets.check("    longer with them", longer, "%", 5, bench::Targets::Bound::AtMost);
    }
    return targets.exitCode();
}
