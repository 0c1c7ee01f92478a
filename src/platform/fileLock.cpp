// flock(2) locks belong to the open file, so a second acquire in the same
// process is refused too, and the system releases them when the holder dies.
// The file is removed by its holder on release; a taker that locked a file
// another had just removed sees it gone from its name and starts over.
#include "platform/fileLock.h"

#include "platform/systemError.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError() {
    return systemErrorText(errno);
}

// Same file as the one the name leads to now.
bool stillNamed(int fd, const QByteArray& name) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::stat(name.constData(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

FileLock::Holder readHolder(int fd) {
    FileLock::Holder holder;
    QByteArray text(4096, '\0');
    const ssize_t n = ::pread(fd, text.data(), size_t(text.size()), 0);
    text.truncate(n > 0 ? qsizetype(n) : 0);
    const QList<QByteArray> lines = text.split('\n');
    holder.pid = lines.value(0).toLongLong();
    holder.name = QString::fromUtf8(lines.value(1));
    return holder;
}

} // namespace

FileLock::FileLock(Key, int fd, QString path) : m_fd(fd), m_path(std::move(path)) {}

FileLock::~FileLock() {
    // Removed while still held: nobody can take a lock on it in between.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

Expected<FileLock::Taken> FileLock::acquire(const QString& path, const QString& name) {
    const QByteArray fileName = QFile::encodeName(path);
    for (;;) {
        const int fd = ::open(fileName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) return failure(systemError());
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int code = errno;
            Expected<Taken> refused = failure(systemErrorText(code));
            if (code == EWOULDBLOCK) refused = readHolder(fd);
            ::close(fd);
            return refused;
        }
        if (!stillNamed(fd, fileName)) {
            ::close(fd);
            continue;
        }
        const QByteArray text =
            QByteArray::number(QCoreApplication::applicationPid()) + '\n' + name.toUtf8() + '\n';
        if (::ftruncate(fd, 0) != 0 ||
            ::pwrite(fd, text.constData(), size_t(text.size()), 0) != text.size()) {
            const QString why = systemError();
            ::close(fd);
            return failure(why);
        }
        return std::make_unique<FileLock>(Key{}, fd, path);
    }
}
