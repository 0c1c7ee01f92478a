// How a failure of SQLite is said to the user. SQLite's own texts are
// English; what a user can act on (a full disk, a read-only file or folder, a
// database busy, damaged or no database at all, a file that cannot be opened
// or read) is said in Chinese, with the system's reason where SQLite kept
// one. Any other failure is one of the SQL itself: SQLite's text follows a
// Chinese lead, since it names the table or column at fault.
#pragma once

#include <QString>

struct sqlite3;

namespace db {

// Why the call that returned `rc` on `connection` failed; `connection` may
// be null when the call had none to report on.
QString sqliteErrorText(sqlite3* connection, int rc);

} // namespace db
