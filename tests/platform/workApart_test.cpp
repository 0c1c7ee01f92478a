// Work done apart: whatever the started program does (finish, crash, run
// away with memory, never end) the caller goes on, learns how it ended
// within its bounds, and is left with no process. The program is
// tests/support/apartWork.cpp, bounded as the reader program is.
#include "platform/workApart.h"
#include "support/sanitizer.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

const QString kWork = QStringLiteral(APART_WORK);

// Whether this process has any child left, running or not reaped.
bool childLeft() {
    errno = 0;
    return !(::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD);
}

apart::Outcome runWork(const QStringList& arguments, std::chrono::milliseconds limit = 30000ms,
                       const std::atomic<bool>* stop = nullptr) {
    return apart::run(kWork, arguments, -1, {limit, 64 * 1024 * 1024, stop});
}

TEST(work_apart, EndsAsTheWorkDoesWithinItsBounds) {
    const qsizetype large = 3 * 1024 * 1024; // more than a pipe holds
    const struct {
        const char* name;
        QStringList arguments;
        apart::End end;
        QByteArray bytes;
        QString detail;
        std::chrono::milliseconds limit = 30000ms; // only a guard, but where the work never ends
        const char* sanitizerHides = nullptr;      // why a sanitized build cannot show it
    } cases[] = {
        {"writes", {"write", "3", "a"}, apart::End::Done, "aaa", {}},
        {"writes more than a pipe holds",
         {"write", QString::number(large), "x"},
         apart::End::Done,
         QByteArray(large, 'x'),
         {}},
        {"crashes",
         {"crash"},
         apart::End::Crashed,
         {},
         QStringLiteral("SIGSEGV"),
         30000ms,
         kSanitizerTakesCrashes},
        {"exits", {"exit", "3"}, apart::End::Crashed, {}, QStringLiteral("退出码 3")},
        {"throws", {"throw"}, apart::End::Crashed, {}, QStringLiteral("退出码 87")},
        {"allocates past its cap",
         {"allocate"},
         apart::End::OutOfMemory,
         {},
         {},
         30000ms,
         kSanitizerHidesTheCap},
        {"throws bad_alloc", {"throw-bad-alloc"}, apart::End::OutOfMemory, {}, {}},
        {"never ends", {"pause"}, apart::End::TimedOut, {}, {}, 300ms},
    };
    std::string hidden;
    for (const auto& c : cases) {
        if (hiddenBySanitizer(c.name, c.sanitizerHides, hidden)) continue;
        SCOPED_TRACE(c.name);
        const apart::Outcome outcome = runWork(c.arguments, c.limit);
        EXPECT_EQ(outcome.end, c.end);
        EXPECT_EQ(outcome.bytes.size(), c.bytes.size());
        EXPECT_TRUE(outcome.bytes == c.bytes);
        EXPECT_EQ(outcome.detail, c.detail);
        EXPECT_FALSE(childLeft());
    }
    if (!hidden.empty()) GTEST_SKIP() << hidden;
}

// Stopped, not timed out: the stop ended it, well before its time limit.
// How soon is bench/update_stop's to measure.
TEST(work_apart, ARaisedStopEndsIt) {
    std::atomic<bool> stop = false;
    std::thread raise([&stop] {
        std::this_thread::sleep_for(200ms);
        stop = true;
    });
    const apart::Outcome outcome = runWork({"pause"}, 30000ms, &stop);
    raise.join();
    EXPECT_EQ(outcome.end, apart::End::Stopped);
    EXPECT_FALSE(childLeft());
}

// A program that cannot start says why, in the user's words: none to be
// found, or no file left to open for the pipe to it.
TEST(work_apart, AWorkThatCannotStartSaysWhy) {
    const apart::Outcome missing =
        apart::run(apart::programPath(QStringLiteral("no-such-program")), {}, -1, {});
    EXPECT_EQ(missing.end, apart::End::NotStarted);
    EXPECT_EQ(missing.detail, QStringLiteral("找不到程序 no-such-program"));

    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    const rlimit none{0, files.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    const apart::Outcome outcome = runWork({"write", "1", "x"});
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &files), 0);
    EXPECT_EQ(outcome.end, apart::End::NotStarted);
    EXPECT_EQ(outcome.detail, QStringLiteral("程序打开的文件太多"));
}

// The program finds its reader beside it, or in the build tree when it is
// a test.
TEST(work_apart, TheReaderProgramIsFound) {
    const Expected<QString> path = apart::programPath(QStringLiteral("formula-reader"));
    ASSERT_TRUE(path) << path.error().toStdString();
    EXPECT_TRUE(QFileInfo(*path).isExecutable());
}

