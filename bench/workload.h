// The workload the benchmarks share: a history of 3,600 draws derived from
// random numbers (Tarvik's digits, or a zone game's balls), random formulas shaped like search candidates,
// a temporary program folder holding the draws and formulas, the history
// grid's cells, a reporter that keeps each benchmark's time and the timing
// of a benchmark program's child processes. Every benchmark seeds its own
// generator, so its figures stay comparable from run to run.
#pragma once

#include "app/formulaDb.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "history/derive.h"
#include "history/entry.h"
#include "history/history.h"
#include "history/historyGrid.h"
#include "model/gameProfile.h"
#include "platform/flexGridModel.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace bench {

inline constexpr int kDraws = 3600;

// The milliseconds `clock` has run.
inline double msSince(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

// The processor time the program and its children ended so far (a file
// reader's process) have used, user and system, in milliseconds.
inline double processorMs() {
    double ms = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage u{};
        getrusage(who, &u);
        for (const timeval& t : {u.ru_utime, u.ru_stime})
            ms += double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
    }
    return ms;
}

// The processor time this thread has used, in ms: a benchmark's own work,
// whatever else the machine runs.
inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Ends the benchmark program with status 1; for a workload it cannot set up.
[[noreturn]] inline void fail(const char* what, const QString& why) {
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(why));
    std::exit(1);
}

// `count` draws of random numbers, each position's from its range and the
// numbers of a distinct run all different, from issue 2006001 on with the
// game's draws a year, one a day from 2006-01-01, each draw's columns derived
// from the one before.
inline std::vector<StoredDraw> randomDraws(const GameProfile& p, int count, std::mt19937& rng) {
    std::vector<std::uniform_int_distribution<int>> number;
    for (int i = 1; i <= p.positions; ++i)
        number.emplace_back(p.rangeOfPosition(i).low, p.rangeOfPosition(i).high);
    auto takenInRun = [&p](const std::vector<int>& numbers, int i) {
        for (const auto& [first, last] : p.procedures.distinctRuns)
            if (i >= first && i <= last)
                for (int j = first; j < i; ++j)
                    if (numbers[size_t(j - 1)] == numbers[size_t(i - 1)]) return true;
        return false;
    };
    std::vector<int> prev(size_t(p.positions), 0);
    std::vector<StoredDraw> draws;
    QDate date(2006, 1, 1);
    const int perYear = p.yearDrawCount;
    for (int n = 0; n < count; ++n) {
        const QString issue =
            QStringLiteral("%1%2").arg(2006 + n / perYear).arg(n % perYear + 1, 3, 10, QLatin1Char('0'));
        std::vector<int> numbers(size_t(p.positions));
        for (int i = 1; i <= p.positions; ++i)
            do
                numbers[size_t(i - 1)] = number[size_t(i - 1)](rng);
            while (takenInRun(numbers, i));
        draws.push_back(
            {issue, p.procedures.deriveDraw(p, numbers, prev, issue, {date.year(), date.month(), date.day()},
                                            std::nullopt)});
        date = date.addDays(1);
    }
    return draws;
}

// The in-memory history of randomDraws().
inline History randomHistory(const GameProfile& p, int count, std::mt19937& rng) {
    History history(p);
    for (const StoredDraw& d : randomDraws(p, count, rng))
        history.append(d.issue, d.values);
    return history;
}

// The catalogue codes a search combines: the game's non-empty parameter codes.
inline QStringList searchTerms(const GameProfile& p) {
    QStringList codes;
    for (int i = 1; i <= p.paramCount(); ++i)
        if (!p.paramCode[i].isEmpty()) codes << p.paramCode[i];
    return codes;
}

// Random formulas shaped like search candidates: eight terms joined by +, -
// and * (70, 15 and 15 in a hundred) and a constant 0..9. With `mods`, each
// term after the first is "(term Mod k)", k 2..9, 15 times in a hundred.
class CandidateFormulas {
public:
    CandidateFormulas(QStringList terms, bool mods)
        : m_terms(std::move(terms)), m_mods(mods), m_pick(0, int(m_terms.size()) - 1), m_percent(0, 99) {}

