// history_import: imports a file of draws into a program's history as the
// preview's 导入 does, reading its columns automatically, and prints what it
// did, one count a line:
//
//   added N / same N / conflicts N / errors N / skipped N
//
// then the time the import took (the file read, its rows checked, the draws
// derived and stored) against its target: 10,000 draws in under 1 s on one
// core (taskset -c 0 history_import ...). Apart from the file, it times the
// preview's work on 10,000 rows of random draws of the game (the text read and
// every row checked against the stored history, the median of 5) against a
// target well inside the 300 ms the preview takes in all.
//
//   history_import GAME DATABASE FILE [--replace]
//
// DATABASE is a program's formula.mdb or its folder, made with every table
// when it does not exist. --replace replaces the stored numbers of the
// draws the file gives otherwise, as the preview's box does.
//
// Exit status: 0 the file was read (whatever its rows held and however long
// it took), 1 the file or the database could not be read, 2 bad arguments.
// It has its own main; the benchmark library's is never linked in.
#include "app/schema.h"
#include "games/registry.h"
#include "history/history.h"
#include "history/historyImport.h"
#include "platform/database.h"
#include "platform/tableFile.h"
#include "workload.h"

#include <QElapsedTimer>

#include <cstdio>
#include <random>

namespace {

constexpr double kImportTargetMs = 250.0;
constexpr double kPreviewTargetMs = 100.0;
constexpr int kPreviewRows = 10000;
constexpr int kPreviewRuns = 5;

int badArguments(const QString& why) {
    std::fprintf(stderr,
                 "history_import: %s\n"
                 "usage: history_import GAME DATABASE FILE [--replace]\n"
                 "  GAME       %s\n"
                 "  DATABASE   a program's formula.mdb or its folder; made when it does not exist\n"
                 "  FILE       a text file or workbook of draws\n"
                 "  --replace  replace stored draws the file gives with other numbers\n",
                 qPrintable(why), qPrintable(profileNames().join(QStringLiteral(", "))));
    return 2;
}

int stopWith(const QString& why) {
    std::fprintf(stderr, "history_import: %s\n", qPrintable(why));
    return 1;
}

// 10,000 rows as a results site lists them: issue, date, numbers, sales.
QByteArray previewText(const GameProfile& p) {
    std::mt19937 rng(20240714);
    QByteArray text = "期号,开奖日期,开奖号码,销售额\n";
    QDate day(2006, 1, 1);
    for (const StoredDraw& d : bench::randomDraws(p, kPreviewRows, rng)) {
        QStringList numbers;
        for (int i = 0; i < p.positions; ++i)
            numbers << QString::number(d.values[size_t(i)]);
        text += QStringLiteral("%1,%2,%3,123456789\n")
                    .arg(d.issue, day.toString(QStringLiteral("yyyy-MM-dd")), numbers.join(QLatin1Char(' ')))
                    .toUtf8();
        day = day.addDays(1);
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    QStringList positional;
    bool replace = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--replace"))
            replace = true;
        else if (arg.startsWith(QLatin1String("--")))
            return badArguments(QStringLiteral("unknown argument %1").arg(arg));
        else
            positional << arg;
    }
    if (positional.size() != 3) return badArguments(QStringLiteral("GAME, DATABASE and FILE are required"));
    const bench::GameDatabase named = bench::gameDatabaseOf(positional.mid(0, 2));
    if (!named.profile) return badArguments(named.error);
    const GameProfile& p = *named.profile;
    const QString& path = named.path;

    auto opened = db::Database::open(path, db::OpenMode::ReadWriteCreate);
    if (!opened) return stopWith(opened.error());
    db::Database& database = **opened;
    if (const Expected<> made = createMissingTables(database, p); !made)
        return stopWith(QStringLiteral("cannot make the tables of %1: %2").arg(path, made.error()));

    QElapsedTimer clock;
    clock.start();
    const double processorAtStart = bench::processorMs();
    const Expected<tablefile::Table> table = tablefile::readFile(positional[2]);
    if (!table) return stopWith(table.error());
    const Expected<History> stored = History::load(database, p);
    if (!stored) return stopWith(QStringLiteral("cannot read the history: %1").arg(stored.error()));
    // The first sheet that holds a draw, as the preview opens on.
    const ImportReading reading = readFirstSheetWithDraws(p, *table, *stored).reading;
    const Expected<ImportOutcome> outcome = storeImport(database, p, reading, replace);
    const double importProcessorMs = bench::processorMs() - processorAtStart;
    const double importMs = bench::msSince(clock);

    std::printf("added %d\n", outcome ? outcome->added : 0);
    std::printf("same %d\n", reading.count(ImportStatus::Same));
    std::printf("conflicts %d\n", reading.count(ImportStatus::Conflict));
    std::printf("errors %d\n", reading.count(ImportStatus::Error));
    std::printf("skipped %d\n", reading.skipped);
    if (!outcome) std::printf("not stored: %s\n", qPrintable(outcome.error()));
    if (reading.notThisGame) std::printf("%s\n", qPrintable(notThisGameMessage()));

    bench::Targets targets;
    const QByteArray importWhat = QStringLiteral("import of %1 rows (%2 draws), processor")
                                      .arg(reading.rows.size())
                                      .arg(outcome ? outcome->added + outcome->replaced : 0)
                                      .toUtf8();
    targets.check(importWhat.constData(), importProcessorMs, "ms", kImportTargetMs);
    std::printf("%-44s %9.2f ms\n", "  the same, wall", importMs);

    const QByteArray text = previewText(p);
    std::vector<double> times;
    for (int run = 0; run < kPreviewRuns; ++run) {
        clock.restart();
        const Expected<tablefile::Table> rows = tablefile::readText(text);
        if (!rows) return stopWith(rows.error());
        const ImportReading preview = readImport(p, rows->sheets.front(), *stored);
        times.push_back(bench::msSince(clock));
        if (preview.rows.size() != size_t(kPreviewRows)) return stopWith(QStringLiteral("the preview rows do not read"));
    }
    const std::string previewWhat = "preview of " + std::to_string(kPreviewRows) + " rows, median of " +
                                    std::to_string(kPreviewRuns);
    targets.check(previewWhat.c_str(), bench::median(times), "ms", kPreviewTargetMs);
    return 0;
}
