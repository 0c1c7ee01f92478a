// Storing the formulas a search found into their kinds' tables: one
// transaction over every table written, so a failure anywhere leaves every
// table as it was.
#pragma once

#include "platform/expected.h"

#include <QString>
#include <QStringList>
#include <vector>

struct FormulaRecord;
struct FoundFormula;
struct GameProfile;

namespace db {
class Database;
}

// One table a store writes into: the formulas it holds before, and what the
// store added and removed. A replace removes every formula held before; an
// append removes only the duplicates its rebuild drops among them.
struct FoundTableCount {
    QString table;
    int before = 0;
    int added = 0;
    int removed = 0;
};

// What a store wrote.
struct StoredFinds {
    QStringList tables;                  // the tables written, in the order first met
    std::vector<FoundTableCount> counts; // per table, in the same order
    QString summary;                     // the finds' means beside chance, where known
};

// Each of `tables` with the formulas it holds now (`before`): what a replace
// would take away.
std::vector<FoundTableCount> tableCounts(db::Database& database, const GameProfile& profile,
                                         const QStringList& tables);
// tableCounts() of the tables the finds go to, in the order first met.
std::vector<FoundTableCount> foundTables(db::Database& database, const GameProfile& profile,
                                         const std::vector<FoundFormula>& found);

// Each find goes to the table and mode it keeps. The finds are grouped by
// table in list order; a replace empties each table once, before its first
// formula. Every table written is rebuilt without duplicates. A failure
// leaves every table as it was and says why for the user, naming the table
// at fault and the others, which received nothing either.
Expected<StoredFinds> storeFoundFormulas(db::Database& database, const GameProfile& profile,
                                         const std::vector<FoundFormula>& found, bool replace);


// The question before a replace: each table with the formulas it will lose;
// `atPlanStart` when a plan will replace at its end.
QString replaceQuestion(const GameProfile& profile, const std::vector<FoundTableCount>& tables,
                        bool atPlanStart = false);
// Whether any of `tables` holds a formula a replace would take away.
bool replaceLoses(const std::vector<FoundTableCount>& tables);

// The closing message of a store: each table written, with its counts, and
// the finds' summary.
QString storeClosing(const GameProfile& profile, const StoredFinds& stored);
