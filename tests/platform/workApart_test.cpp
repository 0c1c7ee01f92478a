// Work done apart: whatever it does (finish, crash, run away with memory,
// never end) the caller goes on, learns how it ended within its bounds, and
// is left with no process.
#include "platform/workApart.h"
#include "support/sanitizer.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Whether this process has any child left, running or not reaped.
bool childLeft() {
    errno = 0;
    return !(::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD);
}

TEST(work_apart, EndsAsTheWorkDoesWithinItsBounds) {
    const std::string large(3 * 1024 * 1024, 'x'); // more than a pipe holds
    const struct {
        const char* name;
        std::function<void(apart::Output&)> work;
        apart::End end;
        QByteArray bytes;
        QString detail;
        std::chrono::milliseconds limit = 30000ms; // only a guard, but where the work never ends
        const char* sanitizerHides = nullptr; // why a sanitized build cannot show it
    } cases[] = {
        {"writes", [](apart::Output& out) { out.write("abc"); }, apart::End::Done, "abc", {}},
        {"writes more than a pipe holds",
         [&](apart::Output& out) { out.write(large); },
         apart::End::Done,
         QByteArray::fromStdString(large),
         {}},
        {"crashes",
         [](apart::Output& out) {
             out.write("lost");
             std::raise(SIGSEGV);
         },
         apart::End::Crashed,
         {},
         QStringLiteral("SIGSEGV"),
         30000ms,
         kSanitizerTakesCrashes},
        {"exits", [](apart::Output&) { ::_exit(3); }, apart::End::Crashed, {}, QStringLiteral("退出码 3")},
        {"throws",
         [](apart::Output&) { throw std::runtime_error("x"); },
         apart::End::Crashed,
         {},
         QStringLiteral("退出码 87")},
        {"allocates past its cap",
         [](apart::Output&) {
             std::vector<char*> blocks;
             for (;;) {
                 char* block = static_cast<char*>(std::malloc(16 * 1024 * 1024));
                 if (!block) apart::outOfMemory();
                 std::memset(block, 1, 16 * 1024 * 1024);
                 blocks.push_back(block);
             }
         },
         apart::End::OutOfMemory,
         {},
         {},
         30000ms,
         kSanitizerHidesTheCap},
        {"throws bad_alloc", [](apart::Output&) { throw std::bad_alloc(); }, apart::End::OutOfMemory, {}, {}},
        {"never ends",
         [](apart::Output&) {
             for (;;)
                 ::pause();
         },
         apart::End::TimedOut,
         {},
         {},
         300ms},
    };
    std::string hidden;
    for (const auto& c : cases) {
        if (hiddenBySanitizer(c.name, c.sanitizerHides, hidden)) continue;
        SCOPED_TRACE(c.name);
        const apart::Outcome outcome = apart::run(c.work, {c.limit, 64 * 1024 * 1024, nullptr});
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
    const apart::Outcome outcome = apart::run(
        [](apart::Output&) {
            for (;;)
                ::pause();
        },
        {30000ms, 64 * 1024 * 1024, &stop});
    raise.join();
    EXPECT_EQ(outcome.end, apart::End::Stopped);
    EXPECT_FALSE(childLeft());
}

// With no file left to open, no pipe to the work can be made: it does not
// start, and the reason is the user's to read.
TEST(work_apart, AWorkThatCannotStartSaysWhy) {
    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    const rlimit none{0, files.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    const apart::Outcome outcome = apart::run([](apart::Output& out) { out.write("x"); }, {});
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &files), 0);
    EXPECT_EQ(outcome.end, apart::End::NotStarted);
    EXPECT_EQ(outcome.detail, QStringLiteral("程序打开的文件太多"));
}

