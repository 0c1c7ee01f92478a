// The SQLite layer: values round-trip through bound parameters, transactions
// undo what they do not commit, a file that is not a database is rejected
// untouched, failures are said in the user's words, a database that cannot
// be written is found before anything is written, and compaction never loses
// a row or damages the file it replaces.
#include "platform/database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <unistd.h>

using db::Database;
using db::OpenMode;
using db::Statement;
using db::Transaction;

namespace {

// A file that cannot be opened reads as an empty array, so comparing with non-empty bytes taken
// earlier also fails when the file has gone.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates, so the old content is replaced as a whole. The ASSERT macros return from
// the function they stand in, which must therefore be void; a failure here ends this helper, not
// the calling test.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A database file at `path` made by `sql`, closed again.
void makeDatabase(const QString& path, const QString& sql)
{
    // The connection belongs to this local result, so it closes at the end of the function and
    // callers may then read or overwrite the raw file.
    const auto writer = Database::open(path, OpenMode::ReadWriteCreate);
    ASSERT_TRUE(writer) << writer.error().toStdString();
    ASSERT_TRUE((*writer)->exec(sql));
}

// First column of the first row. EXPECT is used because a function returning a value cannot hold
// an ASSERT. The statement ends with the function, which matters because compaction refuses to run
// while one is open.
qint64 scalar(Database& database, const QString& sql)
{
    Statement query = database.prepare(sql);
    EXPECT_TRUE(query.step()) << query.error().toStdString();
    return query.int64(0);
}

class DatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto opened = Database::open(dbPath, OpenMode::ReadWriteCreate);
        ASSERT_TRUE(opened) << opened.error().toStdString();
        database = std::move(*opened);
        // `id` is SQLite's own row number: an insert that leaves it out gets 1, 2, 3 and so on in
        // this empty table, which the test of lastInsertRowId() relies on.
        ASSERT_TRUE(database->exec(QStringLiteral(
            "CREATE TABLE t(id INTEGER PRIMARY KEY, s TEXT, i INTEGER, r REAL, b INTEGER, n TEXT)")));
    }

    qint64 rows() { return scalar(*database, QStringLiteral("SELECT count(*) FROM t")); }

    // The order of these members matters: `dbPath` is built from `dir`, and `database`, declared
    // last, is destroyed first, so the connection closes before the folder is removed.
    QTemporaryDir dir;
    const QString dbPath = dir.filePath(QStringLiteral("formula.mdb"));
    std::unique_ptr<Database> database;
};

// ---- statements ----

