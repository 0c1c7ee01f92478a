// Work that may crash, run away with memory or never end, done by a program
// of our own started for it: whatever the work does, the caller goes on, and
// can abandon it at any moment. The program is started by exec
// (posix_spawn), never as a bare fork of the caller: a forked child of a
// threaded process may find a lock another thread held at the fork (the
// allocator's, a sanitizer's) held for ever. The started program puts its
// own bounds in force (serve()); the caller keeps the time limit and the
// stop flag, and reads the answer as it comes.
#pragma once

#include "platform/expected.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <string_view>
#include <utility>

#include <sys/types.h>

namespace apart {

// How the work ended.
enum class End {
    Done,        // it finished and handed over all it wrote
    TimedOut,    // it did not finish within its time limit
    Stopped,     // the caller asked it to stop
    OutOfMemory, // it asked for more memory than its limit
    Crashed,     // it ended in any other way
    NotStarted,  // the system had no process to spare, or the program is missing
};

struct Bounds {
    std::chrono::milliseconds timeLimit{30000};
    // Address space the program may take beyond what it starts with.
    qsizetype memoryLimit = qsizetype(512) * 1024 * 1024;
    // Raised from any thread, it ends the work within a few hundredths of a
    // second; null for none.
    const std::atomic<bool>* stop = nullptr;
};

// A file descriptor this code owns, closed when it goes.
class FileHandle {
public:
    explicit FileHandle(int fd = -1) : m_fd(fd) {}
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The path of our program `name`: beside the running program's executable,
// else in the build tree (for the tests and the benchmarks, which lie in
// folders of their own); the reason, in Chinese, when it is in neither.
Expected<QString> programPath(const QString& name);

// A file in memory holding `bytes`, to hand a program as its input; its
// descriptor, or the system's reason.
Expected<FileHandle> memoryFile(QByteArrayView bytes);

// A program started apart, whose answer is read as it comes, straight into
// where it is kept. Ending the Process object ends the program if it still
// runs; no process is ever left behind.
class Process {
public:
    // Starts `program` (a path, or the reason none was found) with
    // `arguments`, `input` (a descriptor, -1 for none) as its standard input,
    // within `bounds`.
    Process(const Expected<QString>& program, const QStringList& arguments, int input, const Bounds& bounds);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Fills `into` with the next `size` bytes of the answer; false when the
    // answer ends before them (the program ended, ran out of time, was
    // stopped or never started).
    bool receive(void* into, qsizetype size);
    // The rest of the answer, until the program closes it.
    QByteArray receiveRest();
    // Waits for the program's end, reading and dropping what it still
    // writes, and says how it ended.
    End finish();
    // How it crashed, or why it did not start.
    const QString& detail() const { return m_detail; }

private:
    // Ends the program at once as `end`.
    void abandon(End end);
    // Waits for what the program writes, or its end; false once the time
    // limit passed or the stop was raised (and the program is abandoned).
    bool wait();
    void reap(int status);

    Bounds m_bounds;
    QElapsedTimer m_clock;
    pid_t m_pid = -1;
    FileHandle m_answer;   // the read end of the answer's pipe
    FileHandle m_exit;     // readable once the program has ended (a pidfd), when the system gives one
    bool m_closed = false; // the program closed its answer
    bool m_ended = false;  // m_end is known and the program reaped
    End m_end = End::NotStarted;
    QString m_detail;
};

// How the work ended, with all it wrote.
struct Outcome {
    End end = End::NotStarted;
    QByteArray bytes; // all the work wrote, when it is Done
    QString detail;   // how it crashed, or why it did not start
};

// Runs `program` with `arguments` and `input` as Process does, and returns
// when it has ended, with all it wrote.
Outcome run(const Expected<QString>& program, const QStringList& arguments, int input, const Bounds& bounds);

// Why a work that did not end as Done failed, as the user is told it
// ("在 30 秒内没有读完", "读取时出错中断（SIGSEGV）", ...).
QString failureText(End end, const QString& detail, const Bounds& bounds);

// ---------------------------------------------------------------- the program's side

// Where the program writes its answer.
class Answer {
public:
    void write(std::string_view bytes);
    void write(const void* bytes, qsizetype size) {
        write(std::string_view(static_cast<const char*>(bytes), size_t(size)));
    }
};

// A started program's main: puts its caller's bounds in force (the address
// space its caller allowed, no core file, its end with the thread that
// started it), then runs `work` on its own arguments, and ends the program:
// a work that cannot allocate, or throws std::bad_alloc, ends it as out of
// memory.
[[noreturn]] void serve(int argc, char** argv, const std::function<void(const QStringList&, Answer&)>& work);

// Ends the program at once as out of memory; for the work's allocators.
[[noreturn]] void outOfMemory();

} // namespace apart
