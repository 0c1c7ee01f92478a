/*
 * Turns a SQLite result code into one sentence for the user. The code is first refined from the
 * connection's extended code, then matched against a few extended codes, then by its low byte, and
 * last falls through to SQLite's own text. The details come from the connection's record of its
 * latest failure, so ask before making another call on it.
 */
#include "platform/sqliteError.h"

#include "platform/systemError.h"

#include <sqlite3.h>

namespace db {

QString sqliteErrorText(sqlite3* connection, int rc) {
    // The extended code tells a read-only folder from a read-only file; it
    // counts only when it extends the code the call returned.
    int code = rc;
    if (connection) {
        const int extended = sqlite3_extended_errcode(connection);
        // The low byte is the primary code: rc 8 (SQLITE_READONLY) accepts extended 1544, since
        // 1544 & 0xff is 8.
        if ((extended & 0xff) == (rc & 0xff)) code = extended;
    }
    const auto withSystemReason = [connection](const QString& what) {
        // Zero means SQLite recorded no system error; the sentence then goes without brackets.
        const int error = connection ? sqlite3_system_errno(connection) : 0;
        return error == 0 ? what : QStringLiteral("%1（%2）").arg(what, systemErrorText(error));
    };
    // Tested before the masked switch, which would report SQLITE_IOERR_NOMEM as a plain read or
    // write error.
    switch (code) {
    case SQLITE_READONLY_DIRECTORY:
        return QStringLiteral("数据库文件所在的文件夹是只读的，无法写入");
    case SQLITE_READONLY_DBMOVED:
        return QStringLiteral("数据库文件已被移走或删除，无法写入");
    case SQLITE_IOERR_NOMEM:
        return QStringLiteral("内存不足");
    default:
        break;
    }
    switch (code & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满，数据库无法写入");
    case SQLITE_READONLY:
        return QStringLiteral("数据库文件是只读的，无法写入");
    case SQLITE_CANTOPEN:
        return withSystemReason(QStringLiteral("无法打开数据库文件"));
    case SQLITE_IOERR:
        return withSystemReason(QStringLiteral("读写数据库文件时出错"));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据库正被另一个程序使用，请稍后再试");
    case SQLITE_CORRUPT:
        return QStringLiteral("数据库文件已损坏");
    case SQLITE_NOTADB:
        return QStringLiteral("这个文件不是数据库");
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足");
    case SQLITE_TOOBIG:
        return QStringLiteral("数据太大，数据库无法保存");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("没有访问数据库的权限");
    case SQLITE_INTERRUPT:
        return QStringLiteral("数据库操作被中断");
    default:
        break;
    }
    const char* detail = connection ? sqlite3_errmsg(connection) : sqlite3_errstr(rc);
    return QStringLiteral("数据库出错：%1").arg(QString::fromUtf8(detail));
}

} // namespace db
