// The one connection to the program's database, held for the whole run or,
// in a program serving several official games, until the user chooses
// another game. Opening creates a new file with every table of the game; a
// file that is not a database of this game, or holds the other official
// game's, is reported and never written.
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

    // Opens (creating when missing) the database of official game `subGame`
    // (an index in profile.subGames; formula.mdb for a program of one game);
    // fails with a message for the user when the file cannot be used.
    // A program serving several games marks the file with the game's code.
    // Where that game has no file yet, an unmarked formula.mdb (kept while
    // the program had one history for all its games) is that game's: it
    // takes the game's file name, so the game chosen when such a database
    // is first opened keeps it.
    static Expected<std::unique_ptr<FormulaDb>> open(const QString& folder, const GameProfile& profile,
                                                     int subGame = 0);

    db::Database& db() { return *m_db; }
    // False only when a compaction could not reopen the file.
    bool isOpen() const { return m_db != nullptr; }
    QString folder() const { return m_folder; }
    // The official game whose database this is (see open()).
    int subGame() const { return m_subGame; }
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
    FormulaDb(QString folder, QString file, int subGame, std::unique_ptr<db::Database> db);

    QString m_folder;
    QString m_file;
    int m_subGame = 0;
    std::unique_ptr<db::Database> m_db;
    int m_compactions = 0;
};
