// The tables a program's formula.mdb holds: the history `Lishi` with the
// game's parameter columns, one formula table per kind, and the work tables
// `Errarr` (one row per number) and `ErrarrLei`.
#pragma once

#include "model/gameProfile.h"
#include "platform/expected.h"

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
