// A table in the standard column order is rebuilt where it stands: its
// duplicates are found in one pass in list order and deleted, then every row
// is numbered and its statistics emptied in one statement. Any other table is
// copied whole into a temporary table of the connection, which never reaches
// the database file and never outlives the transaction that made it, and
// made again from it in the standard order.
#include "formulas/formulaRebuild.h"

#include "formulas/formulaState.h"
#include "formulas/formulaStore.h"
#include "model/gameProfile.h"
#include "platform/database.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QStringList kStandardColumns{"bolKill",     "gongshi",      "gongshiCN",   "idx",         "sglGsRate",
                                   "intGsErrCon", "intGsTrueCon", "intGsErrLst", "intGsTrueLst"};

// What makes two rows duplicates; a NULL equals only a NULL, as in a
// distinct copy.
struct RowKey {
    std::optional<qint64> kill;
    std::optional<QString> gongshi;
    std::optional<QString> gongshiCN;
    bool operator==(const RowKey&) const = default;
};

size_t qHash(const RowKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.kill.value_or(-1), k.gongshi.value_or(QString()),
                      k.gongshiCN.value_or(QString()));
}

std::optional<QString> textOrNull(const db::Statement& q, int column) {
    if (q.isNull(column)) return std::nullopt;
    return q.text(column);
}

Expected<> knownTable(const GameProfile& profile, const QString& table) {
    if (profile.formulaTables().contains(table)) return {};
    return failure(QStringLiteral("没有公式表 %1").arg(table));
}

// The rebuild of a table whose columns stand in the standard order. The rows
// are read in stored order and put in list order here: the database's sorter
// would carry every row's texts through the sort.
Expected<> dedupeInPlace(db::Database& database, const QString& table,
                         const std::function<bool()>& afterCopy) {
    struct Row {
        qint64 rowid;
        qint64 idx; // NULL sorts first, as in the database
        RowKey key;
    };
    std::vector<Row> rows;
    {
        db::Statement q = database.prepare(
            QStringLiteral("SELECT rowid, idx, bolKill, gongshi, gongshiCN FROM %1").arg(table));
        while (q.step())
            rows.push_back({q.int64(0), q.isNull(1) ? std::numeric_limits<qint64>::min() : q.int64(1),
                            RowKey{q.isNull(2) ? std::nullopt : std::optional(q.int64(2)), textOrNull(q, 3),
                                   textOrNull(q, 4)}});
        if (!q.ok()) return failure(q.error());
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return std::pair(a.idx, a.rowid) < std::pair(b.idx, b.rowid);
    });
    std::vector<qint64> duplicates;
    std::vector<std::pair<qint64, qint64>> numbers; // rowid, new idx, where it changes
    QSet<RowKey> seen;
    seen.reserve(qsizetype(rows.size()));
    qint64 n = 0;
    for (Row& r : rows) {
        if (seen.contains(r.key)) {
            duplicates.push_back(r.rowid);
            continue;
        }
        seen.insert(std::move(r.key));
        if (r.idx != ++n) numbers.emplace_back(r.rowid, n);
    }
    if (afterCopy && !afterCopy()) return failure(QStringLiteral("重建公式表 %1 时中断").arg(table));
    db::Statement drop = database.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table));
    for (const qint64 rowid : duplicates) {
        drop.bind(1, rowid);
        if (!drop.exec()) return failure(drop.error());
        drop.reset();
    }
    db::Statement number =
        database.prepare(QStringLiteral("UPDATE %1 SET idx = ? WHERE rowid = ?").arg(table));
    for (const auto& [rowid, idx] : numbers) {
        number.bind(1, idx);
        number.bind(2, rowid);
        if (!number.exec()) return failure(number.error());
        number.reset();
    }
    return database.exec(
        QStringLiteral(
            "UPDATE %1 SET sglGsRate = NULL, intGsErrCon = NULL, intGsTrueCon = NULL, intGsErrLst = "
            "NULL, intGsTrueLst = NULL WHERE sglGsRate IS NOT NULL OR intGsErrCon IS NOT NULL OR "
            "intGsTrueCon IS NOT NULL OR intGsErrLst IS NOT NULL OR intGsTrueLst IS NOT NULL")
            .arg(table));
}