    QString next(std::mt19937& rng) {
        QString text = m_terms[m_pick(rng)];
        for (int term = 1; term < 8; ++term) {
            const int r = m_percent(rng);
            text += r < 70 ? QStringLiteral("+") : r < 85 ? QStringLiteral("-") : QStringLiteral("*");
            if (m_mods && m_percent(rng) < 15)
                text += QStringLiteral("(%1 Mod %2)").arg(m_terms[m_pick(rng)]).arg(2 + m_percent(rng) % 8);
            else
                text += m_terms[m_pick(rng)];
        }
        return text + QStringLiteral("+%1").arg(m_percent(rng) % 10);
    }

private:
    QStringList m_terms;
    bool m_mods;
    std::uniform_int_distribution<int> m_pick;
    std::uniform_int_distribution<int> m_percent;
};

// The runs of successes and of failures over a walk of draws, as the
// verification counts them: the longest of each and the ones it ends on.
struct RunCount {
    int maxHit = 0, maxMiss = 0, lastHit = 0, lastMiss = 0;
    void add(bool success) {
        if (success) {
            lastMiss = 0;
            maxHit = std::max(maxHit, ++lastHit);
        } else {
            lastHit = 0;
            maxMiss = std::max(maxMiss, ++lastMiss);
        }
    }
};

// A history of `draws` draws and `count` candidate formulas with Mods, stored
// as kill or keep formulas with idx 1..count, all from one seed.
struct FormulaWorkload {
    History history;
    std::vector<FormulaRecord> formulas;
};

inline FormulaWorkload formulaWorkload(unsigned seed, int draws, int count, bool kill,
                                       const GameProfile& p = tarvikProfile()) {
    std::mt19937 rng(seed);
    FormulaWorkload w{randomHistory(p, draws, rng), {}};
    CandidateFormulas candidates(searchTerms(p), true);
    for (int f = 0; f < count; ++f) {
        FormulaRecord record;
        record.bolKill = kill;
        record.gongshi = candidates.next(rng);
        record.idx = f + 1;
        w.formulas.push_back(std::move(record));
    }
    return w;
}

// A program folder in a temporary directory whose formula.mdb holds `draws`;
// the program ends when it cannot be set up.
class ProgramFolder {
public:
    ProgramFolder(const GameProfile& p, const std::vector<StoredDraw>& draws) {
        auto opened =
            m_dir.isValid() ? FormulaDb::open(m_dir.path(), p) : failure(QStringLiteral("no folder"));
        if (!opened) fail("cannot open formula.mdb", opened.error());
        m_db = std::move(*opened);
        if (const Expected<> stored = appendDraws(m_db->db(), p, draws); !stored)
            fail("cannot store the draws", stored.error());
    }

    FormulaDb& formulaDb() { return *m_db; }
    db::Database& db() { return m_db->db(); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FormulaDb> m_db;
};

// Stores `count` kill formulas shaped like search candidates, with Mods, in
// `table` of `folder`; the program ends when they cannot be stored.
inline void storeCandidateFormulas(ProgramFolder& folder, const GameProfile& p, const QString& table,
                                   int count, std::mt19937& rng) {
    CandidateFormulas texts(searchTerms(p), true);
    std::vector<FormulaRecord> records(static_cast<size_t>(count));
    for (FormulaRecord& r : records) {
        r.bolKill = true;
        r.gongshi = r.gongshiCN = texts.next(rng);
    }
    if (const Expected<> stored = FormulaStore(folder.db(), p).appendAll(table, records); !stored)
        fail("cannot store the formulas", stored.error());
}

// One run of a benchmark program as a child process: its wall time and what
// it wrote.
struct ChildRun {
    double ms = 0;
    QByteArray output;
};

// Runs `program` with `args` to its end, two minutes at most, its output
// kept or, where only its time matters, thrown away. When the child does not
// end well the program ends with `what` and the child's errors, after
// `context` where given.
inline ChildRun runChild(const QString& program, const QStringList& args, bool keepOutput, const char* what,
                         const QString& context = {}) {
    QProcess child;
    if (!keepOutput) child.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    child.start(program, args);
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
        fail(what, context.isEmpty() ? errors : context + u'\n' + errors);
    }
    ChildRun run{msSince(clock), {}};
    if (keepOutput) run.output = child.readAllStandardOutput();
    return run;
}

