// The trend chart's kill marks as the window works them out, over a stored
// database: every formula of KIND_TABLE in the mode given chosen, the votes
// for the next draw from the newest draw, those of the past rows replayed
// over the newest N draws (all by default), and the marks laid on the chart.
//
//   kill_marks GAME DATABASE KIND_TABLE 杀|生 [--draws N]
//
// Prints one tab-separated line `ISSUE PART NUMBER VOTES FLAG` for every
// row and number with votes (FLAG 1 for a failed kill, or in keep mode a
// kept number that came, else 0), then `下期 PART NUMBER VOTES` for each
// number voted for the next draw, then the time of the work (the formulas
// compiled, evaluated and tallied, the marks laid) against its target:
// 3,000 draws × 1,000 formulas under 200 ms on one core (`taskset -c 0`),
// scaled to the draws and formulas of the run. The figure held to the
// target is the processor time the work took, the median of five runs; the
// wall time is printed beside it, which on a busy machine also holds the
// time the core served others. Exit status 1 when the target is missed or
// the input cannot be read.
#include "evaluation/formulaCache.h"
#include "evaluation/votes.h"
#include "formulas/formulaState.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "history/history.h"
#include "platform/database.h"
#include "trends/killMarks.h"
#include "workload.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr double kTargetMs = 200;
constexpr double kTargetWork = 3000.0 * 1000.0; // draws × formulas
constexpr int kRuns = 5;

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: kill_marks GAME DATABASE KIND_TABLE 杀|生 [--draws N]\n");
    std::exit(2);
}

struct Work {
    NumberTrend trend;
    KindVotes next;
    KindVotes past;
    KillMarks marks;
};

// The window's work from scratch: the formulas compiled in a cache of their
// own, as the replay compiles them.
Work markOnce(const GameProfile& p, const History& history, const KindSpec& kind,
              const std::vector<FormulaRecord>& set, bool kill, int draws) {
    const FormulaState chosen; // every formula chosen
    FormulaCache cache(makeColumnIndex(p.historyColumns()));
    Work w;
    w.trend = NumberTrend(history, trendParts(p), draws);
    const int newest = history.count() - 1;
    w.next = chosenKindVotes(p, history, cache, set, kind.table, kill, chosen, newest, newest);
    w.past = chosenKindVotes(p, history, cache, set, kind.table, kill, chosen,
                             std::max(0, w.trend.firstHistoryRow() - 1), newest - 1);
    w.marks = killMarks(w.trend, kind, kill, &w.next, &w.past);
    return w;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) usage();
    int draws = 0;
    for (int i = 5; i < argc; ++i) {
        if (std::strcmp(argv[i], "--draws") == 0 && i + 1 < argc)
            draws = std::atoi(argv[++i]);
        else
            usage();
    }
    const bench::GameDatabase named =
        bench::gameDatabaseOf({QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])});
    if (!named.profile) bench::fail("kill_marks", named.error);
    const GameProfile* p = named.profile;
    const QString table = QString::fromLocal8Bit(argv[3]);
    const KindSpec* kind = p->kindOfTable(table);
    if (!kind) bench::fail("kill_marks", QStringLiteral("%1 is no formula table of %2").arg(table, p->id));
    const QString mode = QString::fromLocal8Bit(argv[4]);
    if (mode != QStringLiteral("杀") && mode != QStringLiteral("生")) usage();
    const bool kill = mode == QStringLiteral("杀");

    auto database = db::Database::open(named.path, db::OpenMode::ReadOnly);
    if (!database) bench::fail("kill_marks", database.error());
    const Expected<History> history = History::load(**database, *p);
    if (!history) bench::fail("kill_marks", history.error());
    FormulaStore store(**database, *p);
    const Expected<std::vector<FormulaRecord>> set = voteSet(*p, store, table, kill);
    if (!set) bench::fail("kill_marks", set.error());

    std::vector<double> cpu;
    std::vector<double> wall;
    Work w;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        const double before = bench::threadCpuMs();
        w = markOnce(*p, *history, *kind, *set, kill, draws);
        cpu.push_back(bench::threadCpuMs() - before);
        wall.push_back(bench::msSince(clock));
    }
    const double ms = bench::median(cpu);

    const std::vector<TrendPart>& parts = w.trend.parts();
    const KillMarks& m = w.marks;
    for (int r = 0; r < w.trend.rows(); ++r)
        for (const int part : m.parts) {
            const NumberRange& range = m.byPart[size_t(part)].range;
            for (int n = range.low; n <= range.high; ++n)
                if (const int votes = m.votesAt(r, part, n); votes > 0)
                    std::printf("%s\t%s\t%d\t%d\t%d\n", qPrintable(w.trend.issue(r)),
                                qPrintable(parts[size_t(part)].name), n, votes, m.failed(r, part, n) ? 1 : 0);
        }
    for (const int part : m.parts) {
        const NumberRange& range = m.byPart[size_t(part)].range;
        for (int n = range.low; n <= range.high; ++n)
            if (const int votes = m.nextVotes(part, n); votes > 0)
                std::printf("下期\t%s\t%d\t%d\n", qPrintable(parts[size_t(part)].name), n, votes);
    }

    const int rows = w.trend.rows();
    const double target = kTargetMs * std::max(1.0, double(rows) * double(w.next.voters) / kTargetWork);
    std::printf("# %d draws × %d formulas: %.1f ms of processor time (wall %.1f ms), median of %d; "
                "target %.1f ms (3,000 draws × 1,000 formulas under %.0f ms on one core) %s\n",
                rows, w.next.voters, ms, bench::median(wall), kRuns, target, kTargetMs,
                ms <= target ? "met" : "MISSED");
    return ms <= target ? 0 : 1;
}
