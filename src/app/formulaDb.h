// The one connection to the program's formula.mdb, held for the whole run.
// Opening creates a new file with every table of the game; a file that is
// not a database of this game is reported and never written.
#pragma once

#include "model/gameProfile.h"
#include "platform/expected.h"
#include "platform/fileWrite.h"

#include <QString>
#include <memory>

namespace db {
class Database;
}

class FormulaDb {
public:
    ~FormulaDb();

    // Opens (creating when missing) folder/formula.mdb; fails with a message
    // for the user when the file cannot be used.
    static Expected<std::unique_ptr<FormulaDb>> open(const QString& folder, const GameProfile& profile);

    db::Database& db() { return *m_db; }
    // False only when a compaction could not reopen the file.
    bool isOpen() const { return m_db != nullptr; }
    QString folder() const { return m_folder; }
    QString path() const;
    // The scratch file a successful compaction leaves beside the database.
    QString scratchPath() const;

    // Rebuilds the file without its free space (CompactDb). The database is
    // replaced only by a complete copy; on failure the original stays and the
    // connection is reopened on it. Fails with a message for the user.
    // `write` writes the copy that replaces the file.
    Expected<> compact(filewrite::WriteCall write = ::write);
    // Compactions run on this connection so far, successful or not.
    int compactionCount() const { return m_compactions; }

private:
    FormulaDb(QString folder, std::unique_ptr<db::Database> db);

    QString m_folder;
    std::unique_ptr<db::Database> m_db;
    int m_compactions = 0;
};