// The offscreen platform's notes on what it does not do, which say nothing
// of the figures; any other message goes to stderr.
inline void quietPlatform(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg) std::abort();
}

// What a window's benchmark is told: `--runs N` openings (`defaultRuns`,
// 5 unless the benchmark says) of each of `--games a,b,...` (every program
// when none is named). Before its application is made: the offscreen
// platform unless QT_QPA_PLATFORM names another, its notes kept quiet.
struct WindowRuns {
    int runs = 5;
    QStringList games;
};
inline WindowRuns windowRuns(int argc, char** argv, int defaultRuns = 5) {
    qInstallMessageHandler(quietPlatform);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    WindowRuns w;
    w.runs = defaultRuns;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            w.runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--games") == 0 && i + 1 < argc)
            w.games = QString::fromLocal8Bit(argv[++i]).split(u',', Qt::SkipEmptyParts);
    }
    if (w.games.isEmpty()) w.games = profileNames();
    return w;
}

// The middle of `values`, the upper of the two middle ones in an even count.
inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The history grid's cells as the main window's refresh serves them.
inline FlexGridModel::CellProvider historyCells(const GameProfile& p, const History& history,
                                                const ColumnRange& highlight) {
    return [&p, &history, highlight](int row, int col) {
        const HistoryGridCell cell = historyGridCell(p, history, highlight, row, col);
        FlexGridModel::CellValue v;
        v.text = cell.text;
        v.foreColor = cell.foreColor;
        v.bold = cell.bold;
        return v;
    };
}

// Prints each figure beside its target and remembers a miss: the program
// then ends with exitCode() 1.
class Targets {
public:
    // How a figure must stand to its target.
    enum class Bound { Below, AtMost, AtLeast };

    // `value` must stand to `target` as `bound` says; a negative value is a
    // figure not measured (a benchmark filtered out) and skipped.
    void check(const char* what, double value, const char* unit, double target, Bound bound = Bound::Below) {
        if (value < 0) return;
        const bool ok = bound == Bound::Below    ? value < target
                        : bound == Bound::AtMost ? value <= target
                                                 : value >= target;
        const char* sign = bound == Bound::Below ? "<" : bound == Bound::AtMost ? "<=" : ">=";
        std::printf("%-44s %9.2f %-3s (target %s %g)%s\n", what, value, unit, sign, target,
                    ok ? "" : "  MISSED");
        m_met = m_met && ok;
    }
    // A figure that failed outright.
    void fail(const char* what) {
        std::printf("%-44s failed  MISSED\n", what);
        m_met = false;
    }
    int exitCode() const { return m_met ? 0 : 1; }

private:
    bool m_met = true;
};

// A tool's command line: the words that are not options, the flags given
// (options without a value) and the options given with their values (the
// next word; the empty text at the end of the line). `refused` names the
// first option the tool does not know; empty when every one is known.
struct CommandLine {
    QStringList positional;
    QStringList flags;
    QHash<QString, QString> values;
    QString refused;

    bool has(const QString& flag) const { return flags.contains(flag); }
};
// Refuses a tool's command line: `why`, then the tool's `usage`, on stderr;
// the exit status 2.
inline int refuseCommandLine(const char* tool, const QString& why, const QString& usage) {
    std::fprintf(stderr, "%s: %s\n%s", tool, qPrintable(why), qPrintable(usage));
    return 2;
}

