// Rebuilding and renumbering a formula table. A table gathers duplicates as
// imports and searches append to it; the rebuild keeps one row of each and
// numbers the rows anew. Both run in the caller's transaction when one is
// open (the caller then rolls back on failure), else in one of their own.
#pragma once

#include "platform/expected.h"

#include <QHash>
#include <QString>
#include <functional>

class FormulaState;
struct GameProfile;

namespace db {
class Database;
}

// DedupeFormulaTable: rebuilds `table` with one row per distinct bolKill,
// gongshi and gongshiCN (the first in list order), columns in the table's
// standard order, idx 1..n in list order and empty statistics. What to keep
// is known in full before anything is deleted; a failure leaves the table as
// it was. `afterCopy` (tests) runs once what to keep is known; returning false
// fails the rebuild there.
Expected<> DedupeFormulaTable(db::Database& database, const GameProfile& profile, const QString& table,
                              const std::function<bool()>& afterCopy = {});

// Sets idx = 1..n on the rows of `table` in list order (idx, then stored
// order). Gives the new number of every row by its old one, unchanged ones
// included.
Expected<QHash<int, int>> renumberFormulaTable(db::Database& database, const GameProfile& profile,
                                               const QString& table);

// Writes the held statistics of (table, mode) into the table and renumbers
// every row 1..n in idx order (ArrGs), in one transaction (the caller's when
// one is open); the held state follows its renumbered formulas. Fails when
// nothing could be written. Gives old idx -> new idx of every formula whose
// number changed.
Expected<QHash<int, int>> writeBackStatistics(db::Database& database, const GameProfile& profile,
                                              const QString& table, bool kill, FormulaState& state);
