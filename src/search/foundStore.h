// Storing the formulas a search found into their kinds' tables: one
// transaction over every table written, so a failure anywhere leaves every
// table as it was.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

struct FormulaRecord;
struct FoundFormula;
struct GameProfile;

namespace db {
class Database;
}

struct FoundStoreResult {
    bool ok = false;
    QString error;
    QStringList tables; // the tables written, in the order first met
};

// Each find goes to the table and mode it keeps. The finds are grouped by
// table in list order; a replace empties each table once, before its first
// formula. Every table written is rebuilt without duplicates.
FoundStoreResult storeFoundFormulas(db::Database& database, const GameProfile& profile,
                                    const std::vector<FoundFormula>& found, bool replace);
