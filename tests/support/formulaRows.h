// Formula tables as the tests read and feed them: the rows of one table as
// values, a formula appended, every table dumped whole to compare before and
// after, and the text file the online formula update downloads.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>

struct FormulaRecord;
struct GameProfile;
namespace db {
class Database;
}

// One stored formula, as a test expects it.
struct FormulaRow {
    bool kill = true;
    QString gongshi;
    QString cn;
    int idx = 0;
    bool operator==(const FormulaRow&) const = default;
};

void PrintTo(const FormulaRow& r, std::ostream* os);

// The formulas of `table` in stored order.
std::vector<FormulaRow> formulaRows(db::Database& db, const GameProfile& p, const QString& table);

// Appends a formula to `table` whose display text is its expression; its
// idx, or 0 with a test failure when the store refuses it.
int appendFormula(db::Database& db, const GameProfile& p, const QString& table, bool kill,
                  const QString& gongshi);

// Stores statistics with formula `idx` of `table`, as a verification of that
// table would have written them back: the rate and the longest miss run.
void storeStatistics(db::Database& db, const QString& table, int idx, float rate, int maxMissRun = 0);

// The statistics stored with each formula of `table`, in stored order, one
// line a formula: idx, rate, the longest miss and hit runs, the last ones.
QStringList storedStatistics(db::Database& db, const QString& table);

// Every row of every formula table of `p`, all columns, one line a row.
QString dumpFormulaTables(db::Database& db, const GameProfile& p);

// Lines in `encoding` (code page 936 unless named) with CR LF, padded with
// blank lines to `size` bytes.
QByteArray formulaFile(const QStringList& lines, qsizetype size = 1100, const char* encoding = "GB18030");