TEST_F(DatabaseTest, BoundValuesRoundTripLiterally)
{
    // Gives the DROP TABLE text in the second case a real table to destroy if a bound value were
    // ever run as SQL; its survival is checked after the inserts.
    ASSERT_TRUE(database->exec(QStringLiteral("CREATE TABLE x(a)")));
    struct Case
    {
        QString s;
        qint64 i;
        double r;
        bool b;
    };
    // The values sit at the edges: quotes and parameter-like text, a zero character inside a
    // string (hence the explicit length 3), the smallest and largest 64-bit integers, and a null
    // QString.
    const Case cases[] = {
        {QStringLiteral("连准"), 0, 0.0, true},
        {QStringLiteral("'; DROP TABLE x; --"), -1, -2.5, false},
        {QStringLiteral("O'Brien \"q\" ?1 :s"), qint64(1) << 40, 0.1, true},
        {QString::fromUtf8("a\0b", 3), LLONG_MIN, 1e300, false},
        {QString(), LLONG_MAX, -0.0, true},
    };
    Statement insert = database->prepare(QStringLiteral("INSERT INTO t(s, i, r, b, n) VALUES(?, ?, ?, ?, ?)"));
    ASSERT_TRUE(insert.ok()) << insert.error().toStdString();
    // One statement serves all five rows. No reset() is needed between them: after exec() it takes
    // new values and runs again.
    for (const Case& c : cases) {
        EXPECT_TRUE(insert.bind(1, c.s));
        EXPECT_TRUE(insert.bind(2, c.i));
        EXPECT_TRUE(insert.bind(3, c.r));
        EXPECT_TRUE(insert.bind(4, c.b));
        EXPECT_TRUE(insert.bind(5, nullptr));
        ASSERT_TRUE(insert.exec()) << insert.error().toStdString();
        EXPECT_EQ(database->changes(), 1);
    }
    EXPECT_TRUE(database->tableExists(QStringLiteral("x")));

    // typeof() shows how SQLite stored each value, which the typed getters alone would not reveal.
    // The last column shows that a bound bool compares equal to SQL's True, so it must be stored
    // as 1 and not as some other non-zero number.
    Statement select = database->prepare(QStringLiteral(
        "SELECT s, i, r, b, n, typeof(s), typeof(i), typeof(r), typeof(b), typeof(n), b = True "
        "FROM t ORDER BY id"));
    ASSERT_EQ(select.columnCount(), 11);
    EXPECT_EQ(select.columnName(0), QStringLiteral("s"));
    for (const Case& c : cases) {
        ASSERT_TRUE(select.step());
        // A null QString comes back as empty text, not as NULL: for the last case too, isNull(0)
        // is false and typeof(s) is "text". Only nullptr, bound to `n`, gives NULL.
        EXPECT_EQ(select.text(0), c.s.isNull() ? QString(QLatin1String("")) : c.s);
        EXPECT_EQ(select.int64(1), c.i);
        EXPECT_EQ(select.real(2), c.r);
        EXPECT_EQ(select.int32(3), c.b ? 1 : 0);
        EXPECT_TRUE(select.isNull(4));
        EXPECT_TRUE(select.text(4).isNull());
        EXPECT_FALSE(select.isNull(0));
        EXPECT_EQ(select.text(5), QStringLiteral("text"));
        EXPECT_EQ(select.text(6), QStringLiteral("integer"));
        EXPECT_EQ(select.text(7), QStringLiteral("real"));
        EXPECT_EQ(select.text(8), QStringLiteral("integer"));
        EXPECT_EQ(select.text(9), QStringLiteral("null"));
        EXPECT_EQ(select.int32(10), c.b ? 1 : 0);
    }
    // step() returns false both at the end of the rows and on an error; ok() tells the two apart.
    EXPECT_FALSE(select.step());
    EXPECT_TRUE(select.ok());
}

TEST_F(DatabaseTest, NamedBindsAndStatementReuse)
{
    Statement insert = database->prepare(QStringLiteral("INSERT INTO t(s, i) VALUES(:s, :i)"));
    for (int k = 1; k <= 3; ++k) {
        // A name is accepted with its colon, as here, or without it, as in the next call.
        EXPECT_TRUE(insert.bind(QStringLiteral(":s"), "v"));
        EXPECT_TRUE(insert.bind(QStringLiteral("i"), k));
        ASSERT_TRUE(insert.exec()) << insert.error().toStdString();
        EXPECT_EQ(database->lastInsertRowId(), k);
    }
    // 1 + 2 + 3 = 6, so each round stored its own value of `k` and the text matched as plain 'v'.
    EXPECT_EQ(scalar(*database, QStringLiteral("SELECT sum(i) FROM t WHERE s = 'v'")), 6);

    // A statement is rewound at the end: stepping again runs it again.
    Statement select = database->prepare(QStringLiteral("SELECT i FROM t ORDER BY i"));
    for (int pass = 0; pass < 2; ++pass) {
        int seen = 0;
        // The step() that returns false also rewinds. Without that the second pass would see no
        // rows, and `seen` would end at 0 instead of 3.
        while (select.step())
            EXPECT_EQ(select.int32(0), ++seen);
        EXPECT_EQ(seen, 3);
    }
}

TEST_F(DatabaseTest, FailedBindBlocksTheStatementUntilReset)
{
    Statement insert = database->prepare(QStringLiteral("INSERT INTO t(s) VALUES(:s)"));
    // An unknown name fails, and the error quotes it so that the wrong parameter can be found.
    // Index 2 fails as well, since the statement has one parameter.
    EXPECT_FALSE(insert.bind(QStringLiteral(":nope"), 1));
    EXPECT_TRUE(insert.error().contains(QStringLiteral(":nope")));
    EXPECT_FALSE(insert.bind(2, 1));
    // A good bind after a failed one returns true but does not lift the block: exec() still
    // refuses, so no row with only part of its values is written.
    EXPECT_TRUE(insert.bind(1, "kept?"));
    EXPECT_FALSE(insert.exec());
    EXPECT_EQ(rows(), 0);

    // reset() clears the error and the bindings together. The row inserted next therefore holds
    // NULL and not the text bound before.
    insert.reset();
    EXPECT_TRUE(insert.ok());
    ASSERT_TRUE(insert.exec()); // reset() cleared the binding too
    EXPECT_EQ(scalar(*database, QStringLiteral("SELECT count(*) FROM t WHERE s IS NULL")), 1);
}

