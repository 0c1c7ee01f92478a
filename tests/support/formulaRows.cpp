/*
 * Moves formulas and their statistics between the tests and the database. Formulas go through
 * FormulaStore, while statistics and whole-table dumps use SQL directly, so they show what is
 * stored whatever the store makes of it. Table names are put into the SQL text because a name
 * cannot be a bound parameter.
 */
#include "support/formulaRows.h"

#include "formulas/formulaStore.h"
#include "model/gameProfile.h"
#include "platform/database.h"
#include "platform/statement.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

// GoogleTest finds this by its name and argument type and prints a row with it when a comparison
// fails.
void PrintTo(const FormulaRow& r, std::ostream* os) {
    *os << (r.kill ? "kill " : "keep ") << r.gongshi.toStdString() << " " << r.cn.toStdString() << " #"
        << r.idx;
}

std::vector<FormulaRow> formulaRows(db::Database& db, const GameProfile& p, const QString& table) {
    std::vector<FormulaRow> rows;
    // The result is kept in a local because looping over value() of a temporary could leave the
    // loop with a dangling reference.
    const auto readBack = FormulaStore(db, p).allFormulas(table).value();
    for (const FormulaRecord& f : readBack)
        rows.push_back({f.bolKill, f.gongshi, f.gongshiCN, f.idx});
    return rows;
}

int appendFormula(db::Database& db, const GameProfile& p, const QString& table, bool kill,
                  const QString& gongshi) {
    FormulaRecord f;
    f.bolKill = kill;
    f.gongshi = gongshi;
    f.gongshiCN = gongshi;
    QString error;
    const int idx = FormulaStore(db, p).append(table, f).value_or(0);
    EXPECT_GT(idx, 0) << error.toStdString();
    return idx;
}

void storeStatistics(db::Database& db, const QString& table, int idx, float rate, int maxMissRun) {
    // Parameters are numbered from 1, while the result columns read further down are numbered from
    // 0.
    db::Statement q =
        db.prepare(QStringLiteral("UPDATE %1 SET sglGsRate = ?, intGsErrCon = ? WHERE idx = ?").arg(table));
    q.bind(1, double(rate));
    q.bind(2, maxMissRun);
    q.bind(3, idx);
    q.step();
    // An UPDATE that matches no row is not an SQL error, so this catches a failed statement, not
    // an unknown idx.
    EXPECT_TRUE(q.ok()) << q.error().toStdString();
}

QStringList storedStatistics(db::Database& db, const QString& table) {
    QStringList rows;
    db::Statement q =
        db.prepare(QStringLiteral("SELECT idx, sglGsRate, intGsErrCon, intGsTrueCon, intGsErrLst, "
                                  "intGsTrueLst FROM %1 ORDER BY rowid")
                       .arg(table));
    while (q.step())
        rows << QStringLiteral("%1 %2 %3 %4 %5 %6")
                    .arg(q.int64(0))
                    .arg(q.real(1))
                    .arg(q.int64(2))
                    .arg(q.int64(3))
                    .arg(q.int64(4))
                    .arg(q.int64(5));
    // step() also ends the loop on an error; without this check a failed read would look like a
    // shorter table.
    EXPECT_TRUE(q.ok()) << q.error().toStdString();
    return rows;
}

QString dumpFormulaTables(db::Database& db, const GameProfile& p) {
    QString out;
    for (const QString& t : p.formulaTables()) {
        db::Statement q = db.prepare(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t));
        while (q.step()) {
            out += t;
            for (int c = 0; c < q.columnCount(); ++c)
                out += QLatin1Char('|') + (q.isNull(c) ? QStringLiteral("null") : q.text(c));
            out += QLatin1Char('\n');
        }
    }
    return out;
}

QByteArray formulaFile(const QStringList& lines, qsizetype size, const char* encoding) {
    QStringEncoder encode(encoding);
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += QByteArray(encode(line)) + "\r\n";
    // Blank lines are added while a whole CR LF fits, and one space fills an odd last byte: 5
    // bytes padded to 10 grow to 7, 9 and then 10. Lines already longer than size are kept whole.
    while (bytes.size() + 2 <= size)
        bytes += "\r\n";
    if (bytes.size() < size) bytes += ' ';
    return bytes;
}
