// The formula tables: one per kind, kill and keep formulas sharing one idx
// sequence 1..n. Reads and writes go through prepared statements; the table
// name is always one of the game's own kinds, never text from input.
#pragma once

#include "model/gameProfile.h"

#include <QString>
#include <QStringList>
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

class FormulaStore {
public:
    FormulaStore(db::Database& database, const GameProfile& profile);

    // True when `table` is one of the game's formula tables.
    bool isTable(const QString& table) const;
    // The formulas of `table` in one mode in idx order (ModeFormulas); empty
    // when the table cannot be read.
    std::vector<FormulaRecord> modeFormulas(const QString& table, bool kill, QString* error = nullptr) const;
    // Every formula of `table`, both modes, in idx order.
    std::vector<FormulaRecord> allFormulas(const QString& table, QString* error = nullptr) const;
    int count(const QString& table) const;
    // Largest idx of the table, 0 when empty or unreadable.
    int maxIdx(const QString& table) const;
    // Appends `formula` with idx = largest + 1; returns the idx, or 0 with an
    // error when the table is full or cannot be written.
    int append(const QString& table, FormulaRecord formula, QString* error);
    // Appends `formulas` in order with idx largest + 1, largest + 2, ..., the
    // table counted once, in one transaction or inside the caller's open one.
    // All or none: false with an error, and no row written, when the batch
    // would take the table past kMaxFormulas or a row cannot be written.
    bool appendAll(const QString& table, const std::vector<FormulaRecord>& formulas, QString* error);

private:
    // appendAll() giving the idx of the first formula; 0 when refused.
    int insert(const QString& table, const std::vector<FormulaRecord>& formulas, QString* error);
    std::vector<FormulaRecord> select(const QString& table, const QString& where, bool kill,
                                      QString* error) const;

    db::Database& m_db;
    const GameProfile& m_profile;
};