inline CommandLine readCommandLine(int argc, char** argv, const QStringList& flags,
                                   const QStringList& valued = {}) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (flags.contains(arg))
            line.flags << arg;
        else if (valued.contains(arg))
            line.values[arg] = i + 1 < argc ? QString::fromLocal8Bit(argv[++i]) : QString();
        else if (!arg.startsWith(QLatin1String("--")))
            line.positional << arg;
        else if (line.refused.isEmpty())
            line.refused = QStringLiteral("unknown argument %1").arg(arg);
    }
    return line;
}

// The GAME and DATABASE of a tool's command line (`positional`): the game's
// profile and the database's path (a program folder stands for its
// formula.mdb), or why they are not.
struct GameDatabase {
    const GameProfile* profile = nullptr;
    QString path;
    QString error;
};
// The lines of a tool's usage that tell what GAME and DATABASE take.
inline QString gameDatabaseUsage() {
    return QStringLiteral("  GAME      %1\n"
                          "  DATABASE  a program's formula.mdb or its folder, read only\n")
        .arg(profileNames().join(QStringLiteral(", ")));
}
inline GameDatabase gameDatabaseOf(const QStringList& positional) {
    if (positional.size() != 2) return {nullptr, {}, QStringLiteral("GAME and DATABASE are required")};
    const GameProfile* profile = profileByName(positional[0]);
    if (!profile) return {nullptr, {}, QStringLiteral("unknown game %1").arg(positional[0])};
    QString path = positional[1];
    if (QFileInfo(path).isDir()) path = QDir(path).filePath(kDatabaseFile);
    return {profile, path, {}};
}

// Keeps each benchmark's mean real time per iteration, in milliseconds, and
// the runs that reported an error: a benchmark checks its own work and
// stops with an error when it is wrong, and such a run has no time to keep.
// A benchmark run in repetitions keeps the median of them, so one noisy
// repetition does not decide its figure.
class TimeKeeper : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type != Run::RT_Iteration && !median) continue;
            if (r.error_occurred) {
                m_errors.push_back(r.benchmark_name() + ": " + r.error_message);
                continue;
            }
            const double ms = r.GetAdjustedRealTime() *
                              benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                              benchmark::GetTimeUnitMultiplier(r.time_unit);
            // By name and arguments: "BM_Run/300/0".
            Times& t =
                m_times[r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args)];
            if (median)
                t.median = ms;
            else
                t.repetitions.push_back(ms);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median of the benchmark's repetitions (its one run when it has
    // one); -1 for a benchmark that did not run.
    double ms(const std::string& name) const {
        const auto it = m_times.find(name);
        if (it == m_times.end()) return -1.0;
        const Times& t = it->second;
        if (t.median >= 0) return t.median;
        return t.repetitions.empty() ? -1.0 : median(t.repetitions);
    }

    // Each run that reported an error, by name with its message.
    const std::vector<std::string>& errors() const { return m_errors; }

private:
    // The library's median where it reported one (repetitions shown as
    // aggregates only), else each repetition's time.
    struct Times {
        double median = -1;
        std::vector<double> repetitions;
    };
    std::map<std::string, Times> m_times;
    std::vector<std::string> m_errors;
};

// Takes a benchmark's own arguments out of argv before the benchmark
// library reads it: `own` is shown each argument and says whether it took it.
inline void takeOwnArguments(int& argc, char** argv, const std::function<bool(const QByteArray&)>& own) {
    int kept = 1;
    for (int i = 1; i < argc; ++i)
        if (!own(QByteArray(argv[i]))) argv[kept++] = argv[i];
    argc = kept;
}

// Runs the benchmarks the command line names into `keeper`; false when the
// command line holds an argument they do not take or a run reported an
// error, which is then named: its figure is missing, not met.
inline bool runBenchmarks(int argc, char** argv, TimeKeeper& keeper) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    benchmark::Shutdown();
    for (const std::string& error : keeper.errors())
        std::fprintf(stderr, "failed: %s\n", error.c_str());
    return keeper.errors().empty();
}

} // namespace bench
