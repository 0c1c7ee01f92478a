// fverify: verifies the formulas of one kind and mode in a program folder's
// formula.mdb, read-only, and prints one tab-separated line per formula:
//
//   idx  rate  HitWeight/TotalWeight  MaxMissRun  MaxHitRun  LastMissRun  LastHitRun  计算值
//
// with every formula chosen. A reviewers' aid for comparing the statistics
// with another tool's on the same data; nothing is written.
//
// Exit status: 0 done, 1 the database could not be read, 2 bad arguments.
// It has its own main; the benchmark library's is then never linked in.
//
//   fverify --bench [--runs N]
//
// times the tool itself as a whole process over a program folder made for
// the purpose: 32,767 kill formulas of Tarvik's Gongshi3G over 3,000 draws,
// the whole history (target < 0.4 s) and a look-back of 300 (< 0.15 s), each
// the median of N runs (5), its lines thrown away; exit status 1 on a miss.
// The targets hold on one core (taskset -c 0 fverify --bench).
#include "evaluation/formulaCache.h"
#include "evaluation/verify.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "history/history.h"
#include "platform/database.h"
#include "platform/largePages.h"
#include "workload.h"

#include <QDir>
#include <QHash>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kUsage =
    "usage: fverify --game NAME --folder DIR --table T [--mode kill|keep]\n"
    "               [--lookback N] [--weighted 0|1] [--exclude 0|1] [--range FIRST-LAST]\n"
    "defaults: --mode kill --lookback 300 --weighted 1 --exclude 1 (lookback 0: the whole history)\n"
    "--range: the draws of issues FIRST to LAST, both included, in place of the look-back\n"
    "       fverify --bench [--runs N]   times itself on a full table\n";

int badArguments(const QString& why) {
    return bench::refuseCommandLine("fverify", why, QString::fromUtf8(kUsage));
}

int stopWith(const QString& why) {
    std::fprintf(stderr, "fverify: %s\n", qPrintable(why));
    return 1;
}

// The rate as the formula grid shows it, "00.0000": Qt's fixed form with
// four decimals (the exact value rounded, half away from zero), padded to
// seven characters. A float times 10^4 is exact in a double, and so is
// adding the half, so the rounding is worked out in whole numbers.
void appendRate(std::string& out, float rate) {
    if (!(rate >= 0.0f && rate < 1e6f) || std::signbit(rate)) {
        out += QString::number(double(rate), 'f', 4).rightJustified(7, QLatin1Char('0')).toStdString();
        return;
    }
    const auto tenThousandths = std::int64_t(std::floor(double(rate) * 10000.0 + 0.5));
    char text[32];
    char* end = std::to_chars(text, text + sizeof text, tenThousandths / 10000).ptr;
    *end++ = '.';
    for (std::int64_t fraction = tenThousandths % 10000, unit = 1000; unit > 0; unit /= 10)
        *end++ = char('0' + fraction / unit % 10);
    const auto length = std::size_t(end - text);
    if (length < 7) out.append(7 - length, '0');
    out.append(text, length);
}

std::optional<bool> flag(const QString& text) {
    if (text == QLatin1String("0")) return false;
    if (text == QLatin1String("1")) return true;
    return std::nullopt;
}

// The bench mode: a program folder as the search fills a table, then the
// tool run on it as a reviewer runs it.
int timeItself(const char* self, int runs) {
    const GameProfile& p = tarvikProfile();
    const QString table = QStringLiteral("Gongshi3G");
    std::mt19937 rng(20240612);
    bench::ProgramFolder folder(p, bench::randomDraws(p, 3000, rng));
    bench::storeCandidateFormulas(folder, p, table, kMaxFormulas, rng);

    std::printf("fverify over %d formulas and 3000 draws, a whole process, median of %d:\n", kMaxFormulas,
                runs);
    bench::Targets targets;
    for (const auto& [lookback, target] : {std::pair{0, 400.0}, std::pair{300, 150.0}}) {
        const QStringList args{
            QStringLiteral("--game"),  p.id,  QStringLiteral("--folder"),   folder.path(),
            QStringLiteral("--table"), table, QStringLiteral("--lookback"), QString::number(lookback)};
        std::vector<double> times;
        for (int r = 0; r < runs; ++r)
            times.push_back(bench::runChild(QString::fromLocal8Bit(self), args, false, "fverify failed").ms);
        targets.check(lookback == 0 ? "  whole history" : "  look-back 300", bench::median(times), "ms",
                      target);
    }
    return targets.exitCode();
}

} // namespace

