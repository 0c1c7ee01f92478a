// A lock on a file that one process holds at a time, from acquire() until
// the object goes. The system drops it with the process, so a program that
// was killed leaves at most the file behind, never the lock. The holder
// writes its name into the file, for whoever finds the lock held.
#pragma once

#include "platform/expected.h"

#include <QString>

#include <memory>
#include <variant>

class FileLock {
    struct Key {
        explicit Key() = default;
    };

public:
    // Who holds a lock, as the holder wrote it.
    struct Holder {
        qint64 pid = 0;
        QString name; // empty when the holder wrote none (yet)
    };

    // Use acquire(); the key keeps the constructor private to it.
    FileLock(Key, int fd, QString path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // The lock taken, or who holds it.
    using Taken = std::variant<std::unique_ptr<FileLock>, Holder>;

    // Takes the lock on `path` (created when missing) for this process under
    // `name`; when another holds it, names the holder. Fails with the
    // system's reason when the file cannot be made or locked.
    static Expected<Taken> acquire(const QString& path, const QString& name);

private:
    int m_fd;
    QString m_path;
};
