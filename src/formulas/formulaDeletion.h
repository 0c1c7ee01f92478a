// Deleting formulas from a kind's table, each command in one transaction that
// also renumbers the table 1..n in list order (kill and keep formulas share
// the numbers). The caller compacts the database file afterwards. The held
// choice either moves with the renumbered formulas or stays at the numbers.
#pragma once

#include "platform/expected.h"

#include <QString>
#include <vector>

class FormulaState;
struct GameProfile;

namespace db {
class Database;
}

// Each deletion gives the number of formulas it deleted; a failed one deleted
// nothing and says why for the user.

// How the choice follows a single deletion.
enum class ChoiceAfterDeletion {
    MoveWithFormulas, // 删除该公式: each formula keeps its own choice
    StayAtNumbers,    // 删除最后公式: each number keeps its choice
};

// Deletes the formula numbered `idx` from `table` and renumbers the table.
Expected<int> deleteFormula(db::Database& database, const GameProfile& profile, FormulaState& state,
                            const QString& table, int idx, ChoiceAfterDeletion choice);

// Deletes the listed formulas (`listed`: idx of each grid row) that are
// chosen, or those that are not, and renumbers the table; every formula left
// in the table is chosen afterwards.
Expected<int> deleteByChoice(db::Database& database, const GameProfile& profile, FormulaState& state,
                             const QString& table, const std::vector<int>& listed, bool chosen);

// 清空所有公式: empties every formula table of the game; each counts every
// formula chosen afterwards.
Expected<int> clearAllFormulas(db::Database& database, const GameProfile& profile, FormulaState& state);