int main(int argc, char** argv) {
    // A full table's formulas, programs and results take some 40 MB.
    preferLargePages(std::size_t(64) << 20);
    if (argc >= 2 && QByteArray(argv[1]) == "--bench") {
        if (argc != 2 && !(argc == 4 && QByteArray(argv[2]) == "--runs"))
            return badArguments(QStringLiteral("--bench takes only --runs N"));
        return timeItself(argv[0], argc == 4 ? std::max(1, QByteArray(argv[3]).toInt()) : 5);
    }
    QHash<QString, QString> args{{QStringLiteral("mode"), QStringLiteral("kill")},
                                 {QStringLiteral("lookback"), QStringLiteral("300")},
                                 {QStringLiteral("weighted"), QStringLiteral("1")},
                                 {QStringLiteral("exclude"), QStringLiteral("1")}};
    const QStringList known{"game", "folder", "table", "mode", "lookback", "weighted", "exclude", "range"};
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (!arg.startsWith(QLatin1String("--")) || !known.contains(arg.mid(2)))
            return badArguments(QStringLiteral("unknown argument %1").arg(arg));
        if (i + 1 >= argc) return badArguments(QStringLiteral("%1 needs a value").arg(arg));
        args.insert(arg.mid(2), QString::fromLocal8Bit(argv[++i]));
    }
    for (const char* required : {"game", "folder", "table"})
        if (!args.contains(QLatin1String(required)))
            return badArguments(QStringLiteral("--%1 is required").arg(QLatin1String(required)));

    const GameProfile* profile = profileByName(args.value(QStringLiteral("game")));
    if (!profile)
        return badArguments(QStringLiteral("unknown game %1").arg(args.value(QStringLiteral("game"))));
    const QString table = args.value(QStringLiteral("table"));
    if (!profile->formulaTables().contains(table))
        return badArguments(QStringLiteral("%1 has no formula table %2").arg(profile->id, table));
    const QString mode = args.value(QStringLiteral("mode"));
    if (mode != QLatin1String("kill") && mode != QLatin1String("keep"))
        return badArguments(QStringLiteral("--mode must be kill or keep, not %1").arg(mode));
    const bool kill = mode == QLatin1String("kill");
    bool numeric = false;
    VerifyOptions options;
    options.lookbackPeriods = args.value(QStringLiteral("lookback")).toInt(&numeric);
    if (!numeric || options.lookbackPeriods < 0)
        return badArguments(QStringLiteral("--lookback must be a whole number >= 0"));
    const std::optional<bool> weighted = flag(args.value(QStringLiteral("weighted")));
    const std::optional<bool> exclude = flag(args.value(QStringLiteral("exclude")));
    if (!weighted || !exclude) return badArguments(QStringLiteral("--weighted and --exclude take 0 or 1"));
    options.weighted = *weighted;
    options.excludeCurrent = *exclude;
    options.firstDrawInWindow = profile->windowTakesFirstDraw;
    if (args.contains(QStringLiteral("range"))) {
        const QStringList ends = args.value(QStringLiteral("range")).split(QLatin1Char('-'));
        bool firstOk = false;
        bool lastOk = false;
        const IssueRange range{ends.value(0).toLongLong(&firstOk), ends.value(1).toLongLong(&lastOk)};
        if (ends.size() != 2 || !firstOk || !lastOk)
            return badArguments(QStringLiteral("--range takes two issues, FIRST-LAST"));
        options.issueInterval = range;
    }

    const QString path = QDir(args.value(QStringLiteral("folder"))).filePath(QStringLiteral("formula.mdb"));
    const auto opened = db::Database::open(path, db::OpenMode::ReadOnly);
    if (!opened) return stopWith(opened.error());
    db::Database* const database = opened->get();
    const Expected<History> history = History::load(*database, *profile);
    if (!history) return stopWith(QStringLiteral("cannot read the history: %1").arg(history.error()));
    const Expected<std::vector<FormulaRecord>> formulas =
        FormulaStore(*database, *profile).modeFormulas(table, kill);
    if (!formulas) return stopWith(QStringLiteral("cannot read %1: %2").arg(table, formulas.error()));

    FormulaCache cache(makeColumnIndex(profile->historyColumns()));
    FormulaState state; // a table never listed: every formula chosen
    const std::vector<EvaluatedFormula> rows =
        verifyTable(*profile, *history, cache, *formulas, table, kill, options, state);
    // The lines go out a block at a time, each number written in place: a
    // full table is 32,767 of them.
    std::string out;
    constexpr std::size_t kBlock = 1 << 16;
    out.reserve(kBlock + 256);
    const auto number = [&out](qint64 n, char after) {
        char digits[24];
        out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
        out += after;
    };
    for (const EvaluatedFormula& row : rows) {
        const FormulaStats& s = row.result.stats;
        number(row.idx, '\t');
        appendRate(out, s.rate);
        out += '\t';
        number(s.hitWeight, '/');
        number(row.result.totalWeight, '\t');
        number(s.maxMissRun, '\t');
        number(s.maxHitRun, '\t');
        number(s.lastMissRun, '\t');
        number(s.lastHitRun, '\t');
        out += state.calcValue(table, kill, row.idx).toStdString();
        out += '\n';
        if (out.size() >= kBlock) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    // Everything is written: the system takes the memory back at once, where
    // taking down a full table's structures one by one costs a tenth of
    // the run.
    std::fflush(stdout);
    std::_Exit(0);
}
