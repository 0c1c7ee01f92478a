// The bets (投注缩水) counted as the window counts them, over a stored
// database, on one core:
//
//   bet_filter GAME DATABASE [--zone Z=LIST]... [--dan Z=LIST]...
//              [--cond NAME[@Z]=VALUES]... [--backtest N --mode 杀|生]
//
// Z is a digit position (1 = the first the draw lists) or a zone (1, 2);
// LIST is numbers and ranges ("1-12,15"); a part not given keeps all its
// numbers. NAME is 和值, 跨度, 和值尾, 奇数, 大数, 质数, 0路, 1路, 2路, 连号,
// AC值, 区间1, 区间2, 区间3, 重号 or 不同数字, a figure of condition zone Z
// (default 1); VALUES is a range "a-b" or the values "a,b,c".
//
// Prints `step NAME COUNT` for 全部, 选号 and each condition in the order
// given, then `bets N` and `cost N` (元). With --backtest N, each part's
// numbers at each of the newest N draws come from its own kind's votes,
// every formula of that kind in the mode given counting as chosen, then the
// conditions: one line `ISSUE BETS PASS` or `ISSUE BETS CONDITION` per draw,
// then `passed X of N; random Y`.
//
// Then each time against its target, as the processor time of this thread
// (the median of five runs where a run is short): the count under 1 s
// (Varnel's, Hurvat's and Tarvik's whole spaces with every condition ticked),
// the list made and any row of it under 50 ms, the backtest of 100 draws
// with 1,000 formulas under 3 s, scaled to the draws and formulas run. Exit
// status 1 when a target is missed or the input cannot be read, 2 for bad
// arguments.
#include "bets/betBacktest.h"
#include "bets/betCount.h"
#include "bets/betList.h"
#include "evaluation/formulaCache.h"
#include "formulas/formulaState.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "history/history.h"
#include "platform/database.h"
#include "workload.h"

#include <cstdio>
#include <ctime>
#include <random>

namespace {

constexpr double kCountTargetMs = 1000;
constexpr double kRowTargetMs = 50;
constexpr double kBacktestTargetMs = 3000;
constexpr double kBacktestWork = 100.0 * 1000.0; // draws × formulas
constexpr int kRuns = 5;

[[noreturn]] void usage(const QString& why) {
    std::fprintf(
        stderr,
        "bet_filter: %s\n"
        "usage: bet_filter GAME DATABASE [--zone Z=LIST]... [--dan Z=LIST]... [--cond NAME[@Z]=VALUES]...\n"
        "                  [--backtest N --mode 杀|生]\n",
        qPrintable(why));
    std::exit(2);
}

// "1-12,15" as numbers.
std::vector<int> numbersOf(const QString& list) {
    std::vector<int> out;
    for (const QString& item : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList ends = item.split(QLatin1Char('-'));
        bool ok1 = false;
        bool ok2 = false;
        const int from = ends.front().toInt(&ok1);
        const int to = ends.back().toInt(&ok2);
        if (ends.size() > 2 || !ok1 || !ok2 || from > to)
            usage(QStringLiteral("%1 is no list of numbers").arg(list));
        for (int n = from; n <= to; ++n)
            out.push_back(n);
    }
    return out;
}

// "Z=LIST" as the part (0-based) and its numbers.
std::pair<int, std::vector<int>> partList(const BetForm& form, const QString& arg) {
    const qsizetype eq = arg.indexOf(QLatin1Char('='));
    bool ok = false;
    const int z = arg.left(eq).toInt(&ok);
    if (eq < 0 || !ok || z < 1 || z > int(form.parts.size()))
        usage(QStringLiteral("%1: Z is a position or zone from 1 to %2").arg(arg).arg(form.parts.size()));
    std::vector<int> numbers = numbersOf(arg.mid(eq + 1));
    for (const int n : numbers)
        if (!form.parts[size_t(z - 1)].range.contains(n))
            usage(QStringLiteral("%1: %2 is no number of %3")
                      .arg(arg)
                      .arg(n)
                      .arg(form.parts[size_t(z - 1)].name));
    return {z - 1, numbers};
}

template <class Work> double medianCpuMs(int runs, Work&& work) {
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        const double before = bench::threadCpuMs();
        work();
        times.push_back(bench::threadCpuMs() - before);
    }
    return bench::median(times);
}

} // namespace

