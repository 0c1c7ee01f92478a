/*
 * Recognises, creates and marks the tables of a game's database. schemaState only reads, and sorts
 * a file into empty, ours or foreign; createMissingTables and markGame write, each inside its own
 * transaction. The check has to come before the writing, because createMissingTables goes by table
 * names alone and accepts an existing table whatever its columns are.
 */
#include "app/schema.h"

#include "formulas/formulaStore.h"
#include "platform/database.h"

#include <QSet>

namespace {

// SQLite ignores the case of table and column names, so they are compared in lower case; as sets,
// their order does not count either.
QSet<QString> lowerCaseSet(const QStringList& names) {
    QSet<QString> set;
    for (const QString& n : names)
        set.insert(n.toLower());
    return set;
}

} // namespace

// Another digit game's history holds every column of ours and more, and its
// formula tables have the same columns as ours: only the exact column set and
// no formula table of a kind we do not have make a file ours.
SchemaState schemaState(db::Database& db, const GameProfile& profile) {
    QStringList tables;
    {
        // The inner block ends this SELECT before the checks below run their own queries.
        db::Statement q = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        while (q.step())
            tables << q.text(0);
    }
    if (tables.isEmpty()) return SchemaState::Empty;
    if (!db.tableExists(QStringLiteral("Lishi"))) return SchemaState::Foreign;
    const QSet<QString> lishi = lowerCaseSet(db.columnNames(QStringLiteral("Lishi")));
    if (lishi != lowerCaseSet(QStringList{QStringLiteral("strQQH")} + profile.historyColumns()))
        return SchemaState::Foreign;
    // Games whose history and formula tables look alike differ in their
    // numbers: one row of Errarr per number a vote can name.
    if (db.tableExists(QStringLiteral("Errarr"))) {
        // Count, lowest and highest number must all match. With a tally range of 0 to 9, a table
        // numbered 1 to 10 also has ten rows but is foreign by its lowest number. A file without
        // Errarr passes, since createMissingTables adds it; an Errarr without rows does not.
        db::Statement q = db.prepare(QStringLiteral("SELECT count(*), min(num), max(num) FROM Errarr"));
        const NumberRange r = profile.tallyRange();
        if (!q.step() || q.int64(0) != r.count() || q.int64(1) != r.low || q.int64(2) != r.high)
            return SchemaState::Foreign;
    }
    const QSet<QString> ourTables = lowerCaseSet(profile.formulaTables());
    const QSet<QString> formulaColumns = lowerCaseSet(formulaTableColumns());
    // Extra tables are tolerated unless they have exactly the columns of a formula table under a
    // name this profile does not list. That lets Caizhong and the work tables through.
    for (const QString& t : tables)
        if (!ourTables.contains(t.toLower()) && lowerCaseSet(db.columnNames(t)) == formulaColumns)
            return SchemaState::Foreign;
    return SchemaState::Ours;
}

namespace {

// Table and column names come from the profile only, never from input.
QString lishiDdl(const GameProfile& profile) {
    QStringList cols{QStringLiteral("strQQH TEXT NOT NULL")};
    for (const QString& c : profile.historyColumns())
        cols << c + QStringLiteral(" INTEGER");
    return QStringLiteral("CREATE TABLE Lishi (%1)").arg(cols.join(QStringLiteral(", ")));
}

} // namespace


namespace {

// The counters default to 0, so a row can be added by giving its number alone.
QString tallyDdl(const QString& table) {
    return QStringLiteral("CREATE TABLE %1 (num INTEGER, ETrrcount INTEGER DEFAULT 0, "
                          "Errcount INTEGER DEFAULT 0, Trrcount INTEGER DEFAULT 0)")
        .arg(table);
}

} // namespace

Expected<> createMissingTables(db::Database& db, const GameProfile& profile) {
    // Each early return below skips the commit, so the new tables are kept only when all of them
    // were made.
    db::Transaction tx(db);
    if (!db.tableExists(QStringLiteral("Lishi"))) {
        if (Expected<> made = db.exec(lishiDdl(profile)); !made) return made;
        // With the unique index, storing an issue that is already there fails instead of adding a
        // second row.
        if (Expected<> made = db.exec(QStringLiteral("CREATE UNIQUE INDEX strQQH ON Lishi (strQQH)")); !made)
            return made;
    }
    for (const QString& t : profile.formulaTables())
        if (!db.tableExists(t))
            if (Expected<> made = db.exec(formulaTableDdl(t)); !made) return made;
    if (!db.tableExists(QStringLiteral("ErrarrLei")))
        if (Expected<> made = db.exec(tallyDdl(QStringLiteral("ErrarrLei"))); !made) return made;
    if (!db.tableExists(QStringLiteral("Errarr"))) {
        if (Expected<> made = db.exec(tallyDdl(QStringLiteral("Errarr"))); !made) return made;
        db::Statement ins = db.prepare(QStringLiteral("INSERT INTO Errarr (num) VALUES (?)"));
        const NumberRange numbers = profile.tallyRange();
        // Both ends are included: a range of 0 to 9 gives ten rows, just what schemaState later
        // expects to find.
        for (int n = numbers.low; n <= numbers.high; ++n) {
            ins.bind(1, n);
            if (!ins.exec()) return failure(ins.error());
            // SQLite takes a new binding only after the statement has been reset.
            ins.reset();
        }
    }
    if (!tx.commit()) return failure(db.lastError());
    return {};
}

std::optional<int> markedGame(db::Database& db) {
    if (!db.tableExists(QStringLiteral("Caizhong"))) return std::nullopt;
    db::Statement q = db.prepare(QStringLiteral("SELECT GsZl FROM Caizhong"));
    // A Caizhong table without a row, or with NULL in it, counts as unmarked too. Only the first
    // row is read.
    if (!q.step() || q.isNull(0)) return std::nullopt;
    return int(q.int64(0));
}

Expected<> markGame(db::Database& db, int code) {
    db::Transaction tx(db);
    if (!db.tableExists(QStringLiteral("Caizhong")))
        if (Expected<> made = db.exec(QStringLiteral("CREATE TABLE Caizhong (GsZl INTEGER NOT NULL)")); !made)
            return made;
    // Clearing first keeps the table at one row, the one markedGame reads. Old mark and new one
    // change in the same transaction.
    if (Expected<> cleared = db.exec(QStringLiteral("DELETE FROM Caizhong")); !cleared) return cleared;
    db::Statement ins = db.prepare(QStringLiteral("INSERT INTO Caizhong (GsZl) VALUES (?)"));
    ins.bind(1, code);
    if (!ins.exec()) return failure(ins.error());
    if (!tx.commit()) return failure(db.lastError());
    return {};
}
