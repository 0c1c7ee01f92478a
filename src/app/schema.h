// The tables a program's formula.mdb holds: the history `Lishi` with the
// game's parameter columns, one formula table per kind, and the work tables
// `Errarr` (one row per number) and `ErrarrLei`. A program serving several
// official games marks each of its databases with the game it holds
// (`Caizhong`, one row: the game's "GsZl" code).
#pragma once

#include "model/gameProfile.h"
#include "platform/expected.h"

#include <optional>

namespace db {
class Database;
}

enum class SchemaState {
    Empty,  // no tables at all: a new file
    Ours,   // the history columns of this game exactly, no formula table of another kind
    Foreign // something else: never touched
};

SchemaState schemaState(db::Database& db, const GameProfile& profile);

// Creates every table of the game that is missing, in one transaction.
Expected<> createMissingTables(db::Database& db, const GameProfile& profile);

// The code of the official game the database holds; nullopt for an unmarked
// one (a new file, or one of the days when the program kept one history
// for all its games) and for a mark that cannot be read.
std::optional<int> markedGame(db::Database& db);
// Marks the database as the one of the official game `code`, in one transaction.
Expected<> markGame(db::Database& db, int code);
