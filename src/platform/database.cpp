#include "platform/database.h"

#include "platform/sqliteError.h"
#include "platform/systemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace db {

namespace {

// SQLite reads a name starting with "file:" as a URI when URIs are enabled.
QString sqliteFileName(const QString& path)
{
    if (path.startsWith(QLatin1String("file:")))
        return QStringLiteral("./") + path;
    return path;
}

} // namespace

Database::Database(Key, sqlite3* connection, QString path, OpenMode mode)
    : m_connection(connection), m_path(std::move(path)), m_mode(mode)
{
}

Database::~Database()
{
    // close_v2: a Statement outliving its Database still finalizes safely.
    sqlite3_close_v2(m_connection);
}

Expected<std::unique_ptr<Database>> Database::open(const QString& path, OpenMode mode)
{
    const auto fail = [&](const QString& why) {
        return failure(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why));
    };
    if (path.isEmpty())
        return fail(QStringLiteral("没有文件名"));

    int flags = 0;
    switch (mode) {
    case OpenMode::ReadWrite: flags = SQLITE_OPEN_READWRITE; break;
    case OpenMode::ReadWriteCreate: flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    case OpenMode::ReadOnly: flags = SQLITE_OPEN_READONLY; break;
    }

    // A connection is only ever used by the thread that opened it (the
    // verification's threads work on the history in memory), so SQLite's own
    // locking around every call is pure cost: a full table's read makes
    // hundreds of thousands of them.
    flags |= SQLITE_OPEN_NOMUTEX;
    sqlite3* connection = nullptr;
    const int rc = sqlite3_open_v2(sqliteFileName(path).toUtf8().constData(), &connection, flags,
                                   nullptr);
    if (rc != SQLITE_OK) {
        const QString why = sqliteErrorText(connection, rc);
        sqlite3_close_v2(connection);
        return fail(why);
    }
    auto database = std::make_unique<Database>(Key{}, connection, path, mode);
    sqlite3_busy_timeout(connection, 2000);

    // SQLite opens lazily; reading the header is what rejects a file that is
    // not a database, and it happens before anything could write to it.
    Expected<> checked = database->exec(QStringLiteral("PRAGMA schema_version"));
    if (checked)
        checked = database->exec(QStringLiteral("PRAGMA foreign_keys=OFF"));

    if (!checked)
        return fail(checked.error());
    return database;
}

Expected<> Database::exec(const QString& sql)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(m_connection, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK) {
        m_lastError.clear();
        return {};
    }
    sqlite3_free(message);
    m_lastError = sqliteErrorText(m_connection, rc);
    return failure(m_lastError);
}

Statement Database::compile(sqlite3* connection, const QString& sql)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (const int rc = sqlite3_prepare_v2(connection, utf8.constData(), int(utf8.size()), &stmt, &tail);
        rc != SQLITE_OK)
        return Statement(connection, nullptr, sqliteErrorText(connection, rc));
    if (!stmt)
        return Statement(connection, nullptr, QStringLiteral("SQL 文本中没有语句：%1").arg(sql));
    Statement statement(connection, stmt, QString());

    // Only the first statement is compiled: refuse rather than drop the rest.
    const qsizetype rest = utf8.constData() + utf8.size() - tail;
    sqlite3_stmt* extra = nullptr;
    const int rc = sqlite3_prepare_v2(connection, tail, int(rest), &extra, nullptr);
    sqlite3_finalize(extra);
    if (rc != SQLITE_OK || extra)
        return Statement(connection, nullptr,
                         QStringLiteral("SQL 文本中不止一条语句：%1").arg(sql));
    return statement;
}

Statement Database::prepare(const QString& sql)
{
    Statement statement = compile(m_connection, sql);
    m_lastError = statement.ok() ? QString() : statement.error();
    return statement;
}

QString Database::lastError() const
{
    return m_lastError;
}