TEST_F(DatabaseTest, StepErrorIsReportedAndTheStatementStaysUsable)
{
    Statement insert = database->prepare(QStringLiteral("INSERT INTO t(id) VALUES(?)"));
    insert.bind(1, 7);
    ASSERT_TRUE(insert.exec());
    // The value 7 is still bound after the first exec(), so running again breaks the primary key.
    EXPECT_FALSE(insert.exec());
    EXPECT_FALSE(insert.ok());
    EXPECT_TRUE(insert.error().contains(QStringLiteral("UNIQUE"))) << insert.error().toStdString();
    // Unlike a failed bind, a failed step needs no reset(): binding 8 and running again works,
    // leaving the rows 7 and 8.
    insert.bind(1, 8);
    EXPECT_TRUE(insert.exec()) << insert.error().toStdString();
    EXPECT_EQ(rows(), 2);
}

TEST_F(DatabaseTest, PrepareRejectsWhatItCannotRunWhole)
{
    // The rule is exactly one statement. A closing semicolon, blanks or a comment may follow it,
    // but text without a statement fails, and so does a second statement, since SQLite prepares
    // just the first one of a string.
    const struct
    {
        const char* sql;
        bool ok;
    } cases[] = {
        {"SELECT 1", true},
        {"SELECT 1;  \n", true},
        {"SELECT 1; -- done", true},
        {"SELEC 1", false},
        {"SELECT * FROM missing", false},
        {"", false},
        {"-- nothing", false},
        {"SELECT 1; SELECT 2", false},
        {"DELETE FROM t; DROP TABLE t", false},
    };
    for (const auto& c : cases) {
        const Statement statement = database->prepare(QString::fromUtf8(c.sql));
        // The statement's error and the connection's last error are both empty exactly when the
        // prepare succeeded.
        EXPECT_EQ(statement.ok(), c.ok) << c.sql;
        EXPECT_EQ(statement.error().isEmpty(), c.ok) << c.sql;
        EXPECT_EQ(database->lastError().isEmpty(), c.ok) << c.sql;
    }
    // The refused "DELETE FROM t; DROP TABLE t" did not run in part either.
    EXPECT_TRUE(database->tableExists(QStringLiteral("t")));
    // A default-constructed statement belongs to no database; it must fail with a message when
    // used, not crash.
    Statement none;
    EXPECT_FALSE(none.step());
    EXPECT_FALSE(none.exec());
    EXPECT_FALSE(none.error().isEmpty());
}

TEST_F(DatabaseTest, ExecReportsErrors)
{
    const Expected<> made = database->exec(QStringLiteral("CREATE TABLE t(a)"));
    ASSERT_FALSE(made);
    EXPECT_TRUE(made.error().contains(QStringLiteral("already exists")));
    EXPECT_EQ(database->lastError(), made.error());
    // exec(), unlike prepare(), runs several statements from one string. Its success also clears
    // the error left by the failed CREATE above.
    EXPECT_TRUE(database->exec(QStringLiteral("CREATE TABLE u(a); CREATE TABLE v(a)")));
    EXPECT_TRUE(database->lastError().isEmpty());
    EXPECT_TRUE(database->tableExists(QStringLiteral("v")));
}

TEST_F(DatabaseTest, SchemaQueries)
{
    ASSERT_TRUE(database->exec(QStringLiteral(
        "CREATE TABLE tblData(zeta, \"alpha beta\", mid); CREATE TABLE \"it's\"(q); "
        "CREATE VIEW vw AS SELECT 1")));
    // Table names match without regard to case, as in SQL, but only as a whole: "tblDat" is not
    // found. A quote in a name does no harm, and a view does not count as a table.
    EXPECT_TRUE(database->tableExists(QStringLiteral("TBLDATA")));
    EXPECT_TRUE(database->tableExists(QStringLiteral("it's")));
    EXPECT_FALSE(database->tableExists(QStringLiteral("tblDat")));
    EXPECT_FALSE(database->tableExists(QStringLiteral("vw")));
    // Columns come in the order of their declaration; sorted by name, "alpha beta" would stand
    // first.
    EXPECT_EQ(database->columnNames(QStringLiteral("tbldata")),
              (QStringList{QStringLiteral("zeta"), QStringLiteral("alpha beta"), QStringLiteral("mid")}));
    EXPECT_EQ(database->columnNames(QStringLiteral("it's")), QStringList{QStringLiteral("q")});
    EXPECT_TRUE(database->columnNames(QStringLiteral("missing")).isEmpty());
    EXPECT_EQ(database->path(), dbPath);
    // The schema queries above must have ended their own statements, or a later compaction would
    // be refused.
    EXPECT_FALSE(database->hasOpenStatements());
}

