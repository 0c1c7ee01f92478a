// A disk that fills up: the write(2) of a file on a disk with `Room` bytes
// left, for the functions that take a filewrite::WriteCall. It writes up to
// that size, short where the room ends, then fails as the system does.
#pragma once

#include <QString>

#include <algorithm>
#include <cerrno>
#include <sys/types.h>
#include <unistd.h>

template <off_t Room> ssize_t diskWithRoom(int fd, const void* buffer, size_t count) {
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at >= Room) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, buffer, std::min(count, size_t(Room - at)));
}

// What the user is told of a full disk.
inline QString diskFullText() {
    return QStringLiteral("磁盘已满");
}
