// The names the verification, vote, import and bet headers pass by reference
// only: declared once here, so such a header need not pull in the model,
// the history or the database to name them.
#pragma once

class FormulaCache;
class FormulaState;
class FormulaStore;
class History;
struct FormulaRecord;
struct GameProfile;

namespace db {
class Database;
}
