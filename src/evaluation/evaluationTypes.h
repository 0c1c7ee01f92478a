// The names the verification, vote and import headers pass by reference
// only: declared once here, so such a header need not pull in the model,
// the history or the database to name them.
#pragma once

class FormulaCache;
class FormulaState;
class History;
struct FormulaRecord;
struct GameProfile;

namespace db {
class Database;
}
