/*
 * Reads and appends the formula rows of a game's tables through prepared SQL statements. Both list
 * readers share one query that returns rows by idx, while append() numbers a new row from the
 * highest idx present. Every path checks the table name against the profile before any SQL is
 * built; an unknown table gives an empty or zero result.
 */
#include "formulas/FormulaStore.h"

#include "platform/database.h"

FormulaStore::FormulaStore(db::Database& database, const GameProfile& profile)
    : m_db(database), m_profile(profile) {}

bool FormulaStore::isTable(const QString& table) const { return m_profile.formulaTables().contains(table); }

std::vector<FormulaRecord> FormulaStore::select(const QString& table, const QString& where, bool kill,
                                                QString* error) const {
    std::vector<FormulaRecord> rows;
    // A bound parameter cannot stand for a table name, so the name is spliced into the SQL text
    // and has to be one of the profile's own.
    if (!isTable(table)) {
        if (error)
            *error = QStringLiteral("没有公式表 %1").arg(table);
        return rows;
    }
    db::Statement q = m_db.prepare(
        QStringLiteral("SELECT bolKill, gongshi, gongshiCN, idx, sglGsRate, intGsErrCon, intGsTrueCon, "
                       "intGsErrLst, intGsTrueLst FROM %1 %2 ORDER BY idx, rowid")
            .arg(table, where));
    // Only a non-empty `where` contains the placeholder, and it must hold exactly one; for
    // allFormulas() `kill` has no effect.
    if (!where.isEmpty())
        q.bind(1, kill);
    while (q.step()) {
        FormulaRecord r;
        r.bolKill = q.int64(0) != 0;
        r.gongshi = q.text(1);
        r.gongshiCN = q.text(2);
        r.idx = q.int32(3);
        r.sglGsRate = float(q.real(4));
        r.intGsErrCon = q.int32(5);
        r.intGsTrueCon = q.int32(6);
        r.intGsErrLst = q.int32(7);
        r.intGsTrueLst = q.int32(8);
        rows.push_back(std::move(r));
    }
    // step() also returns false on an error, so ok() tells that from the end of the rows. Rows
    // read before the error are still returned.
    if (!q.ok() && error)
        *error = q.error();
    return rows;
}

std::vector<FormulaRecord> FormulaStore::modeFormulas(const QString& table, bool kill, QString* error) const {
    return select(table, QStringLiteral("WHERE bolKill = ?"), kill, error);
}

std::vector<FormulaRecord> FormulaStore::allFormulas(const QString& table, QString* error) const {
    return select(table, QString(), false, error);
}

int FormulaStore::count(const QString& table) const {
    if (!isTable(table))
        return 0;
    db::Statement q = m_db.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(table));
    return q.step() ? q.int32(0) : 0;
}

int FormulaStore::maxIdx(const QString& table) const {
    if (!isTable(table))
        return 0;
    // max() over an empty table is NULL; coalesce makes it 0, so the first formula gets idx 1.
    db::Statement q = m_db.prepare(QStringLiteral("SELECT coalesce(max(idx), 0) FROM %1").arg(table));
    return q.step() ? q.int32(0) : 0;
}

int FormulaStore::append(const QString& table, FormulaRecord formula, QString* error) {
    if (!isTable(table)) {
        if (error)
            *error = QStringLiteral("没有公式表 %1").arg(table);
        return 0;
    }
    // Gaps are not refilled: after idx 1, 2 and 5 the next is 6. The highest idx can therefore
    // reach the limit while the table holds fewer rows, which is why both are tested.
    const int next = maxIdx(table) + 1;
    if (count(table) >= kMaxFormulas || next > kMaxFormulas) {
        if (error)
            *error = QStringLiteral("公式表 %1 已满（最多 %2 条公式）。").arg(table).arg(kMaxFormulas);
        return 0;
    }
    db::Statement q = m_db.prepare(
        QStringLiteral("INSERT INTO %1 (bolKill, gongshi, gongshiCN, idx, sglGsRate, intGsErrCon, intGsTrueCon, "
                       "intGsErrLst, intGsTrueLst) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(table));
    q.bind(1, formula.bolKill);
    q.bind(2, formula.gongshi);
    q.bind(3, formula.gongshiCN);
    // The new number is stored in place of whatever idx the caller's record carries.
    q.bind(4, next);
    q.bind(5, double(formula.sglGsRate));
    q.bind(6, formula.intGsErrCon);
    q.bind(7, formula.intGsTrueCon);
    q.bind(8, formula.intGsErrLst);
    q.bind(9, formula.intGsTrueLst);
    if (!q.exec()) {
        if (error)
            *error = q.error();
        return 0;
    }
    return next;
}