// The thread that started the work ends here with its process, killed
// mid-work as a program is killed while it reads a page; the work itself
// would never end. This process adopts the orphaned child for the test, so
// that it can see the child end and reap it.
TEST(work_apart, TheChildEndsWithTheThreadThatStartedIt) {
    struct Adoption {
        Adoption() { ok = ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0; }
        ~Adoption() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
        bool ok = false;
    } adoption;
    ASSERT_TRUE(adoption.ok);
    int told[2];
    ASSERT_EQ(::pipe(told), 0);
    const pid_t starter = ::fork();
    ASSERT_GE(starter, 0);
    if (starter == 0) {
        ::close(told[0]);
        apart::run(
            [&](apart::Output&) {
                const pid_t self = ::getpid();
                if (::write(told[1], &self, sizeof self) != sizeof self) ::_exit(1);
                for (;;)
                    ::pause();
            },
            {30000ms, 64 * 1024 * 1024, nullptr});
        ::_exit(0);
    }
    ::close(told[1]);
    pid_t child = 0;
    pollfd wait{told[0], POLLIN, 0};
    const bool started =
        ::poll(&wait, 1, 30000) == 1 && ::read(told[0], &child, sizeof child) == sizeof child;
    ::close(told[0]);
    ::kill(starter, SIGKILL);
    ::waitpid(starter, nullptr, 0);
    ASSERT_TRUE(started);

    // Only a guard against waiting for ever: the child ends when it learns
    // that its starter is gone.
    QElapsedTimer clock;
    clock.start();
    bool ended = false;
    while (!ended && clock.elapsed() < 30000) {
        ended = ::waitpid(child, nullptr, WNOHANG) == child;
        if (!ended) std::this_thread::sleep_for(10ms);
    }
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    EXPECT_TRUE(ended) << "the child outlived the thread that started it";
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

// A crashing child writes no core, however much this process may write: a
// core of the caller's memory would take its time and disk, and hold what
// the caller had in memory.
TEST(work_apart, ACrashingChildWritesNoCore) {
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
    if (!cores.ok) GTEST_SKIP() << "this process may write no core, so no child of it could";
    const apart::Bounds bounds{30000ms, 64 * 1024 * 1024, nullptr};

    // The limit the kernel, and any program the core pattern names, go by.
    const apart::Outcome limit = apart::run(
        [](apart::Output& out) {
            rlimit core{};
            ::getrlimit(RLIMIT_CORE, &core);
            out.write(std::to_string(core.rlim_cur));
        },
        bounds);
    EXPECT_EQ(limit.end, apart::End::Done);
    EXPECT_EQ(limit.bytes.toStdString(), "0");

    if (!coresLandInTheCrashingFolder()) return;
    if (sanitizerTakesAborts()) GTEST_SKIP() << kSanitizerTakesAborts;
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray path = QFile::encodeName(folder.path());
    // SIGABRT, which a sanitizer leaves alone unless told to take it, and whose
    // default is a core.
    const apart::Outcome crash = apart::run(
        [&path](apart::Output&) {
            if (::chdir(path.constData()) != 0) ::_exit(1);
            std::raise(SIGABRT);
        },
        bounds);
    EXPECT_EQ(crash.end, apart::End::Crashed);
    EXPECT_EQ(crash.detail, QStringLiteral("SIGABRT"));
    EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        << QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
}

// Two threads each run a work at once, the two children under way together:
// each thread learns of its own child's end and gets its bytes, and no other.
// The works write what was made before the fork: under gcc's
// AddressSanitizer, a child that allocates can wait forever on a lock of its
// heap that the other thread held at the fork.
TEST(work_apart, TwoRunsAtOnceEachGetTheirOwn) {
    const std::string a(1024 * 1024, 'a'), b(2 * 1024 * 1024, 'b');
    const auto writeLater = [](const std::string& bytes) {
        return [&bytes](apart::Output& out) {
            std::this_thread::sleep_for(300ms);
            out.write(bytes);
        };
    };
    const apart::Bounds bounds{30000ms, 64 * 1024 * 1024, nullptr};
    apart::Outcome second;
    std::thread other([&] { second = apart::run(writeLater(b), bounds); });
    const apart::Outcome first = apart::run(writeLater(a), bounds);
    other.join();
    EXPECT_EQ(first.end, apart::End::Done);
    EXPECT_EQ(second.end, apart::End::Done);
    EXPECT_TRUE(first.bytes == QByteArray::fromStdString(a));
    EXPECT_TRUE(second.bytes == QByteArray::fromStdString(b));
    EXPECT_FALSE(childLeft());
}

} // namespace
