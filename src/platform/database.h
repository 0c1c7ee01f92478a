// One open SQLite database file. Opening checks that the file really is a
// database before anything may write to it, and sets the connection options
// every program expects (no foreign key enforcement, a short busy wait).
#pragma once

#include "platform/expected.h"
#include "platform/fileWrite.h"
#include "platform/statement.h"
#include "platform/transaction.h"

#include <QString>
#include <QStringList>

#include <memory>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace db {

enum class OpenMode { ReadWrite, ReadWriteCreate, ReadOnly };

class Database
{
    struct Key
    {
        explicit Key() = default;
    };

public:
    // Use open(); the key keeps the constructor private to it.
    Database(Key, sqlite3* connection, QString path, OpenMode mode);
    ~Database();

    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Fails, naming the file and why, when the file is missing (unless
    // ReadWriteCreate), unreadable or not an SQLite database.
    static Expected<std::unique_ptr<Database>> open(const QString& path, OpenMode mode);

    // Runs fixed SQL text without values (DDL, BEGIN, PRAGMA...); may hold
    // several statements separated by ';'. A failure is lastError() too.
    Expected<> exec(const QString& sql);
    // Compiles exactly one statement; failures show in Statement::ok().
    Statement prepare(const QString& sql);
    // The error of the last exec() or prepare(); empty after a success.
    QString lastError() const;

    // Whether the database can be written now, checked before long work
    // that would end in a write: fails with the reason when it was opened
    // read-only, its file or folder is read-only, its disk is full or another
    // program holds it. Changes nothing: a write is tried and undone. Call it
    // while no statement of this connection is running.
    Expected<> checkWritable();

    qint64 lastInsertRowId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int changes() const;
    // Inside BEGIN ... COMMIT.
    bool inTransaction() const;
    // Some Statement of this connection is not yet destroyed.
    bool hasOpenStatements() const;

    // Registers a deterministic SQL function of `args` arguments (-1: any
    // number) on this connection; it lasts until the connection closes, so a
    // compaction (which reopens) drops it. Sets lastError() on failure.
    bool createFunction(const char* name, int args,
                        void (*fn)(sqlite3_context*, int, sqlite3_value**));

    // Case-insensitive, as SQLite matches names.
    bool tableExists(const QString& name) const;
    // Column names in declaration order; empty for a missing table.
    QStringList columnNames(const QString& table) const;

    QString path() const;
    OpenMode mode() const;

private:
    static Statement compile(sqlite3* connection, const QString& sql);

    sqlite3* m_connection;
    QString m_path;
    OpenMode m_mode;
    QString m_lastError;
};

// Rewrites the database file of `database` without its free pages. The
// compacted copy is made at `scratchPath` (an older one there is deleted
// first) and stays there after a compaction that succeeds, while one that
// fails removes whatever it wrote; the database file itself is replaced in
// one rename, only once a complete, checked copy sits next to it. The
// connection is closed for the swap and reopened, so every Statement of it
// must be destroyed beforehand. On failure the file is left as it was and
// `database` is open on it again (null only if even reopening failed).
// `write` writes the copy that replaces the file.
Expected<> compact(std::unique_ptr<Database>& database, const QString& scratchPath,
                   filewrite::WriteCall write = ::write);

} // namespace db