int main(int argc, char** argv) {
    QStringList positional;
    QStringList zoneArgs;
    QStringList danArgs;
    QStringList condArgs;
    int backtest = 0;
    QString mode;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const auto value = [&] {
            if (i + 1 >= argc) usage(arg + QStringLiteral(" needs a value"));
            return QString::fromLocal8Bit(argv[++i]);
        };
        if (arg == QLatin1String("--zone"))
            zoneArgs << value();
        else if (arg == QLatin1String("--dan"))
            danArgs << value();
        else if (arg == QLatin1String("--cond"))
            condArgs << value();
        else if (arg == QLatin1String("--backtest")) {
            bool ok = false;
            backtest = value().toInt(&ok);
            if (!ok || backtest < 1) usage(QStringLiteral("--backtest takes a number of draws"));
        } else if (arg == QLatin1String("--mode"))
            mode = value();
        else if (arg.startsWith(QLatin1String("--")))
            usage(QStringLiteral("unknown argument %1").arg(arg));
        else
            positional << arg;
    }
    if (backtest > 0 && mode != QStringLiteral("杀") && mode != QStringLiteral("生"))
        usage(QStringLiteral("--backtest needs --mode 杀 or 生"));

    const bench::GameDatabase named = bench::gameDatabaseOf(positional);
    if (!named.profile) usage(named.error);
    const GameProfile& p = *named.profile;
    const BetForm& form = p.bets;

    BetNumbers numbers = allChosen(form);
    for (const QString& arg : zoneArgs) {
        const auto [part, list] = partList(form, arg);
        setPart(numbers, form, part, NumberMode::Killed);
        for (const int n : list)
            numbers.setMode(part, n, form, NumberMode::Chosen);
    }
    for (const QString& arg : danArgs) {
        const auto [part, list] = partList(form, arg);
        for (const int n : list)
            numbers.setMode(part, n, form, NumberMode::Dan);
    }
    std::vector<ConditionInput> inputs;
    QStringList names;
    for (const QString& arg : condArgs) {
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        if (eq < 0) usage(QStringLiteral("%1: NAME=VALUES").arg(arg));
        const QString name = arg.left(eq);
        ConditionInput in;
        in.on = true;
        in.values = arg.mid(eq + 1);
        const QStringList at = name.split(QLatin1Char('@'));
        if (!statOfName(at.front(), in.stat))
            usage(QStringLiteral("no condition is named %1").arg(at.front()));
        if (at.size() > 1) in.zone = at[1].toInt() - 1;
        inputs.push_back(in);
        names << name;
    }
    const Expected<std::vector<BetCondition>> conditions = makeConditions(form, inputs);
    if (!conditions) bench::fail("bet_filter", conditions.error());

    auto database = db::Database::open(named.path, db::OpenMode::ReadOnly);
    if (!database) bench::fail("bet_filter", database.error());
    const Expected<History> history = History::load(**database, p);
    if (!history) bench::fail("bet_filter", history.error());
    const BetContext context(form, *history, history->count());

    Expected<BetFunnel> funnel = failure(QString());
    const double countMs =
        medianCpuMs(kRuns, [&] { funnel = countBets(form, numbers, *conditions, context); });
    if (!funnel) bench::fail("bet_filter", funnel.error());
    for (size_t s = 0; s + 1 < funnel->steps.size(); ++s)
        std::printf("step %s %llu\n",
                    qPrintable(s == 0   ? QStringLiteral("全部")
                               : s == 1 ? QStringLiteral("选号")
                                        : names[qsizetype(s - 2)]),
                    static_cast<unsigned long long>(funnel->steps[s].bets));
    std::printf("bets %llu\ncost %llu\n", static_cast<unsigned long long>(funnel->bets()),
                static_cast<unsigned long long>(funnel->cost()));

    Expected<BetList> list = failure(QString());
    const double listMs = medianCpuMs(1, [&] { list = BetList::build(form, numbers, *conditions, context); });
    if (!list) bench::fail("bet_filter", list.error());
    double rowMs = 0;
    if (list->count() > 0) {
        std::mt19937_64 rng(5);
        for (int r = 0; r < 1000; ++r) {
            const std::uint64_t i = rng() % list->count();
            const double before = bench::threadCpuMs();
            const QString line = list->line(i);
            rowMs = std::max(rowMs, bench::threadCpuMs() - before);
            if (line.isEmpty()) bench::fail("bet_filter", QStringLiteral("bet %1 has no line").arg(i));
        }
    }

    double backtestMs = -1;
    double backtestTarget = kBacktestTargetMs;
    if (backtest > 0) {
        FormulaStore store(**database, p);
        const Expected<BetVoteSets> sets = betVoteSets(p, store, mode == QStringLiteral("杀"));
        if (!sets) bench::fail("bet_filter", sets.error());
        const FormulaState chosen; // every formula chosen
        int formulas = 0;
        for (const auto& set : sets->byPart)
            formulas += int(set.size());
        Expected<BacktestResult> result = failure(QString());
        backtestMs = medianCpuMs(3, [&] {
            // The formulas compiled afresh each run, as the window's run compiles them.
            FormulaCache cache(makeColumnIndex(p.historyColumns()));
            result = runBacktest(BacktestInput{p, *history, cache, *sets, chosen, *conditions, backtest});
        });
        if (!result) bench::fail("bet_filter", result.error());
        for (const BacktestRow& row : result->rows)
            std::printf("%s %llu %s\n", qPrintable(row.issue), static_cast<unsigned long long>(row.bets),
                        row.cutAt < 0    ? "PASS"
                        : row.cutAt == 0 ? "选号"
                                         : qPrintable(names[row.cutAt - 1]));
        std::printf("passed %d of %d; random %.2f\n", result->passed, int(result->rows.size()),
                    result->randomPasses);
        backtestTarget = kBacktestTargetMs * std::max(1.0, double(backtest) * formulas / kBacktestWork);
        std::printf("# backtest: %d draws, %d formulas of %d parts; %s\n", backtest, formulas,
                    int(form.parts.size()), qPrintable(result->summary()));
    }

    std::printf("# %s: %s bets of %s; the list holds %s bytes\n", qPrintable(p.id),
                qPrintable(groupedCount(funnel->bets())),
                qPrintable(groupedCount(funnel->steps.front().bets)),
                qPrintable(groupedCount(list->heldBytes())));
    bench::Targets targets;
    targets.check("count (processor ms, median of 5)", countMs, "ms", kCountTargetMs);
    targets.check("list made (processor ms)", listMs, "ms", kCountTargetMs);
    targets.check("slowest of 1,000 rows (processor ms)", rowMs, "ms", kRowTargetMs);
    if (backtest > 0) targets.check("backtest (processor ms, median of 3)", backtestMs, "ms", backtestTarget);
    return targets.exitCode();
}