// The thread that started the work ends here with its process, killed
// mid-work as a program is killed while it reads a page; the work itself
// would never end. This process adopts the orphaned program for the test,
// so that it can see it end and reap it.
TEST(work_apart, TheProgramEndsWithTheThreadThatStartedIt) {
    struct Adoption {
        Adoption() { ok = ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0; }
        ~Adoption() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
        bool ok = false;
    } adoption;
    ASSERT_TRUE(adoption.ok);
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString told = folder.filePath(QStringLiteral("pid"));
    const pid_t starter = ::fork();
    ASSERT_GE(starter, 0);
    if (starter == 0) {
        runWork({"pid-to", told});
        ::_exit(0);
    }
    // Only guards against waiting for ever: the program tells its pid at
    // once, and ends when it learns that its starter is gone.
    QElapsedTimer clock;
    clock.start();
    pid_t program = 0;
    while (program == 0 && clock.elapsed() < 30000) {
        QFile file(told);
        if (file.open(QIODevice::ReadOnly)) program = pid_t(file.readAll().toLongLong());
        if (program == 0) std::this_thread::sleep_for(10ms);
    }
    ::kill(starter, SIGKILL);
    ::waitpid(starter, nullptr, 0);
    ASSERT_GT(program, 0);

    bool ended = false;
    while (!ended && clock.elapsed() < 60000) {
        ended = ::waitpid(program, nullptr, WNOHANG) == program;
        if (!ended) std::this_thread::sleep_for(10ms);
    }
    if (!ended) {
        ::kill(program, SIGKILL);
        ::waitpid(program, nullptr, 0);
    }
    EXPECT_TRUE(ended) << "the program outlived the thread that started it";
    EXPECT_FALSE(childLeft());
}

// What the kernel writes where a crashing process stands: a file named by
// the core pattern, when that is a plain name; nothing to look at when it
// is a path of its own or a program that takes the core.
bool coresLandInTheCrashingFolder() {
    QFile pattern(QStringLiteral("/proc/sys/kernel/core_pattern"));
    if (!pattern.open(QIODevice::ReadOnly)) return false;
    const QByteArray name = pattern.readAll().trimmed();
    return !name.isEmpty() && !name.startsWith('|') && !name.contains('/');
}

// A crashing program writes no core, however much this process may write:
// a core of a reading would take its time and disk, and hold what it read.
TEST(work_apart, ACrashingProgramWritesNoCore) {
    struct CoresAllowed {
        CoresAllowed() {
            ::getrlimit(RLIMIT_CORE, &saved);
            rlimit allowed = saved;
            if (allowed.rlim_max == 0) allowed.rlim_max = RLIM_INFINITY;
            allowed.rlim_cur = allowed.rlim_max;
            ok = ::setrlimit(RLIMIT_CORE, &allowed) == 0;
        }
        ~CoresAllowed() { ::setrlimit(RLIMIT_CORE, &saved); }
        rlimit saved{};
        bool ok = false;
    } cores;
    if (!cores.ok) GTEST_SKIP() << "this process may write no core, so no program it starts could";

    // The limit the kernel, and any program the core pattern names, go by.
    const apart::Outcome limit = runWork({"core-limit"});
    EXPECT_EQ(limit.end, apart::End::Done);
    EXPECT_EQ(limit.bytes.toStdString(), "0");

    if (!coresLandInTheCrashingFolder()) return;
    if (sanitizerTakesAborts()) GTEST_SKIP() << kSanitizerTakesAborts;
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // SIGABRT, which a sanitizer leaves alone unless told to take it, and whose
    // default is a core.
    const apart::Outcome crash = runWork({"abort-in", folder.path()});
    EXPECT_EQ(crash.end, apart::End::Crashed);
    EXPECT_EQ(crash.detail, QStringLiteral("SIGABRT"));
    EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        << QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
}

// Two threads each run a work at once, the two programs under way together:
// each thread learns of its own program's end and gets its bytes, and no
// other, while this process's heap is busy in both threads.
TEST(work_apart, TwoRunsAtOnceEachGetTheirOwn) {
    apart::Outcome second;
    std::thread other([&] {
        second = runWork({"write-late", "300", QString::number(2 * 1024 * 1024), "b"});
    });
    const apart::Outcome first = runWork({"write-late", "300", QString::number(1024 * 1024), "a"});
    other.join();
    EXPECT_EQ(first.end, apart::End::Done);
    EXPECT_EQ(second.end, apart::End::Done);
    EXPECT_TRUE(first.bytes == QByteArray(1024 * 1024, 'a'));
    EXPECT_TRUE(second.bytes == QByteArray(2 * 1024 * 1024, 'b'));
    EXPECT_FALSE(childLeft());
}

} // namespace
