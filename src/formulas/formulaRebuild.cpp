// The copy lives in a temporary table of the connection, so it never reaches
// the database file and never outlives the transaction that made it.
#include "formulas/formulaRebuild.h"

#include "model/gameProfile.h"
#include "app/schema.h"
#include "platform/database.h"

#include <optional>

namespace {

bool fail(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

bool knownTable(const GameProfile& profile, const QString& table, QString* error) {
    if (profile.formulaTables().contains(table)) return true;
    return fail(error, QStringLiteral("没有公式表 %1").arg(table));
}

} // namespace

bool DedupeFormulaTable(db::Database& database, const GameProfile& profile, const QString& table,
                        QString* error, const std::function<bool()>& afterCopy) {
    if (!knownTable(profile, table, error)) return false;
    std::optional<db::Transaction> tx;
    if (!database.inTransaction()) {
        tx.emplace(database);
        if (!tx->active()) return fail(error, tx->error());
    }
    // PARTITION BY counts empty texts as equal, as a distinct copy does.
    const QString copy =
        QStringLiteral(
            "CREATE TEMP TABLE Tmp AS SELECT row_number() OVER (ORDER BY idx, r) AS n, bolKill, gongshi, "
            "gongshiCN FROM (SELECT bolKill, gongshi, gongshiCN, idx, rowid AS r, row_number() OVER "
            "(PARTITION BY bolKill, gongshi, gongshiCN ORDER BY idx, rowid) AS k FROM %1) WHERE k = 1")
            .arg(table);
    if (!database.exec(QStringLiteral("DROP TABLE IF EXISTS temp.Tmp"), error) || !database.exec(copy, error))
        return false;
    if (afterCopy && !afterCopy()) return fail(error, QStringLiteral("重建公式表 %1 时中断").arg(table));
    const QString refill =
        QStringLiteral(
            "INSERT INTO %1 (bolKill, gongshi, gongshiCN, idx, sglGsRate, intGsErrCon, intGsTrueCon, "
            "intGsErrLst, intGsTrueLst) SELECT bolKill, gongshi, gongshiCN, n, NULL, NULL, NULL, NULL, "
            "NULL FROM temp.Tmp ORDER BY n")
            .arg(table);
    if (!database.exec(QStringLiteral("DROP TABLE main.%1").arg(table), error) ||
        !database.exec(formulaTableDdl(table), error) || !database.exec(refill, error) ||
        !database.exec(QStringLiteral("DROP TABLE temp.Tmp"), error))
        return false;
    if (tx && !tx->commit()) return fail(error, tx->error());
    return true;
}

bool renumberFormulaTable(db::Database& database, const GameProfile& profile, const QString& table,
                          QHash<int, int>* oldToNew, QString* error) {
    if (!knownTable(profile, table, error)) return false;
    std::optional<db::Transaction> tx;
    if (!database.inTransaction()) {
        tx.emplace(database);
        if (!tx->active()) return fail(error, tx->error());
    }
    std::vector<std::pair<qint64, int>> rows; // rowid, idx
    {
        db::Statement q =
            database.prepare(QStringLiteral("SELECT rowid, idx FROM %1 ORDER BY idx, rowid").arg(table));
        while (q.step())
            rows.emplace_back(q.int64(0), q.int32(1));
        if (!q.ok()) return fail(error, q.error());
    }
    QHash<int, int> map;
    {
        db::Statement number =
            database.prepare(QStringLiteral("UPDATE %1 SET idx = ? WHERE rowid = ?").arg(table));
        int n = 0;
        for (const auto& [rowid, idx] : rows) {
            map.insert(idx, ++n);
            if (idx == n) continue;
            number.bind(1, n);
            number.bind(2, rowid);
            if (!number.exec()) return fail(error, number.error());
            number.reset();
        }
    }
    if (tx && !tx->commit()) return fail(error, tx->error());
    if (oldToNew) *oldToNew = std::move(map);
    return true;
}
