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
#include "evaluation/formulaCache.h"
#include "evaluation/verify.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "history/history.h"
#include "platform/database.h"

#include <QDir>
#include <QHash>
#include <cstdio>

namespace {

constexpr const char* kUsage =
    "usage: fverify --game NAME --folder DIR --table T [--mode kill|keep]\n"
    "               [--lookback N] [--weighted 0|1] [--exclude 0|1] [--range FIRST-LAST]\n"
    "defaults: --mode kill --lookback 300 --weighted 1 --exclude 1 (lookback 0: the whole history)\n"
    "--range: the draws of issues FIRST to LAST, both included, in place of the look-back\n";

int badArguments(const QString& why) {
    std::fprintf(stderr, "fverify: %s\n%s", qPrintable(why), kUsage);
    return 2;
}

int failure(const QString& why) {
    std::fprintf(stderr, "fverify: %s\n", qPrintable(why));
    return 1;
}

std::optional<bool> flag(const QString& text) {
    if (text == QLatin1String("0")) return false;
    if (text == QLatin1String("1")) return true;
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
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

    QString error;
    const QString path = QDir(args.value(QStringLiteral("folder"))).filePath(QStringLiteral("formula.mdb"));
    const std::unique_ptr<db::Database> database = db::Database::open(path, db::OpenMode::ReadOnly, &error);
    if (!database) return failure(error);
    const History history = History::load(*database, *profile, &error);
    if (!error.isEmpty()) return failure(QStringLiteral("cannot read the history: %1").arg(error));
    const std::vector<FormulaRecord> formulas =
        FormulaStore(*database, *profile).modeFormulas(table, kill, &error);
    if (!error.isEmpty()) return failure(QStringLiteral("cannot read %1: %2").arg(table, error));

    FormulaCache cache(makeColumnIndex(profile->historyColumns()));
    FormulaState state; // a table never listed: every formula chosen
    const std::vector<VerifyRunRow> rows =
        verifyTable(*profile, history, cache, formulas, table, kill, options, state);
    for (const VerifyRunRow& row : rows) {
        const FormulaStats& s = row.result.stats;
        const QString line =
            QStringList{QString::number(row.idx),
                        QString::number(double(s.rate), 'f', 4).rightJustified(7, QLatin1Char('0')),
                        QStringLiteral("%1/%2").arg(s.hitWeight).arg(row.result.totalWeight),
                        QString::number(s.maxMissRun),
                        QString::number(s.maxHitRun),
                        QString::number(s.lastMissRun),
                        QString::number(s.lastHitRun),
                        state.calcValue(table, kill, row.idx)}
                .join(QLatin1Char('\t'));
        std::printf("%s\n", line.toUtf8().constData());
    }
    return 0;
}