TEST_F(DatabaseTest, ForeignKeysAreNotEnforced)
{
    // The row 42 refers to a parent that does not exist. SQLite accepts it because it checks
    // REFERENCES only while the foreign_keys setting is on.
    ASSERT_TRUE(database->exec(QStringLiteral(
        "CREATE TABLE p(id INTEGER PRIMARY KEY); "
        "CREATE TABLE c(pid INTEGER REFERENCES p(id)); INSERT INTO c VALUES(42)")));
    EXPECT_EQ(scalar(*database, QStringLiteral("PRAGMA foreign_keys")), 0);
}

// ---- transactions ----

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted)
{
    {
        // The inner braces matter: the transaction is undone by its destructor at the closing
        // brace, before the rows are counted.
        Transaction transaction(*database);
        ASSERT_TRUE(transaction.active()) << transaction.error().toStdString();
        ASSERT_TRUE(database->exec(QStringLiteral("INSERT INTO t(s) VALUES('gone')")));
    }
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(database->inTransaction());
    {
        Transaction transaction(*database);
        ASSERT_TRUE(database->exec(QStringLiteral("INSERT INTO t(s) VALUES('kept')")));
        EXPECT_TRUE(transaction.commit());
        EXPECT_FALSE(transaction.active());
        // A second commit() returns false because the transaction is already over; the same holds
        // after rollback() below.
        EXPECT_FALSE(transaction.commit());
    }
    EXPECT_EQ(rows(), 1);
    {
        Transaction transaction(*database);
        ASSERT_TRUE(database->exec(QStringLiteral("INSERT INTO t(s) VALUES('undone')")));
        transaction.rollback();
        EXPECT_FALSE(transaction.commit());
    }
    EXPECT_EQ(rows(), 1);
}

TEST_F(DatabaseTest, NestedTransactionLeavesTheOuterOneAlone)
{
    // The outer transaction is begun in plain SQL, so the Transaction below finds one already
    // running. SQLite does not nest BEGIN, which leaves the inner object inactive.
    ASSERT_TRUE(database->exec(QStringLiteral("BEGIN; INSERT INTO t(s) VALUES('outer')")));
    {
        Transaction inner(*database);
        EXPECT_FALSE(inner.active());
        EXPECT_FALSE(inner.error().isEmpty());
        EXPECT_FALSE(inner.commit());
    }
    // The destructor of an inactive Transaction must not roll back; if it did, the row 'outer'
    // would be lost and the COMMIT below would fail.
    EXPECT_TRUE(database->inTransaction());
    ASSERT_TRUE(database->exec(QStringLiteral("COMMIT")));
    EXPECT_EQ(rows(), 1);
}

TEST_F(DatabaseTest, BusyDatabaseWaitsThenFails)
{
    auto opened = Database::open(dbPath, OpenMode::ReadWrite);
    ASSERT_TRUE(opened);
    Database* const other = opened->get();
    // BEGIN IMMEDIATE takes the write lock at once, without a write. The second connection in the
    // same process then plays the other program.
    ASSERT_TRUE(other->exec(QStringLiteral("BEGIN IMMEDIATE")));
    QElapsedTimer timer;
    timer.start();
    // The conflict shows as soon as the object is constructed, so it must ask for the write lock
    // there. A plain BEGIN would succeed and fail only at the first write.
    Transaction transaction(*database);
    EXPECT_FALSE(transaction.active());
    EXPECT_EQ(transaction.error(), QStringLiteral("数据库正被另一个程序使用，请稍后再试"));
    // The lower bound in milliseconds proves that the lock was waited for and not given up at the
    // first try.
    EXPECT_GE(timer.elapsed(), 1500);
    ASSERT_TRUE(other->exec(QStringLiteral("ROLLBACK")));
}

