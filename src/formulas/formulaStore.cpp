/*
 * Reads and appends the rows of the game's formula tables in SQLite. Reads of formulas all pass
 * through one select that checks the table name, runs the query and puts the rows in idx order;
 * appends all pass through one insert that numbers, bounds and writes a batch as a unit. The batch
 * opens its own transaction, or a savepoint where the caller already has one open. Failures come
 * back as error values, except in the two plain counters, which answer 0.
 */
#include "formulas/formulaStore.h"

#include "platform/database.h"

#include <algorithm>
#include <optional>

namespace {

// A batch inside a caller's transaction runs under a savepoint, so that a
// refused batch takes back its own rows and leaves the caller's.
class Savepoint {
public:
    explicit Savepoint(db::Database& database) : m_db(database) {
        m_active = m_db.exec(QStringLiteral("SAVEPOINT formulaBatch")).has_value();
    }
    ~Savepoint() {
        // ROLLBACK TO undoes the rows but leaves the savepoint open, so RELEASE must follow to
        // take it off the stack. The caller's transaction stays open.
        if (m_active) m_db.exec(QStringLiteral("ROLLBACK TO formulaBatch; RELEASE formulaBatch"));
    }
    // A copy would end the same savepoint a second time.
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    bool active() const { return m_active; }
    bool release() {
        // A failed release keeps m_active true, so the destructor still rolls the batch back.
        m_active = !m_db.exec(QStringLiteral("RELEASE formulaBatch")).has_value();
        return !m_active;
    }

private:
    db::Database& m_db;
    bool m_active = false;
};

} // namespace

FormulaStore::FormulaStore(db::Database& database, const GameProfile& profile)
    : m_db(database), m_profile(profile) {}

bool FormulaStore::isTable(const QString& table) const { return m_profile.formulaTables().contains(table); }

Expected<std::vector<FormulaRecord>> FormulaStore::select(const QString& table, const QString& where, bool kill,
                                                          std::optional<int> idx) const {
    // A table name cannot be a bound parameter and goes into the SQL as text, so this check must
    // come before any statement is built.
    if (!isTable(table)) return failure(QStringLiteral("没有公式表 %1").arg(table));
    std::vector<FormulaRecord> rows;
    // In the order stored, which SQLite reads without sorting; ordered by idx
    // below (ties in the order stored), which they almost always are already.
    db::Statement q = m_db.prepare(
        QStringLiteral("SELECT bolKill, gongshi, gongshiCN, idx, sglGsRate, intGsErrCon, intGsTrueCon, "
                       "intGsErrLst, intGsTrueLst FROM %1 %2 ORDER BY rowid")
            .arg(table, where));
    // An empty `where` has no placeholders, so `kill` is then ignored. Passing `idx` requires a
    // `where` with a second placeholder.
    if (!where.isEmpty())
        q.bind(1, kill);
    if (idx) q.bind(2, *idx);
    // Counted first: a full table is read into one allocation.
    db::Statement count = m_db.prepare(QStringLiteral("SELECT count(*) FROM %1 %2").arg(table, where));
    if (!where.isEmpty())
        count.bind(1, kill);
    if (idx) count.bind(2, *idx);
    // If the count fails, only the reservation is skipped; the rows are still read.
    if (count.step()) rows.reserve(size_t(count.int32(0)));
    while (q.step()) {
        FormulaRecord r;
        r.bolKill = q.int64(0) != 0;
        r.gongshi = q.text(1);
        // A found formula's two texts are one: they share it.
        r.gongshiCN = q.sameText(1, 2) ? r.gongshi : q.text(2);
        r.idx = q.int32(3);
        r.sglGsRate = float(q.real(4));
        r.intGsErrCon = q.int32(5);
        r.intGsTrueCon = q.int32(6);
        r.intGsErrLst = q.int32(7);
        r.intGsTrueLst = q.int32(8);
        rows.push_back(std::move(r));
    }
    // The loop also ends when a step fails, so this check keeps a partly read list from passing as
    // the whole table.
    if (!q.ok()) return failure(q.error());
    const auto byIdx = [](const FormulaRecord& a, const FormulaRecord& b) { return a.idx < b.idx; };
    // Stored idx 3, 1, 3 becomes 1, 3, 3 with the earlier stored 3 still first.
    if (!std::is_sorted(rows.begin(), rows.end(), byIdx)) std::stable_sort(rows.begin(), rows.end(), byIdx);
    return rows;
}

Expected<std::vector<FormulaRecord>> FormulaStore::modeFormulas(const QString& table, bool kill) const {
    return select(table, QStringLiteral("WHERE bolKill = ?"), kill);
}

Expected<std::optional<FormulaRecord>> FormulaStore::formula(const QString& table, bool kill, int idx) const {
    Expected<std::vector<FormulaRecord>> rows = select(table, QStringLiteral("WHERE bolKill = ? AND idx = ?"), kill, idx);
    if (!rows) return failure(rows.error());
    if (rows->empty()) return std::optional<FormulaRecord>();
    return std::optional<FormulaRecord>(std::move(rows->front()));
}

