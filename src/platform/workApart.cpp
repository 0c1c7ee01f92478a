// fork() without exec: the child starts with the caller's memory, so the
// work needs no input copied to it, and costs no program start. The child
// runs only the forking thread, which is why the work must keep to what no
// other thread can have left locked; glibc's malloc is made safe across fork.
// The child's address space is capped with RLIMIT_AS above what it inherits,
// it writes no core file, and it dies with the thread that forked it.
#include "platform/workApart.h"

#include "platform/systemError.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace apart {

namespace {

constexpr int kOutOfMemoryExit = 86;
constexpr int kThrewExit = 87;
constexpr int kOrphanExit = 88;
// How often the caller looks at its stop flag while the work runs.
constexpr int kPollMs = 20;

// The child's address space now, in pages; 0 when unknown. Async-signal-safe.
rlim_t addressSpacePages() {
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[64];
    const ssize_t n = ::read(fd, text, sizeof text);
    ::close(fd);
    rlim_t pages = 0;
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
        pages = pages * 10 + rlim_t(text[i] - '0');
    return pages;
}

[[noreturn]] void runChild(const std::function<void(Output&)>& work, int fd, const Bounds& bounds,
                           pid_t parent, long pageSize) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(kOrphanExit);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (const rlim_t pages = addressSpacePages(); pages > 0) {
        const rlim_t cap = pages * rlim_t(pageSize) + rlim_t(bounds.memoryLimit);
        const rlimit space{cap, cap};
        ::setrlimit(RLIMIT_AS, &space);
    }
    try {
        Output out(fd);
        work(out);
    } catch (const std::bad_alloc&) {
        ::_exit(kOutOfMemoryExit);
    } catch (...) {
        ::_exit(kThrewExit);
    }
    ::_exit(0);
}

// Reads what is there without waiting; false once the child's end is closed.
bool drain(int fd, QByteArray& into) {
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            into.append(chunk, qsizetype(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

QString signalName(int signal) {
    const char* abbrev = ::sigabbrev_np(signal);
    return abbrev ? QStringLiteral("SIG") + QString::fromLatin1(abbrev)
                  : QStringLiteral("信号 %1").arg(signal);
}

} // namespace

void Output::write(std::string_view bytes) {
    if (m_bytes) {
        m_bytes->append(bytes.data(), qsizetype(bytes.size()));
        return;
    }
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ::_exit(kThrewExit); // the caller has gone
        bytes.remove_prefix(size_t(n));
    }
}

void outOfMemory() {
    ::_exit(kOutOfMemoryExit);
}

Outcome run(const std::function<void(Output&)>& work, const Bounds& bounds) {
    Outcome outcome;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        outcome.detail = systemErrorText(errno);
        return outcome;
    }
    const pid_t parent = ::getpid();
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const pid_t pid = ::fork();
    if (pid < 0) {
        outcome.detail = systemErrorText(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        return outcome;
    }
    if (pid == 0) {
        ::close(fds[0]);
        runChild(work, fds[1], bounds, parent, pageSize);
    }
    ::close(fds[1]);
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);

    QElapsedTimer clock;
    clock.start();
    const qint64 limit = bounds.timeLimit.count();
    bool open = true;
    for (;;) {
        if (open) open = drain(fds[0], outcome.bytes);
        // The child closes its end only by ending: it is about to be reaped.
        int status = 0;
        const pid_t ended = open ? ::waitpid(pid, &status, WNOHANG) : pid;
        if (ended == pid) {
            if (open)
                drain(fds[0], outcome.bytes);
            else
                status = waitFor(pid);
            ::close(fds[0]);
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                outcome.end = End::Done;
                return outcome;
            }
            outcome.bytes.clear();
            if (WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemoryExit) {
                outcome.end = End::OutOfMemory;
            } else {
                outcome.end = End::Crashed;
                outcome.detail = WIFSIGNALED(status) ? signalName(WTERMSIG(status))
                                                     : QStringLiteral("退出码 %1").arg(WEXITSTATUS(status));
            }
            return outcome;
        }
        const bool stopped = bounds.stop && bounds.stop->load();
        const qint64 left = limit - clock.elapsed();
        if (stopped || left <= 0) {
            ::kill(pid, SIGKILL);
            waitFor(pid);
            ::close(fds[0]);
            outcome.bytes.clear();
            outcome.end = stopped ? End::Stopped : End::TimedOut;
            return outcome;
        }
        pollfd wait{fds[0], POLLIN, 0};
        ::poll(&wait, open ? 1 : 0, int(std::min<qint64>(left, kPollMs)));
    }
}

} // namespace apart
