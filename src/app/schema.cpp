#include "app/schema.h"

#include "formulas/formulaStore.h"
#include "platform/database.h"

#include <QSet>

namespace {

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
        db::Statement q = db.prepare(QStringLiteral("SELECT count(*), min(num), max(num) FROM Errarr"));
        const NumberRange r = profile.tallyRange();
        if (!q.step() || q.int64(0) != r.count() || q.int64(1) != r.low || q.int64(2) != r.high)
            return SchemaState::Foreign;
    }
    const QSet<QString> ourTables = lowerCaseSet(profile.formulaTables());
    const QSet<QString> formulaColumns = lowerCaseSet(formulaTableColumns());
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

QString tallyDdl(const QString& table) {
    return QStringLiteral("CREATE TABLE %1 (num INTEGER, ETrrcount INTEGER DEFAULT 0, "
                          "Errcount INTEGER DEFAULT 0, Trrcount INTEGER DEFAULT 0)")
        .arg(table);
}

} // namespace

bool createMissingTables(db::Database& db, const GameProfile& profile, QString* error) {
    db::Transaction tx(db);
    auto run = [&](const QString& sql) {
        if (db.exec(sql, error))
            return true;
        return false;
    };
    if (!db.tableExists(QStringLiteral("Lishi"))) {
        if (!run(lishiDdl(profile)) || !run(QStringLiteral("CREATE UNIQUE INDEX strQQH ON Lishi (strQQH)")))
            return false;
    }
    for (const QString& t : profile.formulaTables())
        if (!db.tableExists(t) && !run(formulaTableDdl(t)))
            return false;
    if (!db.tableExists(QStringLiteral("ErrarrLei")) && !run(tallyDdl(QStringLiteral("ErrarrLei"))))
        return false;
    if (!db.tableExists(QStringLiteral("Errarr"))) {
        if (!run(tallyDdl(QStringLiteral("Errarr"))))
            return false;
        db::Statement ins = db.prepare(QStringLiteral("INSERT INTO Errarr (num) VALUES (?)"));
        const NumberRange numbers = profile.tallyRange();
        for (int n = numbers.low; n <= numbers.high; ++n) {
            ins.bind(1, n);
            if (!ins.exec()) {
                if (error)
                    *error = ins.error();
                return false;
            }
            ins.reset();
        }
    }
    if (!tx.commit()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    return true;
}