// The rebuild of any other table: a distinct copy, the table made anew in the
// standard order and filled from the copy.
Expected<> dedupeByCopy(db::Database& database, const QString& table,
                        const std::function<bool()>& afterCopy) {
    // PARTITION BY counts empty texts as equal, as a distinct copy does.
    const QString copy =
        QStringLiteral(
            "CREATE TEMP TABLE Tmp AS SELECT row_number() OVER (ORDER BY idx, r) AS n, bolKill, gongshi, "
            "gongshiCN FROM (SELECT bolKill, gongshi, gongshiCN, idx, rowid AS r, row_number() OVER "
            "(PARTITION BY bolKill, gongshi, gongshiCN ORDER BY idx, rowid) AS k FROM %1) WHERE k = 1")
            .arg(table);
    Expected<> done = database.exec(QStringLiteral("DROP TABLE IF EXISTS temp.Tmp"));
    if (done) done = database.exec(copy);
    if (!done) return done;
    if (afterCopy && !afterCopy()) return failure(QStringLiteral("重建公式表 %1 时中断").arg(table));
    const QString refill =
        QStringLiteral(
            "INSERT INTO %1 (bolKill, gongshi, gongshiCN, idx, sglGsRate, intGsErrCon, intGsTrueCon, "
            "intGsErrLst, intGsTrueLst) SELECT bolKill, gongshi, gongshiCN, n, NULL, NULL, NULL, NULL, "
            "NULL FROM temp.Tmp ORDER BY n")
            .arg(table);
    for (const QString& sql : {QStringLiteral("DROP TABLE main.%1").arg(table), formulaTableDdl(table),
                               refill, QStringLiteral("DROP TABLE temp.Tmp")})
        if (done = database.exec(sql); !done) return done;
    return done;
}

} // namespace

Expected<> DedupeFormulaTable(db::Database& database, const GameProfile& profile, const QString& table,
                              const std::function<bool()>& afterCopy) {
    if (Expected<> known = knownTable(profile, table); !known) return known;
    std::optional<db::Transaction> tx;
    if (!database.inTransaction()) {
        tx.emplace(database);
        if (!tx->active()) return failure(tx->error());
    }
    const Expected<> rebuilt = database.columnNames(table) == kStandardColumns
                                   ? dedupeInPlace(database, table, afterCopy)
                                   : dedupeByCopy(database, table, afterCopy);
    if (!rebuilt) return rebuilt;
    if (tx && !tx->commit()) return failure(tx->error());
    return {};
}

Expected<QHash<int, int>> renumberFormulaTable(db::Database& database, const GameProfile& profile,
                                               const QString& table) {
    if (Expected<> known = knownTable(profile, table); !known) return failure(known.error());
    std::optional<db::Transaction> tx;
    if (!database.inTransaction()) {
        tx.emplace(database);
        if (!tx->active()) return failure(tx->error());
    }
    std::vector<std::pair<qint64, int>> rows; // rowid, idx
    {
        db::Statement q =
            database.prepare(QStringLiteral("SELECT rowid, idx FROM %1 ORDER BY idx, rowid").arg(table));
        while (q.step())
            rows.emplace_back(q.int64(0), q.int32(1));
        if (!q.ok()) return failure(q.error());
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
            if (!number.exec()) return failure(number.error());
            number.reset();
        }
    }
    if (tx && !tx->commit()) return failure(tx->error());
    return map;
}

