// A lock on a file that one process holds at a time, from acquire() until
// the object goes. The system drops it with the process, so a program that
// was killed leaves at most the file behind, never the lock. The holder
// writes its name into the file, for whoever finds the lock held.
#pragma once

#include <QString>

#include <memory>
#include <optional>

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

    // Takes the lock on `path` (created when missing) for this process under
    // `name`. When another holds it: nullptr with *holder set; when the file
    // cannot be made or locked: nullptr with *error set.
    static std::unique_ptr<FileLock> acquire(const QString& path, const QString& name,
                                             std::optional<Holder>* holder, QString* error);

private:
    int m_fd;
    QString m_path;
};
