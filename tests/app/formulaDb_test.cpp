// The program's database: a new folder gets every table of its game, a file
// that is not ours is reported and left as it was, and the compaction keeps
// every row and the connection usable.
#include "app/formulaDb.h"
#include "formulas/formulaStore.h"
#include "app/schema.h"
#include "games/registry.h"
#include "platform/database.h"
#include "support/fullDisk.h"
#include "support/testHistory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The open database, or a test failure with the reason.
std::unique_ptr<FormulaDb> openIn(const QString& folder, const GameProfile& profile) {
    auto fdb = FormulaDb::open(folder, profile);
    EXPECT_TRUE(fdb) << fdb.error().toStdString();
    return fdb ? std::move(*fdb) : nullptr;
}

// Why opening `folder` failed; empty (and a test failure) when it opened.
QString refusal(const QString& folder, const GameProfile& profile) {
    const auto fdb = FormulaDb::open(folder, profile);
    EXPECT_FALSE(fdb);
    return fdb ? QString() : fdb.error();
}

// A compaction, or a test failure with the reason.
bool compacted(FormulaDb& fdb) {
    const Expected<> r = fdb.compact();
    EXPECT_TRUE(r) << r.error().toStdString();
    return r.has_value();
}

qint64 scalar(db::Database& d, const QString& sql) {
    db::Statement q = d.prepare(sql);
    return q.step() ? q.int64(0) : -1;
}

TEST(FormulaDb, NewFolderGetsEveryTableOfItsGame) {
    for (const QString& id : profileNames()) {
        SCOPED_TRACE(id.toStdString());
        const GameProfile& p = *profileByName(id);
        QTemporaryDir dir;
        auto fdb = openIn(dir.path(), p);
        ASSERT_TRUE(fdb);
        db::Database& d = fdb->db();
        const QStringList lishi = d.columnNames("Lishi");
        EXPECT_EQ(lishi.first(), "strQQH");
        EXPECT_EQ(lishi.size(), p.historyColumns().size() + 1);
        for (const QString& t : p.formulaTables()) {
            EXPECT_TRUE(d.tableExists(t)) << t.toStdString();
            EXPECT_EQ(d.columnNames(t), formulaTableColumns());
        }
        const NumberRange tally = p.tallyRange();
        EXPECT_EQ(scalar(d, "SELECT count(*) FROM Errarr"), tally.count());
        EXPECT_EQ(scalar(d, "SELECT min(num) * 100 + max(num) FROM Errarr"), tally.low * 100 + tally.high);
        EXPECT_TRUE(d.tableExists("ErrarrLei"));
        EXPECT_EQ(scalar(d, "SELECT count(*) FROM sqlite_master WHERE type='index' AND name='strQQH'"), 1);
    }
}

TEST(FormulaDb, ReopeningKeepsRowsAndAddsNoSecondErrarr) {
    QTemporaryDir dir;
    {
        auto fdb = openIn(dir.path(), kosmarProfile());
        ASSERT_TRUE(fdb);
        ASSERT_TRUE(fdb->db().exec("INSERT INTO Gongshi1D (bolKill, gongshi, idx) VALUES (1, 'L1A', 1)"));
    }
    auto fdb = openIn(dir.path(), kosmarProfile());
    ASSERT_TRUE(fdb);
    EXPECT_EQ(scalar(fdb->db(), "SELECT count(*) FROM Gongshi1D"), 1);
    EXPECT_EQ(scalar(fdb->db(), "SELECT count(*) FROM Errarr"), 10);
}

