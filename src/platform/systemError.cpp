/*
 * Translates between system error numbers and texts through one table. One function gives the
 * Chinese phrase for a number, the other recovers the number from a message that ends in the C
 * library's own text. An entry added to the table serves both.
 */
#include "platform/systemError.h"

#include <cerrno>
#include <cstring>

namespace {

struct Phrase {
    int code;
    const char* text;
};

// The failures files, locks, processes and library loads meet in practice.
constexpr Phrase kPhrases[] = {
    {ENOENT, "找不到文件"},
    {EACCES, "没有访问权限"},
    {EPERM, "系统不允许这样操作"},
    {EROFS, "磁盘是只读的"},
    {ENOSPC, "磁盘已满"},
    {EDQUOT, "超出了磁盘配额"},
    {EFBIG, "文件太大"},
    {EIO, "读写磁盘时出错"},
    {ENOMEM, "内存不足"},
    {EAGAIN, "系统资源暂时不足"},
    {EMFILE, "程序打开的文件太多"},
    {ENFILE, "系统打开的文件太多"},
    {EISDIR, "这是一个文件夹"},
    {ENOTDIR, "路径中有一项不是文件夹"},
    {EEXIST, "文件已存在"},
    {EBUSY, "文件正在使用中"},
    {ETXTBSY, "文件正在使用中"},
    {ENAMETOOLONG, "文件名太长"},
    {ELOOP, "符号链接太多"},
    {ENODEV, "设备不存在"},
    {ENXIO, "设备不存在"},
    {EINTR, "操作被中断"},
    {ENOSYS, "系统不支持这项操作"},
    {EINVAL, "系统不接受这项操作"},
};

} // namespace

QString systemErrorText(int code) {
    for (const Phrase& p : kPhrases)
        if (p.code == code) return QString::fromUtf8(p.text);
    return QStringLiteral("系统错误 %1").arg(code);
}

// In an English locale "x: No such file or directory" gives ENOENT. The comparison uses strerror()
// in the current locale, so a message worded in another language gives none.
std::optional<int> systemErrorEnding(const QString& text) {
    for (const Phrase& p : kPhrases)
        if (text.endsWith(QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(p.code))))
            return p.code;
    return std::nullopt;
}
