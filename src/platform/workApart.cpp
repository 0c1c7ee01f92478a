// posix_spawn rather than fork(): glibc starts the program with a vfork-like
// clone that shares nothing with the caller's other threads but its memory,
// until exec, so no lock another thread holds can reach the program. The
// program gets its input as descriptor 0, writes its answer to descriptor 3,
// and finds its parent's pid and its memory limit in its first arguments;
// every other descriptor is closed, every signal has its default action.
// The caller waits on the answer's pipe and on a pidfd of the program,
// looking at its stop flag and its time limit between the two.
#include "platform/workApart.h"

#include "platform/systemError.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace apart {

namespace {

constexpr int kOutOfMemoryExit = 86;
constexpr int kThrewExit = 87;
constexpr int kOrphanExit = 88;
// The descriptor the program writes its answer to.
constexpr int kAnswerFd = 3;
// How often the caller looks at its stop flag while the work runs.
constexpr int kPollMs = 20;

// The program's address space now, in pages; 0 when unknown.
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

QString signalName(int signal) {
    const char* abbrev = ::sigabbrev_np(signal);
    return abbrev ? QStringLiteral("SIG") + QString::fromLatin1(abbrev)
                  : QStringLiteral("信号 %1").arg(signal);
}

// `fd` moved to a number above those the program's standard descriptors and
// its answer take, so that no dup2 of the start overwrites another's source.
FileHandle raised(int fd) {
    return FileHandle(::fcntl(fd, F_DUPFD_CLOEXEC, 10));
}

QString executableFolder() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    return QFileInfo(QFile::decodeName(QByteArray(path, n))).absolutePath();
}

} // namespace

FileHandle::~FileHandle() {
    if (m_fd >= 0) ::close(m_fd);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

Expected<QString> programPath(const QString& name) {
    QStringList folders{executableFolder()};
#ifdef FORMULA_PROGRAMS_DIR
    folders << QStringLiteral(FORMULA_PROGRAMS_DIR);
#endif
    for (const QString& folder : folders) {
        const QString path = folder + QLatin1Char('/') + name;
        if (!folder.isEmpty() && ::access(QFile::encodeName(path).constData(), X_OK) == 0) return path;
    }
    return failure(QStringLiteral("找不到程序 %1").arg(name));
}

Expected<FileHandle> memoryFile(QByteArrayView bytes) {
    FileHandle file(::memfd_create("formula-input", MFD_CLOEXEC));
    if (file.get() < 0) return failure(systemErrorText(errno));
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(file.get(), bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return failure(systemErrorText(n < 0 ? errno : ENOSPC));
        done += n;
    }
    if (::lseek(file.get(), 0, SEEK_SET) != 0) return failure(systemErrorText(errno));
    return file;
}

Process::Process(const Expected<QString>& program, const QStringList& arguments, int input,
                 const Bounds& bounds)
    : m_bounds(bounds) {
    m_clock.start();
    m_ended = true; // until the program runs
    if (!program) {
        m_detail = program.error();
        return;
    }
    const auto notStarted = [this](int code) { m_detail = systemErrorText(code); };
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        notStarted(errno);
        return;
    }
    FileHandle readEnd(ends[0]);
    const FileHandle writeEnd = raised(ends[1]);
    ::close(ends[1]);
    const FileHandle in = input >= 0 ? raised(input) : FileHandle();
    if (writeEnd.get() < 0 || (input >= 0 && in.get() < 0)) {
        notStarted(errno);
        return;
    }

    std::vector<QByteArray> words{QFile::encodeName(*program), QByteArray::number(qint64(::getpid())),
                                  QByteArray::number(qint64(bounds.memoryLimit))};
    for (const QString& argument : arguments)
        words.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    if (in.get() >= 0)
        ::posix_spawn_file_actions_adddup2(&actions, in.get(), 0);
    else
        ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // What a library prints has no place on the caller's output.
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), kAnswerFd);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, kAnswerFd + 1);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int started = ::posix_spawn(&m_pid, argv[0], &actions, &attributes, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    if (started != 0) {
        m_pid = -1;
        notStarted(started);
        return;
    }
    m_ended = false;
    m_answer = std::move(readEnd);
    ::fcntl(m_answer.get(), F_SETFL, O_NONBLOCK);
    m_exit = FileHandle(int(::syscall(SYS_pidfd_open, m_pid, 0)));
}

Process::~Process() {
    if (!m_ended) abandon(End::Stopped);
}

void Process::abandon(End end) {
    ::kill(m_pid, SIGKILL);
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_ended = true;
    m_end = end;
}

void Process::reap(int status) {
    m_ended = true;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        m_end = End::Done;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemoryExit) {
        m_end = End::OutOfMemory;
    } else {
        m_end = End::Crashed;
        m_detail = WIFSIGNALED(status) ? signalName(WTERMSIG(status))
                                       : QStringLiteral("退出码 %1").arg(WEXITSTATUS(status));
    }
}