TEST(FormulaDb, FileThatIsNotOursIsReportedAndUntouched) {
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
    };
    const Case cases[] = {
        {"random bytes",
         [](const QString& path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             QByteArray bytes(4096, '\0');
             for (int i = 0; i < bytes.size(); ++i)
                 bytes[i] = char((i * 7919 + 13) & 0xFF);
             f.write(bytes);
         }},
        {"another database",
         [](const QString& path) {
             auto d = db::Database::open(path, db::OpenMode::ReadWriteCreate);
             ASSERT_TRUE(d);
             ASSERT_TRUE((*d)->exec("CREATE TABLE customers (name TEXT)"));
         }},
        {"another game's history",
         [](const QString& path) {
             auto other = openIn(QFileInfo(path).absolutePath(), kosmarProfile());
             ASSERT_TRUE(other);
         }},
        {"our history with a column more",
         [](const QString& path) {
             auto ours = openIn(QFileInfo(path).absolutePath(), tarvikProfile());
             ASSERT_TRUE(ours);
             ASSERT_TRUE(ours->db().exec("ALTER TABLE Lishi ADD COLUMN L8A INTEGER"));
         }},
        {"a formula table of no kind of ours",
         [](const QString& path) {
             auto ours = openIn(QFileInfo(path).absolutePath(), tarvikProfile());
             ASSERT_TRUE(ours);
             ASSERT_TRUE(ours->db().exec(formulaTableDdl("Gongshi8D")));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("formula.mdb");
        c.make(path);
        const QByteArray before = readBytes(path);
        const QString message = refusal(dir.path(), tarvikProfile());
        EXPECT_TRUE(message.contains("formula.mdb")) << message.toStdString();
        EXPECT_EQ(readBytes(path), before);
    }
}

// The seven-position history holds every column of the five- and
// three-position ones: each game opens its own database and no other's.
TEST(FormulaDb, EachGameOpensItsOwnDatabaseOnly) {
    for (const QString& maker : profileNames()) {
        for (const QString& opener : profileNames()) {
            SCOPED_TRACE((maker + " opened by " + opener).toStdString());
            const GameProfile& made = *profileByName(maker);
            QTemporaryDir dir;
            {
                auto fdb = openIn(dir.path(), made);
                ASSERT_TRUE(fdb);
                ASSERT_TRUE(appendTestDraws(fdb->db(), made,
                                            {TestDraw(std::vector<int>(size_t(made.positions), 3))}));
                ASSERT_TRUE(fdb->db().exec(QStringLiteral("INSERT INTO %1 (bolKill, gongshi, idx) VALUES (1, 'L1A', 1)")
                                               .arg(made.formulaTables().first())));
            }
            const QString path = QDir(dir.path()).filePath("formula.mdb");
            const QByteArray before = readBytes(path);
            const GameProfile& opening = *profileByName(opener);
            if (maker == opener) {
                auto fdb = openIn(dir.path(), opening);
                ASSERT_TRUE(fdb);
                EXPECT_EQ(scalar(fdb->db(), "SELECT count(*) FROM Lishi"), 1);
                continue;
            }
            const QString message = refusal(dir.path(), opening);
            EXPECT_TRUE(message.contains("formula.mdb")) << message.toStdString();
            EXPECT_TRUE(message.contains(opening.textName)) << message.toStdString();
            EXPECT_EQ(readBytes(path), before);
        }
    }
}

TEST(FormulaDb, CompactionKeepsEveryRowAndTheScratchFile) {
    QTemporaryDir dir;
    auto fdb = openIn(dir.path(), brenokProfile());
    ASSERT_TRUE(fdb);
    std::vector<TestDraw> draws;
    for (int s = 1; s <= 300; ++s)
        draws.push_back({{s % 10, 1, 2, 3, 4},
                         QStringLiteral("2016%1").arg(s, 3, 10, QLatin1Char('0')),
                         QDate(2016, 1, 1)});
    ASSERT_TRUE(appendTestDraws(fdb->db(), brenokProfile(), draws));
    ASSERT_TRUE(fdb->db().exec("DELETE FROM Lishi WHERE strQQH > '2016150'"));
    const qint64 sizeBefore = QFileInfo(fdb->path()).size();
    ASSERT_TRUE(compacted(*fdb));
    EXPECT_EQ(scalar(fdb->db(), "SELECT count(*) FROM Lishi"), 150);
    EXPECT_EQ(scalar(fdb->db(), "SELECT sum(L1A) FROM Lishi"), 15 * 45);
    EXPECT_LT(QFileInfo(fdb->path()).size(), sizeBefore);
    EXPECT_TRUE(QFileInfo::exists(fdb->scratchPath()));
    // A second compaction replaces the first one's scratch file.
    ASSERT_TRUE(compacted(*fdb));
    EXPECT_EQ(scalar(fdb->db(), "SELECT count(*) FROM Lishi"), 150);
}

TEST(FormulaDb, FailedCompactionLeavesTheFileAndAnOpenConnection) {
    QTemporaryDir dir;
    auto fdb = openIn(dir.path(), tarvikProfile());
    ASSERT_TRUE(fdb);
    ASSERT_TRUE(fdb->db().exec("INSERT INTO Gongshi1D (bolKill, gongshi, idx) VALUES (1, 'L7A', 1)"));
    // A folder in place of the scratch file makes its write fail.
    ASSERT_TRUE(QDir(dir.path()).mkpath("formulaTmp.mdb/keep"));
    const QByteArray before = readBytes(fdb->path());
    const Expected<> r = fdb->compact();
    ASSERT_FALSE(r);
    EXPECT_FALSE(r.error().isEmpty());
    EXPECT_EQ(readBytes(fdb->path()), before);
    EXPECT_EQ(scalar(fdb->db(), "SELECT count(*) FROM Gongshi1D"), 1);
}

// The copy that replaces the file meets a full disk: the message says so in
// the user's words, the file and the connection stay as they were, and
// nothing the compaction wrote is left to take the room the user needs.
TEST(FormulaDb, CompactionOnAFullDiskSaysSoAndKeepsTheFile) {
    QTemporaryDir dir;
    auto fdb = openIn(dir.path(), tarvikProfile());
    ASSERT_TRUE(fdb);
    ASSERT_TRUE(appendTestDraws(fdb->db(), tarvikProfile(), {{1, 2, 3, 4, 5, 6, 7}, {7, 6, 5, 4, 3, 2, 1}}));
    const QByteArray before = readBytes(fdb->path());
    const Expected<> r = fdb->compact(diskWithRoom<4096>);
    ASSERT_FALSE(r);
    const QString& message = r.error();
    EXPECT_TRUE(message.contains("formula.mdb.part")) << message.toStdString();
    EXPECT_TRUE(message.contains(diskFullText())) << message.toStdString();
    EXPECT_EQ(readBytes(fdb->path()), before);
    EXPECT_FALSE(QFileInfo::exists(fdb->path() + ".part"));
    EXPECT_FALSE(QFileInfo::exists(fdb->scratchPath()));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"formula.mdb"});
    EXPECT_EQ(scalar(fdb->db(), "SELECT count(*) FROM Lishi"), 2);
    // Once there is room again the compaction goes through.
    ASSERT_TRUE(compacted(*fdb));
    EXPECT_EQ(scalar(fdb->db(), "SELECT count(*) FROM Lishi"), 2);
}