// ---- opening ----

TEST(DatabaseOpen, RejectsFilesThatAreNotDatabasesUntouched)
{
    QByteArray random(8192, '\0');
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator generator(20240601);
    for (char& byte : random)
        byte = char(generator.bounded(256));
    const struct
    {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"random.mdb", random},
        {"text.mdb", QStringLiteral("第一行\nline two\n").toUtf8()},
    };
    for (const auto& file : files) {
        // ReadWriteCreate is among the modes because permission to create a file must not become
        // permission to overwrite a foreign one. Each round gets a fresh folder and file.
        for (const OpenMode mode : {OpenMode::ReadWrite, OpenMode::ReadWriteCreate, OpenMode::ReadOnly}) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QString::fromUtf8(file.name));
            writeBytes(path, file.bytes);
            const auto refused = Database::open(path, mode);
            ASSERT_FALSE(refused) << file.name;
            const QString& error = refused.error();
            EXPECT_TRUE(error.endsWith(QStringLiteral("这个文件不是数据库"))) << error.toStdString();
            EXPECT_TRUE(error.contains(QString::fromUtf8(file.name))) << error.toStdString();
            EXPECT_EQ(readBytes(path), file.bytes) << file.name;
            // Only the file itself may be in the folder: a refused open leaves no journal or other
            // side file.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                      QStringList{QString::fromUtf8(file.name)});
        }
    }
}

TEST(DatabaseOpen, MissingFileIsCreatedOnlyWhenAsked)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("formula.mdb"));
    for (const OpenMode mode : {OpenMode::ReadWrite, OpenMode::ReadOnly}) {
        const auto refused = Database::open(path, mode);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(),
                  QDir::toNativeSeparators(path) + QStringLiteral(": 无法打开数据库文件（找不到文件）"));
        // The folder must stay empty, also so that the second mode meets a missing file again.
        EXPECT_TRUE(QDir(dir.path()).isEmpty());
    }
    EXPECT_TRUE(Database::open(path, OpenMode::ReadWriteCreate));
    EXPECT_TRUE(QFileInfo::exists(path));

    // SQLite itself takes an empty name for a temporary database, so an open that merely passed
    // the name on would succeed here.
    const auto refused = Database::open(QString(), OpenMode::ReadWriteCreate);
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.error().isEmpty());
}

TEST(DatabaseOpen, ReadOnlyConnectionCannotWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("formula.mdb"));
    makeDatabase(path, QStringLiteral("CREATE TABLE t(a)"));
    const QByteArray before = readBytes(path);
    auto reader = Database::open(path, OpenMode::ReadOnly);
    ASSERT_TRUE(reader);
    // Reading works on this connection, so the failure that follows comes from the write alone.
    EXPECT_TRUE((*reader)->tableExists(QStringLiteral("t")));
    const Expected<> written = (*reader)->exec(QStringLiteral("INSERT INTO t VALUES(1)"));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), QStringLiteral("数据库文件是只读的，无法写入"));
    EXPECT_EQ(readBytes(path), before);
}

// A file whose pages were overwritten opens, but reading them says the file is damaged.
TEST(DatabaseOpen, ADamagedFileIsSaidToBeDamaged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("formula.mdb"));
    // 200 rows of 100 digits make over 20000 bytes, enough to spread the table over several pages
    // of 4096.
    makeDatabase(path, QStringLiteral("CREATE TABLE t(s TEXT); "
                                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                      "WHERE i < 200) INSERT INTO t SELECT printf('%0100d', i) FROM n"));
    QByteArray bytes = readBytes(path);
    const qsizetype pageSize = 4096;
    ASSERT_GT(bytes.size(), 3 * pageSize);
    // The first page is kept because it holds the file header and the schema: with it the open and
    // the prepare still succeed. The table's own pages are overwritten, so the damage appears only
    // when step() reads them.
    bytes.replace(pageSize, bytes.size() - pageSize, QByteArray(bytes.size() - pageSize, '\xA5'));
    writeBytes(path, bytes);

    const auto reader = Database::open(path, OpenMode::ReadWrite);
    ASSERT_TRUE(reader) << reader.error().toStdString();
    Statement count = (*reader)->prepare(QStringLiteral("SELECT count(*) FROM t"));
    EXPECT_FALSE(count.step());
    EXPECT_EQ(count.error(), QStringLiteral("数据库文件已损坏"));
}