Expected<QHash<int, int>> writeBackStatistics(db::Database& database, const GameProfile& profile,
                                              const QString& table, bool kill, FormulaState& state) {
    if (Expected<> known = knownTable(profile, table); !known) return failure(known.error());
    // Inside a caller's transaction (an import) the caller commits.
    std::optional<db::Transaction> tx;
    if (!database.inTransaction()) tx.emplace(database);
    // The columns as stored, no more: a table holds tens of thousands of rows.
    struct Stored {
        float rate;
        int maxMissRun, maxHitRun, lastMissRun, lastHitRun;
    };
    struct Row {
        qint64 rowid;
        int idx;
        bool kill;
        std::optional<Stored> stored; // none while a column is NULL
    };
    std::vector<Row> rows;
    {
        // In the order stored, which SQLite reads without sorting, then by
        // idx (ties in the order stored): they almost always are already.
        db::Statement q = database.prepare(
            QStringLiteral("SELECT rowid, idx, bolKill, sglGsRate, intGsErrCon, intGsTrueCon, intGsErrLst, "
                           "intGsTrueLst FROM %1 ORDER BY rowid")
                .arg(table));
        while (q.step()) {
            Row r{q.int64(0), q.int32(1), q.int64(2) != 0, std::nullopt};
            bool complete = true;
            for (int c = 3; c <= 7; ++c)
                complete = complete && !q.isNull(c);
            if (complete) r.stored = Stored{float(q.real(3)), q.int32(4), q.int32(5), q.int32(6), q.int32(7)};
            rows.push_back(r);
        }
        if (!q.ok()) return failure(q.error());
        const auto byIdx = [](const Row& a, const Row& b) { return a.idx < b.idx; };
        if (!std::is_sorted(rows.begin(), rows.end(), byIdx)) std::stable_sort(rows.begin(), rows.end(), byIdx);
    }
    // Statistics as stored need no write: reopening a table verifies it
    // again and mostly finds what the last run stored.
    auto storedAlready = [](const Row& r, const FormulaStats& s) {
        return r.stored && r.stored->rate == s.rate && r.stored->maxMissRun == s.maxMissRun &&
               r.stored->maxHitRun == s.maxHitRun && r.stored->lastMissRun == s.lastMissRun &&
               r.stored->lastHitRun == s.lastHitRun;
    };
    db::Statement stats = database.prepare(
        QStringLiteral("UPDATE %1 SET sglGsRate = ?, intGsErrCon = ?, intGsTrueCon = ?, intGsErrLst = ?, "
                       "intGsTrueLst = ?, idx = ? WHERE rowid = ?")
            .arg(table));
    db::Statement number =
        database.prepare(QStringLiteral("UPDATE %1 SET idx = ? WHERE rowid = ?").arg(table));
    QHash<int, int> renumbered;
    int n = 0;
    const FormulaState::View held = state.view(table, kill);
    for (const Row& r : rows) {
        ++n;
        const FormulaStats* s = r.kill == kill ? held.stats(r.idx) : nullptr;
        if (s && storedAlready(r, *s)) s = nullptr;
        Expected<> written;
        if (s) {
            stats.bind(1, double(s->rate));
            stats.bind(2, s->maxMissRun);
            stats.bind(3, s->maxHitRun);
            stats.bind(4, s->lastMissRun);
            stats.bind(5, s->lastHitRun);
            stats.bind(6, n);
            stats.bind(7, r.rowid);
            if (!stats.exec()) written = failure(stats.error());
            stats.reset();
        } else if (r.idx != n) {
            number.bind(1, n);
            number.bind(2, r.rowid);
            if (!number.exec()) written = failure(number.error());
            number.reset();
        }
        if (!written) return failure(written.error());
        if (r.idx != n) renumbered.insert(r.idx, n);
    }
    if (tx && !tx->commit()) return failure(tx->error());
    const QHash<int, int> changed = renumbered;
    if (!renumbered.isEmpty()) {
        // Unchanged numbers map to themselves so that their state stays.
        for (const Row& r : rows)
            if (!renumbered.contains(r.idx)) renumbered.insert(r.idx, r.idx);
        state.renumber(table, renumbered);
    }
    return changed;
}