// A table made and rolled back: the write takes the write lock, creates the
// journal beside the file and claims a new page, as any write would, but
// nothing reaches the file. Outside a transaction the probe's own is rolled
// back whole (releasing a savepoint that began one would commit it, and the
// file's change counter with it); inside one, only the probe's savepoint.
Expected<> Database::checkWritable()
{
    if (m_mode == OpenMode::ReadOnly || sqlite3_db_readonly(m_connection, "main") == 1) {
        m_lastError = sqliteErrorText(nullptr, SQLITE_READONLY);
        return failure(m_lastError);
    }
    const bool own = !inTransaction();
    if (Expected<> begun = exec(own ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT writable_check"));
        !begun)
        return begun;
    const Expected<> written = exec(QStringLiteral("CREATE TABLE main.writable_check(x)"));
    // A failed write may have rolled back the transaction already.
    if (own && inTransaction()) {
        exec(QStringLiteral("ROLLBACK"));
    } else if (!own) {
        exec(QStringLiteral("ROLLBACK TO writable_check"));
        exec(QStringLiteral("RELEASE writable_check"));
    }
    m_lastError = errorOf(written);
    return written;
}

qint64 Database::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_connection);
}

int Database::changes() const
{
    return sqlite3_changes(m_connection);
}

bool Database::inTransaction() const
{
    return sqlite3_get_autocommit(m_connection) == 0;
}

bool Database::hasOpenStatements() const
{
    return sqlite3_next_stmt(m_connection, nullptr) != nullptr;
}

bool Database::createFunction(const char* name, int args,
                              void (*fn)(sqlite3_context*, int, sqlite3_value**))
{
    const int rc = sqlite3_create_function_v2(m_connection, name, args,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fn,
                                              nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        m_lastError.clear();
        return true;
    }
    m_lastError = sqliteErrorText(m_connection, rc);
    return false;
}

bool Database::tableExists(const QString& name) const
{
    Statement query = compile(m_connection,
                              QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' "
                                             "AND name = ?1 COLLATE NOCASE"));
    query.bind(1, name);
    return query.step();
}

QStringList Database::columnNames(const QString& table) const
{
    Statement query = compile(m_connection,
                              QStringLiteral("SELECT name FROM pragma_table_info(?1) ORDER BY cid"));
    query.bind(1, table);
    QStringList names;
    while (query.step())
        names.append(query.text(0));
    return names;
}

QString Database::path() const
{
    return m_path;
}

OpenMode Database::mode() const
{
    return m_mode;
}

// ---- compaction ----

namespace {

QString systemError()
{
    return systemErrorText(errno);
}

// Only ever removes a file: a directory in the way is an error, not a target.
Expected<> removeFileIfPresent(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {};
    if (info.isDir())
        return failure(QStringLiteral("无法删除 %1：这是一个文件夹")
                           .arg(QDir::toNativeSeparators(path)));
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        return failure(QStringLiteral("无法删除 %1：%2")
                           .arg(QDir::toNativeSeparators(path), systemError()));
    return {};
}

Expected<> syncPath(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const QString why = QStringLiteral("无法把 %1 写入磁盘：%2")
                                .arg(QDir::toNativeSeparators(path), systemError());
        if (fd >= 0)
            ::close(fd);
        return failure(why);
    }
    ::close(fd);
    return {};
}

Expected<> copyFileSynced(const QString& from, const QString& to, filewrite::WriteCall write)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("无法读取 %1：%2")
                           .arg(QDir::toNativeSeparators(from), in.errorString()));
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0)
        return failure(
            QStringLiteral("无法创建 %1：%2").arg(QDir::toNativeSeparators(to), systemError()));
    const auto writeFailed = [&](const QString& why) {
        ::close(out);
        return failure(QStringLiteral("无法写入 %1：%2").arg(QDir::toNativeSeparators(to), why));
    };
    constexpr qint64 chunk = 1 << 20;
    qint64 copied = 0;
    while (!in.atEnd()) {
        const QByteArray data = in.read(chunk);
        if (data.isEmpty() && in.error() != QFileDevice::NoError) {
            ::close(out);
            return failure(QStringLiteral("无法读取 %1：%2")
                               .arg(QDir::toNativeSeparators(from), in.errorString()));
        }
        if (const Expected<> written = filewrite::writeAll(out, data, write); !written)
            return writeFailed(written.error());
        copied += data.size();
    }
    if (::fsync(out) != 0) return writeFailed(systemError());
    ::close(out);
    if (copied != in.size())
        return failure(QStringLiteral("无法读完 %1").arg(QDir::toNativeSeparators(from)));
    return {};
}

