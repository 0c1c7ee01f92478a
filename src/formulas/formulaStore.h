// The formula tables: one per kind, kill and keep formulas sharing one idx
// sequence 1..n. Reads and writes go through prepared statements; the table
// name is always one of the game's own kinds, never text from input.
#pragma once

#include "model/gameProfile.h"
#include "platform/expected.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

namespace db {
class Database;
}

// One row of a formula table.
struct FormulaRecord {
    bool bolKill = true; // kill (杀) or keep (生)
    QString gongshi;     // expression over history columns
    QString gongshiCN;   // display text as typed or read
    int idx = 0;         // list number within the table
    float sglGsRate = 0;
    int intGsErrCon = 0;
    int intGsTrueCon = 0;
    int intGsErrLst = 0;
    int intGsTrueLst = 0;
};

// Column list of a formula table, in table order.
QStringList formulaTableColumns();

// CREATE TABLE statement of a formula table with those columns.
QString formulaTableDdl(const QString& table);

// A formula table holds at most this many formulas (idx 1..32767).
constexpr int kMaxFormulas = 32767;

// How full a formula table is for an append: new formulas are numbered after
// the largest idx, so that limits the room as much as the count does.
struct TableFill {
    qint64 count = 0;
    qint64 largestIdx = 0;
    // The formulas the table can still take.
    qint64 room() const { return kMaxFormulas - std::max(count, largestIdx); }
};

class FormulaStore {
public:
    FormulaStore(db::Database& database, const GameProfile& profile);

    // True when `table` is one of the game's formula tables.
    bool isTable(const QString& table) const;
    // The formulas of `table` in one mode in idx order (ModeFormulas); fails
    // when the table cannot be read.
    Expected<std::vector<FormulaRecord>> modeFormulas(const QString& table, bool kill) const;
    // The first stored formula of `table` in one mode with `idx`; nullopt
    // when there is none.
    Expected<std::optional<FormulaRecord>> formula(const QString& table, bool kill, int idx) const;
    // Every formula of `table`, both modes, in idx order.
    Expected<std::vector<FormulaRecord>> allFormulas(const QString& table) const;
    int count(const QString& table) const;
    // Largest idx of the table, 0 when empty or unreadable.
    int maxIdx(const QString& table) const;
    // Count and largest idx together; fails when the table cannot be read.
    Expected<TableFill> fill(const QString& table) const;
    // Appends `formula` with idx = largest + 1 and gives that idx; fails when
    // the table is full or cannot be written.
    Expected<int> append(const QString& table, FormulaRecord formula);
    // Appends `formulas` in order with idx largest + 1, largest + 2, ..., the
    // table counted once, in one transaction or inside the caller's open one.
    // All or none: fails, with no row written, when the batch would take the
    // table past kMaxFormulas or a row cannot be written.
    Expected<> appendAll(const QString& table, const std::vector<FormulaRecord>& formulas);

private:
    // appendAll() giving the idx of the first formula.
    Expected<int> insert(const QString& table, const std::vector<FormulaRecord>& formulas);
    // The rows `where` picks; its parameters take `kill`, then `idx` when given.
    Expected<std::vector<FormulaRecord>> select(const QString& table, const QString& where, bool kill,
                                                std::optional<int> idx = std::nullopt) const;

    db::Database& m_db;
    const GameProfile& m_profile;
};
