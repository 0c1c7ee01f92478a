/*
 * Writes bytes to a descriptor and swaps a complete new file into place under an existing name.
 * replaceFile() has writeAll() fill a ".part" file in the same directory, flushes it, copies the
 * old permissions and renames it last, so readers of the name find the old content or the new. A
 * failed step removes the part file and returns the text of its errno, taken before a further
 * system call can change it.
 */
#include "platform/fileWrite.h"

#include "platform/systemError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace filewrite {

namespace {

QString systemError(int code) {
    return systemErrorText(code);
}

} // namespace

Expected<> writeAll(int fd, const QByteArray& bytes, WriteCall write) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of nothing without an errno would loop for ever.
            return failure(systemError(n < 0 ? errno : EIO));
        }
        data += n;
        left -= n;
    }
    return {};
}

Expected<> replaceFile(const QString& path, const QByteArray& bytes, WriteCall write) {
    const QByteArray target = QFile::encodeName(path);
    const QByteArray part = QFile::encodeName(path + QLatin1String(".part"));
    const auto fail = [&](int code) -> Expected<> {
        const QString why = systemError(code);
        ::unlink(part.constData());
        return failure(why);
    };
    // A leftover of an earlier failure goes; anything but a file is in the way.
    if (::unlink(part.constData()) != 0 && errno != ENOENT) return fail(errno);
    // O_EXCL refuses a name that came back since the unlink, a symbolic link included, so the
    // bytes go only into a file made here.
    const int fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return fail(errno);
    if (Expected<> written = writeAll(fd, bytes, write); !written) {
        ::close(fd);
        ::unlink(part.constData());
        return written;
    }
    // Flushed before the rename, so that the name is not moved to data the disk may still refuse.
    if (::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        return fail(code);
    }
    struct stat old {};
    // Without an earlier regular file the mode that open() and the umask gave stays.
    if (::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
    ::close(fd);
    if (::rename(part.constData(), target.constData()) != 0) return fail(errno);
    return {};
}

} // namespace filewrite
