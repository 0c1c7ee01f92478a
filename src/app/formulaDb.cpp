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
bool createDatabase(const QString& path, const GameProfile& profile, QString* error) {
    const QString scratch = path + QStringLiteral(".new");
    QFile::remove(scratch);
    QFile::remove(scratch + QStringLiteral("-journal"));
    bool created = false;
    if (auto database = db::Database::open(scratch, db::OpenMode::ReadWriteCreate, error))
        created = createMissingTables(*database, profile, error);
    if (created && !QFile::rename(scratch, path)) {
        if (error) *error = QStringLiteral("cannot rename %1 to %2").arg(scratch, path);
        created = false;
    }
    if (!created) QFile::remove(scratch);
    return created;
}

} // namespace

std::unique_ptr<FormulaDb> FormulaDb::open(const QString& folder, const GameProfile& profile, QString* message) {
    const QString path = QDir(folder).filePath(QStringLiteral("formula.mdb"));
    QString error;
    if (!QFileInfo::exists(path) && !createDatabase(path, profile, &error)) {
        if (message)
            *message = QStringLiteral("无法创建数据库文件 %1\n%2").arg(QDir::toNativeSeparators(path), error);
        return nullptr;
    }
    auto database = db::Database::open(path, db::OpenMode::ReadWrite, &error);
    if (!database) {
        if (message)
            *message = QStringLiteral("无法打开数据库文件 %1\n%2").arg(QDir::toNativeSeparators(path), error);
        return nullptr;
    }
    const SchemaState state = schemaState(*database, profile);
    if (state == SchemaState::Foreign) {
        if (message)
            *message = QStringLiteral("数据库文件 %1 不是%2程序的数据库，程序没有改动它。")
                           .arg(QDir::toNativeSeparators(path), profile.textName);
        return nullptr;
    }
    if (!createMissingTables(*database, profile, &error)) {
        if (message)
            *message = QStringLiteral("无法写入数据库文件 %1\n%2").arg(QDir::toNativeSeparators(path), error);
        return nullptr;
    }
    return std::unique_ptr<FormulaDb>(new FormulaDb(folder, std::move(database)));
}

bool FormulaDb::compact(QString* message, filewrite::WriteCall write) {
    ++m_compactions;
    const db::CompactResult r = db::compact(m_db, scratchPath(), write);
    if (!r.ok && message)
        *message = QStringLiteral("数据库压缩失败，原文件保持不变。\n%1").arg(r.error);
    return r.ok;
}
