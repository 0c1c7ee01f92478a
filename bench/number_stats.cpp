// number_stats: the figures of the trend chart's footer for one game's
// history, one tab-separated line per number of every part of its draws:
//
//   PART  NUMBER  出现次数  当前遗漏  最大遗漏  平均遗漏  最大连出
//
// then the time the counting of the window took (every part's drawn numbers,
// gap grid and figures, the median of 21 countings) against its target:
// under 5 ms for 3,000 draws of any game on one core
// (taskset -c 0 number_stats ...).
//
//   number_stats GAME DATABASE [--draws N] [--generate]
//
// DATABASE is a program's formula.mdb, or the program folder holding it,
// read and never written. With no data at hand, --generate stores 3,000
// random draws of GAME in a DATABASE that does not exist yet, first.
//
// Exit status: 0 done, 1 the database could not be read or made, or the
// target was missed; 2 bad arguments. It has its own main; the benchmark
// library's is never linked in.
#include "app/schema.h"
#include "games/registry.h"
#include "history/entry.h"
#include "history/history.h"
#include "platform/database.h"
#include "trends/numberTrend.h"
#include "workload.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <random>
#include <string>

namespace {

constexpr double kTargetMs = 5.0;
constexpr int kGeneratedDraws = 3000;
constexpr int kRuns = 21;

int badArguments(const QString& why) {
    return bench::refuseCommandLine(
        "number_stats", why,
        QStringLiteral("usage: number_stats GAME DATABASE [--draws N] [--generate]\n") +
            bench::gameDatabaseUsage() +
            QStringLiteral(
                "  --draws N the newest N draws (default: all)\n"
                "  --generate  where DATABASE does not exist, first store %1 random draws of GAME there:\n"
                "            number_stats hurvat /tmp/hurvat.mdb --generate\n")
                .arg(kGeneratedDraws));
}

int stopWith(const QString& why) {
    std::fprintf(stderr, "number_stats: %s\n", qPrintable(why));
    return 1;
}

// A new database of `p` at `path` holding random draws, as a program would
// have stored them.
Expected<> generate(const GameProfile& p, const QString& path) {
    auto opened = db::Database::open(path, db::OpenMode::ReadWriteCreate);
    if (!opened) return failure(opened.error());
    if (Expected<> made = createMissingTables(**opened, p); !made) return made;
    std::mt19937 rng(20240701);
    return appendDraws(**opened, p, bench::randomDraws(p, kGeneratedDraws, rng));
}

} // namespace

int main(int argc, char** argv) {
    const QString drawsOption = QStringLiteral("--draws");
    const bench::CommandLine line =
        bench::readCommandLine(argc, argv, {QStringLiteral("--generate")}, {drawsOption});
    if (!line.refused.isEmpty()) return badArguments(line.refused);
    const bool generating = line.has(QStringLiteral("--generate"));
    int draws = 0;
    if (line.values.contains(drawsOption)) {
        bool numeric = false;
        draws = line.values.value(drawsOption).toInt(&numeric);
        if (!numeric || draws < 1)
            return badArguments(QStringLiteral("--draws takes a number of draws, 1 or more"));
    }
    const bench::GameDatabase named = bench::gameDatabaseOf(line.positional);
    if (!named.profile) return badArguments(named.error);
    const GameProfile* profile = named.profile;
    const QString& path = named.path;
    if (!QFileInfo::exists(path)) {
        if (!generating)
            return badArguments(
                QStringLiteral("%1 does not exist; add --generate to store %2 random draws there")
                    .arg(path)
                    .arg(kGeneratedDraws));
        if (const Expected<> made = generate(*profile, path); !made)
            return stopWith(QStringLiteral("cannot make %1: %2").arg(path, made.error()));
        std::fprintf(stderr, "number_stats: stored %d random draws of %s in %s\n", kGeneratedDraws,
                     qPrintable(profile->id), qPrintable(path));
    }

    const auto opened = db::Database::open(path, db::OpenMode::ReadOnly);
    if (!opened) return stopWith(opened.error());
    const Expected<History> history = History::load(**opened, *profile);
    if (!history) return stopWith(QStringLiteral("cannot read the history: %1").arg(history.error()));

    const std::vector<TrendPart> parts = trendParts(*profile);
    std::vector<double> times;
    NumberTrend trend;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        trend = NumberTrend(*history, parts, draws);
        times.push_back(bench::msSince(clock));
    }

    std::string out;
    for (size_t z = 0; z < parts.size(); ++z) {
        const QByteArray name = parts[z].name.toUtf8();
        for (const NumberFigures& f : trend.figures(int(z)))
            out += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\n")
                       .arg(QString::fromUtf8(name))
                       .arg(f.number)
                       .arg(f.appearances)
                       .arg(f.currentGap)
                       .arg(f.maxGap)
                       .arg(hundredthsText(f.meanGapHundredths()))
                       .arg(f.maxRun)
                       .toStdString();
    }
    std::fwrite(out.data(), 1, out.size(), stdout);

    bench::Targets targets;
    const std::string what =
        "counting " + std::to_string(trend.rows()) + " draws, median of " + std::to_string(kRuns);
    targets.check(what.c_str(), bench::median(times), "ms", kTargetMs);
    return targets.exitCode();
}
