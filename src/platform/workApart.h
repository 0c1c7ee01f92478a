// Work that may crash, run away with memory or never end, done in a child
// process of its own: whatever the work does, the caller goes on, and can
// abandon it at any moment. The child is a fork of the caller, so the work
// reads the caller's data as it stood, with nothing to copy over.
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <string_view>

namespace apart {

// How the work ended.
enum class End {
    Done,        // it finished and handed over all it wrote
    TimedOut,    // it did not finish within its time limit
    Stopped,     // the caller asked it to stop
    OutOfMemory, // it asked for more memory than its limit
    Crashed,     // it ended in any other way
    NotStarted,  // the system had no process to spare
};

struct Bounds {
    std::chrono::milliseconds timeLimit{30000};
    // Address space the child may take beyond what it starts with.
    qsizetype memoryLimit = qsizetype(512) * 1024 * 1024;
    // Raised from any thread, it ends the work within a few hundredths of a
    // second; null for none.
    const std::atomic<bool>* stop = nullptr;
};

// What the work writes; its bytes reach the caller only when it finishes.
class Output {
public:
    explicit Output(int fd) : m_fd(fd) {}
    // Collects into `bytes` instead, for the same work done in this process.
    explicit Output(QByteArray& bytes) : m_bytes(&bytes) {}
    void write(std::string_view bytes);

private:
    int m_fd = -1;
    QByteArray* m_bytes = nullptr;
};

struct Outcome {
    End end = End::NotStarted;
    QByteArray bytes; // all the work wrote, when it is Done
    QString detail;   // how it crashed, or why it did not start
};

// Runs `work` in a child process within `bounds` and returns when it has
// ended, leaving no process behind. The work runs on a copy of this thread
// alone: it may compute, allocate and write, but must not touch what another
// thread may have held at the fork (locks, logging, locale, codecs, Qt's
// event system). A work that cannot allocate should call outOfMemory().
Outcome run(const std::function<void(Output&)>& work, const Bounds& bounds);

// Ends the child at once as out of memory; for the work's allocators.
[[noreturn]] void outOfMemory();

} // namespace apart
