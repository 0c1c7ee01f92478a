#include "app/formulaDb.h"

#include "app/schema.h"
#include "platform/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

FormulaDb::FormulaDb(QString folder, QString file, int subGame, std::unique_ptr<db::Database> db)
    : m_folder(std::move(folder)), m_file(std::move(file)), m_subGame(subGame), m_db(std::move(db)) {}

FormulaDb::~FormulaDb() = default;

QString FormulaDb::path() const {
    return QDir(m_folder).filePath(m_file);
}

QString FormulaDb::scratchPath() const { return QDir(m_folder).filePath(QStringLiteral("formulaTmp.mdb")); }

namespace {

// A new database is built under a scratch name and takes its own name only
// once every table (and the mark of its game) is in it, so a failed first
// start (a full disk) leaves no database without tables behind.
Expected<> createDatabase(const QString& path, const GameProfile& profile, std::optional<int> gameCode) {
    const QString scratch = path + QStringLiteral(".new");
    QFile::remove(scratch);
    QFile::remove(scratch + QStringLiteral("-journal"));
    Expected<> created;
    if (auto database = db::Database::open(scratch, db::OpenMode::ReadWriteCreate)) {
        created = createMissingTables(**database, profile);
        if (created && gameCode) created = markGame(**database, *gameCode);
    } else {
        created = failure(database.error());
    }
    if (created && !QFile::rename(scratch, path))
        created = failure(QStringLiteral("无法把 %1 改名为 %2").arg(QDir::toNativeSeparators(scratch), QDir::toNativeSeparators(path)));
    if (!created) QFile::remove(scratch);
    return created;
}

QString gameName(const GameProfile& profile, int code) {
    for (const SubGame& g : profile.subGames)
        if (g.code == code) return g.name;
    return QStringLiteral("代码为 %1 的彩种").arg(code);
}

// Official game `subGame` has no database of its own yet: an unmarked
// formula.mdb of this program is the one history the program kept for all
// its games, and becomes this game's under its name. One marked as another
// game's, or that is no database of this program, stays where it is.
Expected<> takeOverSharedDatabase(const QString& folder, const GameProfile& profile, int subGame) {
    const QString path = QDir(folder).filePath(profile.databaseFile(subGame));
    const QString shared = QDir(folder).filePath(kDatabaseFile);
    if (path == shared || QFileInfo::exists(path) || !QFileInfo::exists(shared)) return {};
    const QString shown = QDir::toNativeSeparators(shared);
    {
        // Reading it first also rolls back what an unfinished write left.
        auto database = db::Database::open(shared, db::OpenMode::ReadWrite);
        if (!database)
            return failure(QStringLiteral("无法打开数据库文件 %1\n%2").arg(shown, database.error()));
        if (schemaState(**database, profile) != SchemaState::Ours) return {};
        if (const std::optional<int> mark = markedGame(**database);
            mark && *mark != profile.subGames[size_t(subGame)].code)
            return {};
    }
    if (QFileInfo::exists(shared + QStringLiteral("-journal")) ||
        QFileInfo::exists(shared + QStringLiteral("-wal")))
        return failure(QStringLiteral("数据库文件 %1 还有未完成的写入，程序没有改动它。").arg(shown));
    if (!QFile::rename(shared, path))
        return failure(QStringLiteral("无法把数据库文件 %1 改名为 %2，程序没有改动它。")
                           .arg(shown, QDir::toNativeSeparators(path)));
    return {};
}

} // namespace

Expected<std::unique_ptr<FormulaDb>> FormulaDb::open(const QString& folder, const GameProfile& profile,
                                                     int subGame) {
    const bool severalGames = !profile.subGames.empty();
    if (severalGames && (subGame < 0 || size_t(subGame) >= profile.subGames.size()))
        return failure(QStringLiteral("程序没有第 %1 个彩种。").arg(subGame + 1));
    const std::optional<int> code =
        severalGames ? std::optional<int>(profile.subGames[size_t(subGame)].code) : std::nullopt;
    const QString file = profile.databaseFile(subGame);
    const QString path = QDir(folder).filePath(file);
    const QString shown = QDir::toNativeSeparators(path);
    if (severalGames)
        if (Expected<> taken = takeOverSharedDatabase(folder, profile, subGame); !taken)
            return failure(taken.error());
    if (!QFileInfo::exists(path))
        if (Expected<> created = createDatabase(path, profile, code); !created)
            return failure(QStringLiteral("无法创建数据库文件 %1\n%2").arg(shown, created.error()));
    auto database = db::Database::open(path, db::OpenMode::ReadWrite);
    if (!database) return failure(QStringLiteral("无法打开数据库文件 %1\n%2").arg(shown, database.error()));
    const SchemaState state = schemaState(**database, profile);
    if (state == SchemaState::Foreign)
        return failure(QStringLiteral("数据库文件 %1 不是%2程序的数据库，程序没有改动它。")
                           .arg(shown, profile.textName));
    if (code) {
        const std::optional<int> mark = markedGame(**database);
        if (mark && *mark != *code)
            return failure(
                QStringLiteral("数据库文件 %1 存的是%2的开奖历史和公式，不是%3的，程序没有改动它。")
                    .arg(shown, gameName(profile, *mark), gameName(profile, *code)));
        if (!mark)
            if (Expected<> marked = markGame(**database, *code); !marked)
                return failure(QStringLiteral("无法写入数据库文件 %1\n%2").arg(shown, marked.error()));
    }
    if (Expected<> made = createMissingTables(**database, profile); !made)
        return failure(QStringLiteral("无法写入数据库文件 %1\n%2").arg(shown, made.error()));
    return std::unique_ptr<FormulaDb>(
        new FormulaDb(folder, file, severalGames ? subGame : 0, std::move(*database)));
}

Expected<> FormulaDb::compact(filewrite::WriteCall write) {
    ++m_compactions;
    const Expected<> r = db::compact(m_db, scratchPath(), write);
    if (!r) return failure(QStringLiteral("数据库压缩失败，原文件保持不变。\n%1").arg(r.error()));
    return {};
}