Expected<std::vector<FormulaRecord>> FormulaStore::allFormulas(const QString& table) const {
    return select(table, QString(), false);
}

int FormulaStore::count(const QString& table) const {
    if (!isTable(table))
        return 0;
    db::Statement q = m_db.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(table));
    // An unknown table, a failed query and an empty table all give 0; fill() tells failure apart
    // from emptiness.
    return q.step() ? q.int32(0) : 0;
}

int FormulaStore::maxIdx(const QString& table) const {
    if (!isTable(table))
        return 0;
    db::Statement q = m_db.prepare(QStringLiteral("SELECT coalesce(max(idx), 0) FROM %1").arg(table));
    return q.step() ? q.int32(0) : 0;
}

Expected<TableFill> FormulaStore::fill(const QString& table) const {
    if (!isTable(table)) return failure(QStringLiteral("没有公式表 %1").arg(table));
    db::Statement q =
        m_db.prepare(QStringLiteral("SELECT count(*), coalesce(max(idx), 0) FROM %1").arg(table));
    // An aggregate without GROUP BY yields one row even for an empty table, so no row means the
    // query failed.
    if (!q.step()) return failure(q.error());
    return TableFill{q.int64(0), q.int64(1)};
}

Expected<int> FormulaStore::append(const QString& table, FormulaRecord formula) {
    return insert(table, {std::move(formula)});
}

Expected<> FormulaStore::appendAll(const QString& table, const std::vector<FormulaRecord>& formulas) {
    if (Expected<int> first = insert(table, formulas); !first) return failure(first.error());
    return {};
}

Expected<int> FormulaStore::insert(const QString& table, const std::vector<FormulaRecord>& formulas) {
    if (!isTable(table)) return failure(QStringLiteral("没有公式表 %1").arg(table));
    std::optional<db::Transaction> tx;
    std::optional<Savepoint> savepoint;
    if (m_db.inTransaction()) {
        savepoint.emplace(m_db);
        if (!savepoint->active()) return failure(m_db.lastError());
    } else {
        tx.emplace(m_db);
        if (!tx->active()) return failure(tx->error());
    }

    // Read after the transaction or savepoint is open, so the numbering and the inserts belong to
    // one unit.
    const Expected<TableFill> held = fill(table);
    if (!held) return failure(held.error());
    // With 3 rows whose largest idx is 32760 the room is 7, so a batch of 8 is refused although
    // few rows are stored.
    if (qint64(formulas.size()) > held->room())
        return failure(QStringLiteral("公式表 %1 已满（最多 %2 条公式）。").arg(table).arg(kMaxFormulas));

    db::Statement q = m_db.prepare(
        QStringLiteral(
            "INSERT INTO %1 (bolKill, gongshi, gongshiCN, idx, sglGsRate, intGsErrCon, intGsTrueCon, "
            "intGsErrLst, intGsTrueLst) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(table));
    const int first = int(held->largestIdx) + 1;
    int next = first;
    for (const FormulaRecord& formula : formulas) {
        q.bind(1, formula.bolKill);
        q.bind(2, formula.gongshi);
        q.bind(3, formula.gongshiCN);
        // The record's own idx is ignored: with largest idx 7, three formulas get 8, 9 and 10, and
        // 8 is returned.
        q.bind(4, next++);
        q.bind(5, double(formula.sglGsRate));
        q.bind(6, formula.intGsErrCon);
        q.bind(7, formula.intGsTrueCon);
        q.bind(8, formula.intGsErrLst);
        q.bind(9, formula.intGsTrueLst);
        // Returning here leaves the unit unfinished; under a savepoint, its destructor takes back
        // the rows already inserted.
        if (!q.exec()) return failure(q.error());
    }
    // Exactly one of the two is set. Releasing the savepoint does not commit: the rows last only
    // if the caller's transaction commits.
    if (savepoint && !savepoint->release()) return failure(m_db.lastError());
    if (tx && !tx->commit()) return failure(tx->error());
    return first;
}

QStringList formulaTableColumns() {
    return {"bolKill",   "gongshi",      "gongshiCN",    "idx",         "sglGsRate",
            "intGsErrCon", "intGsTrueCon", "intGsErrLst", "intGsTrueLst"};
}

// No key or unique constraint covers idx, so the database accepts duplicates and the numbering
// rests on insert(). The columns must stay in step with formulaTableColumns().
QString formulaTableDdl(const QString& table) {
    return QStringLiteral("CREATE TABLE %1 (bolKill INTEGER NOT NULL DEFAULT 1, gongshi TEXT, gongshiCN TEXT, "
                          "idx INTEGER, sglGsRate REAL DEFAULT 0, intGsErrCon INTEGER DEFAULT 0, "
                          "intGsTrueCon INTEGER DEFAULT 0, intGsErrLst INTEGER DEFAULT 0, "
                          "intGsTrueLst INTEGER DEFAULT 0)")
        .arg(table);
}