// A new database that cannot be completed leaves no file without tables to
// be taken for the program's database at the next start.
TEST(FormulaDb, FailedCreationLeavesNoDatabase) {
    QTemporaryDir dir;
    GameProfile unbuildable = tarvikProfile();
    unbuildable.extraColumns << QStringLiteral("L1A"); // a column twice: the history table cannot be made
    const QString message = refusal(dir.path(), unbuildable);
    EXPECT_TRUE(message.contains("formula.mdb")) << message.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    auto fdb = openIn(dir.path(), tarvikProfile());
    ASSERT_TRUE(fdb);
    EXPECT_TRUE(fdb->db().tableExists("Gongshi7G"));
}

// Kosmar's two official games, each in its own file; the program of one
// history for both games (a formula.mdb without a game's mark) is stood in
// for by Kosmar's profile without its games.
class OfficialGames : public ::testing::Test {
protected:
    const GameProfile& p = kosmarProfile();
    QTemporaryDir dir;

    QString file(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
    // A formula.mdb as the program kept it for both games, holding `issue`.
    void sharedDatabase(const QString& issue) {
        GameProfile oneHistory = p;
        oneHistory.subGames.clear();
        auto fdb = openIn(dir.path(), oneHistory);
        ASSERT_TRUE(fdb);
        ASSERT_TRUE(appendTestDraws(fdb->db(), p, {TestDraw({1, 2, 3}, issue)}));
        ASSERT_FALSE(markedGame(fdb->db()));
    }
    // The issues of the database that game `subGame` opens, and its mark.
    std::pair<QStringList, std::optional<int>> opened(int subGame) {
        auto fdb = FormulaDb::open(dir.path(), p, subGame);
        EXPECT_TRUE(fdb) << fdb.error().toStdString();
        if (!fdb) return {};
        EXPECT_EQ((*fdb)->subGame(), subGame);
        EXPECT_EQ(QFileInfo((*fdb)->path()).fileName(), p.subGames[size_t(subGame)].databaseFile);
        QStringList issues;
        db::Statement q = (*fdb)->db().prepare("SELECT strQQH FROM Lishi ORDER BY strQQH");
        while (q.step())
            issues << q.text(0);
        return {issues, markedGame((*fdb)->db())};
    }
};

// A database of the days of one history goes with the game that opens it
// first, whichever that is, under that game's name; the other game starts
// with a database of its own.
TEST_F(OfficialGames, SharedDatabaseGoesWithTheGameOpenedFirst) {
    for (const int first : {0, 1}) {
        SCOPED_TRACE(first);
        dir.remove();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        sharedDatabase(QStringLiteral("2016001"));
        const int other = 1 - first;
        EXPECT_EQ(opened(first),
                  std::make_pair(QStringList{"2016001"}, std::optional(p.subGames[size_t(first)].code)));
        EXPECT_EQ(opened(other),
                  std::make_pair(QStringList{}, std::optional(p.subGames[size_t(other)].code)));
        // Opened again, each keeps its own.
        EXPECT_EQ(opened(first).first, QStringList{"2016001"});
        EXPECT_EQ(opened(other).first, QStringList{});
        QStringList files = QDir(dir.path()).entryList({"*.mdb"}, QDir::Files);
        files.sort();
        EXPECT_EQ(files, (QStringList{"formula.mdb", "formulaP3.mdb"}));
    }
}

// A file that holds one game's data, or another program's, never becomes
// the other game's, and a file of the other game under this game's name is
// refused untouched.
TEST_F(OfficialGames, DatabaseOfOneGameNeverServesTheOther) {
    {
        auto fucai = FormulaDb::open(dir.path(), p, 0);
        ASSERT_TRUE(fucai);
        ASSERT_TRUE(appendTestDraws((*fucai)->db(), p, {TestDraw({1, 2, 3}, "2016001")}));
    }
    const QByteArray fucaiBytes = readBytes(file("formula.mdb"));
    EXPECT_EQ(opened(1), std::make_pair(QStringList{}, std::optional(3)));
    EXPECT_EQ(readBytes(file("formula.mdb")), fucaiBytes);

    ASSERT_TRUE(QFile::remove(file("formulaP3.mdb")));
    ASSERT_TRUE(QFile::copy(file("formula.mdb"), file("formulaP3.mdb")));
    const QString message = FormulaDb::open(dir.path(), p, 1).error();
    EXPECT_TRUE(message.contains("formulaP3.mdb") && message.contains("福彩3D的开奖历史和公式"))
        << message.toStdString();
    EXPECT_EQ(readBytes(file("formulaP3.mdb")), fucaiBytes);

    // Another program's formula.mdb stays as it is.
    QTemporaryDir other;
    ASSERT_TRUE(openIn(other.path(), tarvikProfile()));
    dir.remove();
    ASSERT_TRUE(QDir().mkpath(dir.path()));
    ASSERT_TRUE(QFile::copy(QDir(other.path()).filePath("formula.mdb"), file("formula.mdb")));
    const QByteArray tarvikBytes = readBytes(file("formula.mdb"));
    EXPECT_EQ(opened(1), std::make_pair(QStringList{}, std::optional(3)));
    EXPECT_EQ(readBytes(file("formula.mdb")), tarvikBytes);
}

} // namespace