// ---- whether the database can be written ----

// What open(2) answers a user without write access (every user but root,
// whom the tests run as): a file refused for writing, or a folder in which
// no file may be made. SQLite makes its system calls through a table it
// lets a test replace; the stand-in lasts as long as this object.
class WritesRefused
{
public:
    enum What { File, NewFilesIn };

    WritesRefused(What what, const QString& path)
    {
        s_what = what;
        // refusingOpen() compares names byte for byte, so links in the path are resolved first.
        // canonicalFilePath() is empty for a path that does not exist; the file or folder must be
        // there before this object is made.
        s_path = QFile::encodeName(QFileInfo(path).canonicalFilePath());
        sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        // The replacement holds for the whole process and its settings are static, so one object
        // at a time may exist. The cast is needed because SQLite's table stores all its calls
        // under one generic function type.
        EXPECT_EQ(vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&refusingOpen)),
                  SQLITE_OK);
    }
    ~WritesRefused()
    {
        sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        // A null pointer makes SQLite put its own call back.
        vfs->xSetSystemCall(vfs, "open", nullptr);
    }
    WritesRefused(const WritesRefused&) = delete;
    WritesRefused& operator=(const WritesRefused&) = delete;

private:
    // Static because SQLite calls it through a plain function pointer that carries no object; this
    // is why the settings are static too.
    static int refusingOpen(const char* path, int flags, int mode)
    {
        const QByteArray name(path);
        // For File, every open of that name other than for reading is refused, so reading still
        // works. For NewFilesIn, the flag O_CREAT alone is not enough: formula.mdb exists and
        // opens, while formula.mdb-journal, not there yet, is refused.
        const bool refused = s_what == File ? (flags & O_ACCMODE) != O_RDONLY && name == s_path
                                            : (flags & O_CREAT) && name.startsWith(s_path + '/')
                                                  && ::access(path, F_OK) != 0;
        if (refused) {
            // A failed open(2) gives its reason in errno, and SQLite reads it from there.
            errno = EACCES;
            return -1;
        }
        return ::open(path, flags, mode);
    }

    static inline What s_what = File;
    static inline QByteArray s_path;
};

// Each way a database cannot be written is found by the check before
// anything is written, and a write then fails for the same reason, said in
// the user's words; the file stays as it was and no journal is left.
TEST(DatabaseWritable, EachReasonIsFoundBeforeAnyWrite)
{
    const QString readOnly = QStringLiteral("数据库文件是只读的，无法写入");
    const struct
    {
        const char* name;
        OpenMode mode;
        std::optional<WritesRefused::What> refused;
        bool full;
        QString reason;
    } cases[] = {
        {"opened read-only", OpenMode::ReadOnly, std::nullopt, false, readOnly},
        {"a read-only file", OpenMode::ReadWrite, WritesRefused::File, false, readOnly},
        {"a read-only folder", OpenMode::ReadWrite, WritesRefused::NewFilesIn, false,
         QStringLiteral("数据库文件所在的文件夹是只读的，无法写入")},
        {"a full disk", OpenMode::ReadWrite, std::nullopt, true, QStringLiteral("磁盘已满，数据库无法写入")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("formula.mdb"));
        makeDatabase(path, QStringLiteral("CREATE TABLE t(b BLOB); INSERT INTO t VALUES(1)"));
        // Set up after the database is made, which needs to write, and before the connection under
        // test is opened. Declared before `opened`, it also outlasts that connection.
        std::optional<WritesRefused> refusal;
        if (c.refused)
            refusal.emplace(*c.refused, *c.refused == WritesRefused::File ? path : dir.path());
        const auto opened = Database::open(path, c.mode);
        ASSERT_TRUE(opened) << opened.error().toStdString();
        Database& database = **opened;
        if (c.full) {
            // SQLite does not set this limit below the present size of the file, so it stops at
            // the current page count. Existing pages stay usable, but any growth fails as on a
            // full disk.
            ASSERT_TRUE(database.exec(QStringLiteral("PRAGMA max_page_count = 1")));
        }
        const QByteArray before = readBytes(path);

        // The check comes first and must record its reason on the connection as well; the insert
        // then has to fail with the same text.
        const Expected<> writable = database.checkWritable();
        ASSERT_FALSE(writable);
        EXPECT_EQ(writable.error(), c.reason);
        EXPECT_EQ(database.lastError(), c.reason);
        // 100000 bytes need about 25 pages of 4096, so the row cannot fit into space left in
        // existing pages and must make the file grow.
        Statement insert = database.prepare(QStringLiteral("INSERT INTO t VALUES(zeroblob(100000))"));
        EXPECT_FALSE(insert.exec());
        EXPECT_EQ(insert.error(), c.reason);

        // After the refused write the connection can still read, and no transaction is left open.
        EXPECT_EQ(scalar(database, QStringLiteral("SELECT count(*) FROM t")), 1);
        EXPECT_FALSE(database.inTransaction());
        EXPECT_EQ(readBytes(path), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("formula.mdb")});
    }
}

