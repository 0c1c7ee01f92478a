// Writing files so that a failure carries the system's own reason. A full
// disk first shows as a short write, which QFile reports as "Unknown error";
// writing on until the system refuses gives its errno, and so its words.
#pragma once

#include "platform/expected.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>
#include <unistd.h>

namespace filewrite {

// The write(2) the functions below call; tests hand in one that fails.
using WriteCall = ssize_t (*)(int fd, const void* buffer, size_t count);

// Writes every byte of `bytes` to `fd`, going on after a short write; fails
// with the system's reason.
Expected<> writeAll(int fd, const QByteArray& bytes, WriteCall write = ::write);

// Replaces the file `path` by `bytes`: they are written and flushed under
// path + ".part", which is then renamed over it, so an earlier file stays
// whole when anything fails (and keeps its permissions when it succeeds).
// Fails with the system's reason.
Expected<> replaceFile(const QString& path, const QByteArray& bytes, WriteCall write = ::write);

} // namespace filewrite
