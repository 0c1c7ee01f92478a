// history_import: imports a file of draws into a program's history as the
// preview's 导入 does, reading its columns automatically, and prints the
// database it wrote and what it did, one count a line:
//
//   database PATH / added N / same N / conflicts N / errors N / skipped N
//
// A file the preview says is not this game's ("not this game") is stored
// nowhere. Then the processor time of the draws' derivation and storing
// against its target, 10,000 draws in under 250 ms on one core (taskset -c 0
// history_import ...), and of the whole import (the file read and its rows
// checked too) against its own, under 1 s, each with its wall time. Apart
// from the file, it times the preview's work on 10,000 rows of random draws
// of the game (the text read and every row checked against the stored
// history, the median of 5) against a target well inside the 300 ms the
// preview takes in all.
//
//   history_import GAME FOLDER FILE [--replace]
//
// FOLDER is a program folder (or one of its database files, which stands for
// it). The import goes where the program's would: the folder is held as the
// program holds it, and the database of the official game the program's
// settings choose ("GsZl") is opened, made with every table and marked with
// the game's code where it is missing. --replace replaces the stored numbers
// of the draws the file gives otherwise, as the preview's box does.
//
// Exit status: 0 the file was read (whatever its rows held and however long
// it took), 1 the file or the database could not be read, 2 bad arguments.
// It has its own main; the benchmark library's is never linked in.
#include "app/programFolder.h"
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

constexpr double kStoreTargetMs = 250.0;
constexpr double kImportTargetMs = 1000.0;
constexpr double kPreviewTargetMs = 100.0;
constexpr int kPreviewRows = 10000;
constexpr int kPreviewRuns = 5;

int badArguments(const QString& why) {
    return bench::refuseCommandLine(
        "history_import", why,
        QStringLiteral("usage: history_import GAME FOLDER FILE [--replace]\n"
                       "  GAME       %1\n"
                       "  FOLDER     a program folder, or one of its database files; made when missing\n"
                       "  FILE       a text file or workbook of draws\n"
                       "  --replace  replace stored draws the file gives with other numbers\n")
            .arg(profileNames().join(QStringLiteral(", "))));
}

// The program folder `named` stands for: a folder (made when missing), or
// the folder of a database file of `p`; empty when it names another file.
QString programFolderOf(const GameProfile& p, const QString& named) {
    const QFileInfo info(named);
    QStringList files{kDatabaseFile};
    for (int game = 0; game < int(p.subGames.size()); ++game)
        files << p.databaseFile(game);
    if (!info.isDir() && files.contains(info.fileName(), Qt::CaseInsensitive)) return info.absolutePath();
    if (info.exists() && !info.isDir()) return {};
    return QDir().mkpath(named) ? info.absoluteFilePath() : QString();
}

// The processor time and the wall time of a span of work.
class Span {
public:
    Span() : m_processorAtStart(bench::processorMs()) { m_clock.start(); }

    // Prints the processor time so far as `what` against `target`, and the
    // wall time beside it.
    void check(bench::Targets& targets, const QString& what, double target) const {
        targets.check(what.toUtf8().constData(), bench::processorMs() - m_processorAtStart, "ms", target);
        std::printf("%-44s %9.2f ms\n", "  the same, wall", bench::msSince(m_clock));
    }

private:
    double m_processorAtStart;
    QElapsedTimer m_clock;
};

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
    const bench::CommandLine line = bench::readCommandLine(argc, argv, {QStringLiteral("--replace")});
    if (!line.refused.isEmpty()) return badArguments(line.refused);
    const QStringList& positional = line.positional;
    const bool replace = line.has(QStringLiteral("--replace"));
    if (positional.size() != 3) return badArguments(QStringLiteral("GAME, FOLDER and FILE are required"));
    const GameProfile* game = profileByName(positional[0]);
    if (!game) return badArguments(QStringLiteral("unknown game %1").arg(positional[0]));
    const GameProfile& p = *game;
    const QString folder = programFolderOf(p, positional[1]);
    if (folder.isEmpty())
        return badArguments(QStringLiteral("%1 is no program folder of %2 nor one of its database files")
                                .arg(positional[1], p.id));
    Expected<HeldFolder> held = openProgramFolder(folder, p);
    if (!held) return stopWith(held.error());
    db::Database& database = held->database->db();
    std::printf("database %s\n", qPrintable(QDir::toNativeSeparators(held->database->path())));

    const Span import;
    const Expected<tablefile::Table> table = tablefile::readFile(positional[2]);
    if (!table) return stopWith(table.error());
    const Expected<History> stored = History::load(database, p);
    if (!stored) return stopWith(QStringLiteral("cannot read the history: %1").arg(stored.error()));
    // The first sheet that holds a draw, as the preview opens on.
    const ImportReading reading = readFirstSheetWithDraws(p, *table, *stored).reading;
    // Where the preview refuses the file, nothing is stored.
    const Span storing;
    const Expected<ImportOutcome> outcome =
        reading.notThisGame ? ImportOutcome{} : storeImport(database, p, reading, replace);

    bench::Targets targets;
    std::printf("added %d\n", outcome ? outcome->added : 0);
    std::printf("same %d\n", reading.count(ImportStatus::Same));
    std::printf("conflicts %d\n", reading.count(ImportStatus::Conflict));
    std::printf("errors %d\n", reading.count(ImportStatus::Error));
    std::printf("skipped %d\n", reading.skipped);
    if (!outcome) std::printf("not stored: %s\n", qPrintable(outcome.error()));
    if (reading.notThisGame) {
        std::printf("not this game\n");
    } else {
        const int draws = outcome ? outcome->added + outcome->replaced : 0;
        storing.check(targets, QStringLiteral("%1 draws derived and stored, processor").arg(draws),
                      kStoreTargetMs);
        import.check(targets, QStringLiteral("import of %1 rows, processor").arg(reading.rows.size()),
                     kImportTargetMs);
    }

    const QByteArray text = previewText(p);
    std::vector<double> times;
    QElapsedTimer clock;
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