// A database that can be written passes, and the check leaves no trace:
// not in the file, not in its tables, not in a transaction of the caller's.
TEST_F(DatabaseTest, CheckOfAWritableDatabaseChangesNothing)
{
    ASSERT_TRUE(database->exec(QStringLiteral("INSERT INTO t(s) VALUES('a')")));
    const QByteArray before = readBytes(dbPath);
    const Expected<> writable = database->checkWritable();
    EXPECT_TRUE(writable) << writable.error().toStdString();
    EXPECT_TRUE(database->lastError().isEmpty());
    EXPECT_EQ(readBytes(dbPath), before);
    EXPECT_FALSE(database->tableExists(QStringLiteral("writable_check")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("formula.mdb")});

    // Inside the caller's transaction the check may neither commit nor roll back: commit() must
    // still succeed, and both 'a' and 'b' must be there.
    Transaction transaction(*database);
    ASSERT_TRUE(database->exec(QStringLiteral("INSERT INTO t(s) VALUES('b')")));
    EXPECT_TRUE(database->checkWritable());
    ASSERT_TRUE(transaction.commit());
    EXPECT_EQ(rows(), 2);
    EXPECT_FALSE(database->tableExists(QStringLiteral("writable_check")));
}

// ---- compaction ----

// A folder name with a quote and non-ASCII text: the scratch path must reach
// VACUUM INTO as a value, not as SQL.
class CompactTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("it's 公式")));
        auto opened = Database::open(dbPath, OpenMode::ReadWriteCreate);
        ASSERT_TRUE(opened) << opened.error().toStdString();
        database = std::move(*opened);
        ASSERT_TRUE(database->exec(QStringLiteral("CREATE TABLE t(id INTEGER PRIMARY KEY, s TEXT)")));
        // One transaction for all 1000 rows; without it each insert would be a commit of its own,
        // with its own write to disk.
        Transaction transaction(*database);
        Statement insert = database->prepare(QStringLiteral("INSERT INTO t(id, s) VALUES(?, ?)"));
        for (int id = 1; id <= 1000; ++id) {
            insert.bind(1, id);
            insert.bind(2, payload(id));
            ASSERT_TRUE(insert.exec()) << insert.error().toStdString();
        }
        ASSERT_TRUE(transaction.commit());
    }

    // The number is part of the text, so a row that came back with another row's content would be
    // noticed.
    static QString payload(int id) { return QStringLiteral("行%1 ").arg(id).repeated(20); }

    // Every odd row and nothing else.
    void expectOddRows()
    {
        ASSERT_TRUE(database);
        Statement select = database->prepare(QStringLiteral("SELECT id, s FROM t ORDER BY id"));
        // Runs 1, 3, 5 and so on to 999 and ends at 1001, which proves 500 rows with no gap and no
        // extra one.
        int expected = 1;
        while (select.step()) {
            ASSERT_EQ(select.int32(0), expected);
            ASSERT_EQ(select.text(1), payload(expected));
            expected += 2;
        }
        // Without this check a read error after the last row would look like the normal end.
        EXPECT_TRUE(select.ok());
        EXPECT_EQ(expected, 1001);
    }

    // Each path is built from the one above it, so the order of these members must stay. `folder`
    // is only a name until SetUp() makes the directory.
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("it's 公式"));
    const QString dbPath = folder + QStringLiteral("/formula.mdb");
    const QString scratchPath = folder + QStringLiteral("/formulaTmp.mdb");
    std::unique_ptr<Database> database;
};