bool Process::wait() {
    if (m_bounds.stop && m_bounds.stop->load()) {
        abandon(End::Stopped);
        return false;
    }
    const qint64 left = m_bounds.timeLimit.count() - m_clock.elapsed();
    if (left <= 0) {
        abandon(End::TimedOut);
        return false;
    }
    pollfd waits[2];
    nfds_t n = 0;
    if (!m_closed) waits[n++] = {m_answer.get(), POLLIN, 0};
    // Without a pidfd, an ended program is looked for at every poll.
    if (m_exit.get() >= 0) waits[n++] = {m_exit.get(), POLLIN, 0};
    const int ms = int(std::min<qint64>(left, m_closed && m_exit.get() < 0 ? 1 : kPollMs));
    ::poll(waits, n, ms);
    return true;
}

bool Process::receive(void* into, qsizetype size) {
    auto* at = static_cast<char*>(into);
    while (size > 0) {
        if (m_ended || m_closed) return false;
        const ssize_t n = ::read(m_answer.get(), at, size_t(std::min<qsizetype>(size, qsizetype(1) << 30)));
        if (n > 0) {
            at += n;
            size -= n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!wait()) return false;
        } else {
            m_closed = true;
        }
    }
    return true;
}

QByteArray Process::receiveRest() {
    QByteArray rest;
    char piece[65536];
    while (!m_ended && !m_closed) {
        const ssize_t n = ::read(m_answer.get(), piece, sizeof piece);
        if (n > 0)
            rest.append(piece, n);
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            wait();
        else
            m_closed = true;
    }
    return rest;
}

End Process::finish() {
    receiveRest();
    while (!m_ended) {
        int status = 0;
        const pid_t ended = ::waitpid(m_pid, &status, WNOHANG);
        if (ended == m_pid) {
            reap(status);
        } else if (ended < 0 && errno != EINTR) {
            // Reaped by someone else: how it ended cannot be told.
            m_ended = true;
            m_end = End::Crashed;
            m_detail = systemErrorText(errno);
        } else {
            wait();
        }
    }
    return m_end;
}

Outcome run(const Expected<QString>& program, const QStringList& arguments, int input, const Bounds& bounds) {
    Process process(program, arguments, input, bounds);
    Outcome outcome;
    outcome.bytes = process.receiveRest();
    outcome.end = process.finish();
    outcome.detail = process.detail();
    if (outcome.end != End::Done) outcome.bytes.clear();
    return outcome;
}

QString failureText(End end, const QString& detail, const Bounds& bounds) {
    switch (end) {
    case End::Done:
        return QStringLiteral("读取结果不完整");
    case End::TimedOut:
        return QStringLiteral("在 %1 秒内没有读完")
            .arg(QString::number(double(bounds.timeLimit.count()) / 1000.0, 'g', 4));
    case End::Stopped:
        return QStringLiteral("读取已停止");
    case End::OutOfMemory:
        return QStringLiteral("读取时用尽了内存（上限 %1 MB）").arg(bounds.memoryLimit / (1024 * 1024));
    case End::Crashed:
        return QStringLiteral("读取时出错中断（%1）").arg(detail);
    case End::NotStarted:
        break;
    }
    return QStringLiteral("无法开始读取（%1）").arg(detail);
}

void Answer::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(kAnswerFd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ::_exit(kThrewExit); // the caller has gone
        bytes.remove_prefix(size_t(n));
    }
}

void outOfMemory() {
    ::_exit(kOutOfMemoryExit);
}

void serve(int argc, char** argv, const std::function<void(const QStringList&, Answer&)>& work) {
    if (argc < 3) ::_exit(2);
    // Dies with the thread that started it; a caller gone before this line
    // is seen in the parent that adopted it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != pid_t(std::strtoll(argv[1], nullptr, 10))) ::_exit(kOrphanExit);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (const rlim_t pages = addressSpacePages(); pages > 0) {
        const rlim_t cap =
            pages * rlim_t(::sysconf(_SC_PAGESIZE)) + rlim_t(std::strtoull(argv[2], nullptr, 10));
        const rlimit space{cap, cap};
        ::setrlimit(RLIMIT_AS, &space);
    }
    std::set_new_handler([] { outOfMemory(); });
    QStringList arguments;
    for (int i = 3; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    int status = 0;
    try {
        Answer answer;
        work(arguments, answer);
    } catch (const std::bad_alloc&) {
        status = kOutOfMemoryExit;
    } catch (...) {
        status = kThrewExit;
    }
    // At once: the work frees nothing, and what a leak checker would say at
    // the exit is not the caller's to read.
    ::_exit(status);
}

} // namespace apart