Expected<> checkIntegrity(const QString& path)
{
    QString why;
    if (const auto copy = Database::open(path, OpenMode::ReadOnly)) {
        Statement check = (*copy)->prepare(QStringLiteral("PRAGMA quick_check"));
        if (check.step() && check.text(0) == QLatin1String("ok"))
            return {};
        why = check.ok() ? check.text(0) : check.error();
    } else {
        why = copy.error();
    }
    return failure(QStringLiteral("压缩后的副本 %1 有损坏：%2")
                       .arg(QDir::toNativeSeparators(path), why));
}

// Leftovers of an unfinished transaction (or another connection's WAL):
// they belong to the old file and must not meet the new one. An emptied or
// zeroed journal (TRUNCATE and PERSIST modes) is not a leftover.
bool hasJournal(const QString& path)
{
    QFile journal(path + QLatin1String("-journal"));
    if (journal.open(QIODevice::ReadOnly)) {
        const QByteArray head = journal.read(28);
        if (head.count('\0') != head.size())
            return true;
    }
    return QFileInfo(path + QLatin1String("-wal")).size() > 0;
}

} // namespace

// The copy is checked and complete next to the file before a single rename
// swaps it in; until then the original is never touched.
Expected<> compact(std::unique_ptr<Database>& database, const QString& scratchPath,
                   filewrite::WriteCall write)
{
    if (!database)
        return failure(QStringLiteral("数据库没有打开"));
    const QString path = database->path();
    const QFileInfo info(path);
    if (!info.isFile())
        return failure(QStringLiteral("%1 不是数据库文件").arg(QDir::toNativeSeparators(path)));
    if (database->hasOpenStatements())
        return failure(QStringLiteral("数据库 %1 还有语句没有结束").arg(QDir::toNativeSeparators(path)));

    // Replace the file a symlink points at, not the link.
    const QString target = info.canonicalFilePath();
    const QString part = target + QLatin1String(".part");
    if (Expected<> removed = removeFileIfPresent(scratchPath); !removed)
        return removed;
    if (Expected<> removed = removeFileIfPresent(part); !removed)
        return removed;

    {
        Statement vacuum = database->prepare(QStringLiteral("VACUUM INTO ?1"));
        vacuum.bind(1, sqliteFileName(scratchPath));
        if (!vacuum.exec()) {
            const QString error = QStringLiteral("无法写入 %1：%2")
                                      .arg(QDir::toNativeSeparators(scratchPath), vacuum.error());
            if (QFileInfo(scratchPath).isFile())
                QFile::remove(scratchPath);
            return failure(error);
        }
    }
    // From here on the scratch copy exists: a compaction that fails takes
    // back what it wrote, so a full disk gets its room back.
    const auto discard = [&](const QString& why) {
        QFile::remove(part);
        QFile::remove(scratchPath);
        return failure(why);
    };
    Expected<> copied = syncPath(scratchPath, O_RDONLY);
    if (copied)
        copied = checkIntegrity(scratchPath);
    if (copied)
        copied = copyFileSynced(scratchPath, part, write);
    if (!copied)
        return discard(copied.error());
    QFile::setPermissions(part, QFile::permissions(target));

    const OpenMode mode =
        database->mode() == OpenMode::ReadWriteCreate ? OpenMode::ReadWrite : database->mode();
    database.reset();

    const auto reopen = [&](const QString& why) {
        discard(why);
        auto reopened = Database::open(path, mode);
        if (!reopened)
            return failure(why + QLatin1Char('\n') + reopened.error());
        database = std::move(*reopened);
        return failure(why);
    };
    if (hasJournal(target))
        return reopen(QStringLiteral("数据库 %1 正被另一个程序使用")
                          .arg(QDir::toNativeSeparators(path)));
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0)
        return reopen(QStringLiteral("无法替换 %1：%2")
                          .arg(QDir::toNativeSeparators(target), systemError()));
    // The rename is durable only once the folder itself is flushed.
    syncPath(QFileInfo(target).absolutePath(), O_RDONLY | O_DIRECTORY);

    auto reopened = Database::open(path, mode);
    if (!reopened)
        return failure(reopened.error());
    database = std::move(*reopened);
    return {};
}

} // namespace db