TEST_F(CompactTest, KeepsEveryRowAndShrinksTheFile)
{
    // SQLite keeps the pages of deleted rows in the file for later use, so the size measured next
    // is still that of the full table.
    ASSERT_TRUE(database->exec(QStringLiteral("DELETE FROM t WHERE id % 2 = 0")));
    const qint64 before = QFileInfo(dbPath).size();

    // The second round starts with the scratch file of the first in place, so an existing copy
    // must not stop a compaction.
    for (int round = 0; round < 2; ++round) {
        const Expected<> result = db::compact(database, scratchPath);
        ASSERT_TRUE(result) << result.error().toStdString();
        ASSERT_TRUE(database);
        EXPECT_EQ(database->path(), dbPath);
        expectOddRows();
        EXPECT_TRUE(QFileInfo(scratchPath).isFile());
        EXPECT_FALSE(QFileInfo::exists(dbPath + QStringLiteral(".part")));
        // `before` is the size ahead of the first round. Half the rows are gone, so about half the
        // size is expected, and three quarters leaves room for partly filled pages.
        EXPECT_LT(QFileInfo(dbPath).size(), before * 3 / 4);
    }
    // The scratch file stays behind as an exact copy of the compacted database.
    EXPECT_EQ(readBytes(scratchPath), readBytes(dbPath));
    ASSERT_TRUE(database->exec(QStringLiteral("INSERT INTO t(id, s) VALUES(2000, 'after')")));
    // 500 odd rows plus the new one: the connection handed back by compact() can write.
    EXPECT_EQ(scalar(*database, QStringLiteral("SELECT count(*) FROM t")), 501);
}

TEST_F(CompactTest, FailureLeavesTheFileAndAWorkingConnection)
{
    ASSERT_TRUE(database->exec(QStringLiteral("DELETE FROM t WHERE id % 2 = 0")));
    const struct
    {
        const char* what;
        QString scratch;
        std::function<void()> arrange;
    } cases[] = {
        {"scratch path is a non-empty folder", scratchPath,
         [&] {
             // The entry inside matters: an empty folder could simply be removed to make way, a
             // filled one cannot.
             ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("formulaTmp.mdb/inside")));
         }},
        {"scratch folder is missing", folder + QStringLiteral("/none/formulaTmp.mdb"), [] {}},
        {"the copy's place is taken by a folder", scratchPath,
         [&] {
             ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("formula.mdb.part/inside")));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs inside the loop, not when the table is built; otherwise both folders would stand in
        // the way of every case.
        c.arrange();
        const QByteArray before = readBytes(dbPath);
        // Kept to compare addresses afterwards: compact() receives the owning pointer itself and
        // could have put a new connection there.
        Database* const connection = database.get();
        const Expected<> result = db::compact(database, c.scratch);
        ASSERT_FALSE(result);
        EXPECT_FALSE(result.error().isEmpty());
        EXPECT_EQ(readBytes(dbPath), before);
        ASSERT_TRUE(database);
        EXPECT_EQ(database.get(), connection); // nothing was closed
        expectOddRows();
        // Asks for a file, not for mere existence, because in the first case a folder stands at
        // this path.
        EXPECT_FALSE(QFileInfo(c.scratch).isFile()) << "a failed compaction leaves no copy behind";
        // Both obstacles are cleared, whichever case made them, so that the next case fails for
        // its own reason and the last compaction can succeed.
        QDir(folder + QStringLiteral("/formulaTmp.mdb")).removeRecursively();
        QDir(folder + QStringLiteral("/formula.mdb.part")).removeRecursively();
    }
    ASSERT_TRUE(database->exec(QStringLiteral("INSERT INTO t(id, s) VALUES(2000, 'after')")));
    const Expected<> result = db::compact(database, scratchPath);
    EXPECT_TRUE(result) << result.error().toStdString();
}

TEST_F(CompactTest, RefusesWhileStatementsAreOpen)
{
    const QByteArray before = readBytes(dbPath);
    // Being prepared is enough to count as open; the statement has not been stepped yet.
    Statement open = database->prepare(QStringLiteral("SELECT count(*) FROM t"));
    const Expected<> result = db::compact(database, scratchPath);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().contains(QStringLiteral("还有语句没有结束"))) << result.error().toStdString();
    EXPECT_EQ(readBytes(dbPath), before);
    // The refusal leaves the open statement usable: it still counts all 1000 rows.
    ASSERT_TRUE(open.step());
    EXPECT_EQ(open.int64(0), 1000);
}

} // namespace
