#include "app/formulaDb.h"

#include "app/schema.h"
#include "platform/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

FormulaDb::FormulaDb(QString folder, std::unique_ptr<db::Database> db)
    : m_folder(std::move(folder)), m_db(std::move(db)) {}

FormulaDb::~FormulaDb() = default;

QString FormulaDb::path() const { return QDir(m_folder).filePath(QStringLiteral("formula.mdb")); }

QString FormulaDb::scratchPath() const { return QDir(m_folder).filePath(QStringLiteral("formulaTmp.mdb")); }

namespace {

// A new database is built under a scratch name and takes its own name only
// once every table is in it, so a failed first start (a full disk) leaves
// no database without tables behind.
Expected<> createDatabase(const QString& path, const GameProfile& profile) {
    const QString scratch = path + QStringLiteral(".new");
    QFile::remove(scratch);
    QFile::remove(scratch + QStringLiteral("-journal"));
    Expected<> created;
    if (auto database = db::Database::open(scratch, db::OpenMode::ReadWriteCreate))
        created = createMissingTables(**database, profile);
    else
        created = failure(database.error());
    if (created && !QFile::rename(scratch, path))
        created = failure(QStringLiteral("cannot rename %1 to %2").arg(scratch, path));
    if (!created) QFile::remove(scratch);
    return created;
}

} // namespace

Expected<std::unique_ptr<FormulaDb>> FormulaDb::open(const QString& folder, const GameProfile& profile) {
    const QString path = QDir(folder).filePath(QStringLiteral("formula.mdb"));
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path))
        if (Expected<> created = createDatabase(path, profile); !created)
            return failure(QStringLiteral("无法创建数据库文件 %1\n%2").arg(shown, created.error()));
    auto database = db::Database::open(path, db::OpenMode::ReadWrite);
    if (!database) return failure(QStringLiteral("无法打开数据库文件 %1\n%2").arg(shown, database.error()));
    const SchemaState state = schemaState(**database, profile);
    if (state == SchemaState::Foreign)
        return failure(QStringLiteral("数据库文件 %1 不是%2程序的数据库，程序没有改动它。")
                           .arg(shown, profile.textName));
    if (Expected<> made = createMissingTables(**database, profile); !made)
        return failure(QStringLiteral("无法写入数据库文件 %1\n%2").arg(shown, made.error()));
    return std::unique_ptr<FormulaDb>(new FormulaDb(folder, std::move(*database)));
}

Expected<> FormulaDb::compact(filewrite::WriteCall write) {
    ++m_compactions;
    const Expected<> r = db::compact(m_db, scratchPath(), write);
    if (!r) return failure(QStringLiteral("数据库压缩失败，原文件保持不变。\n%1").arg(r.error()));
    return {};
}
