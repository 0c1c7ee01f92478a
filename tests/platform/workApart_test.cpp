// Work done apart: whatever it does (finish, crash, run away with memory,
// never end) the caller goes on, learns how it ended within its bounds, and
// is left with no process.
#include "platform/workApart.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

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
        std::chrono::milliseconds limit = 5000ms;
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
         QStringLiteral("SIGSEGV")},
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
         {}},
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer clock;
        clock.start();
        const apart::Outcome outcome = apart::run(c.work, {c.limit, 64 * 1024 * 1024, nullptr});
        EXPECT_LT(clock.elapsed(), c.limit.count() + 700);
        EXPECT_EQ(outcome.end, c.end);
        EXPECT_EQ(outcome.bytes.size(), c.bytes.size());
        EXPECT_TRUE(outcome.bytes == c.bytes);
        EXPECT_EQ(outcome.detail, c.detail);
        EXPECT_FALSE(childLeft());
    }
}

TEST(work_apart, ARaisedStopEndsItAtOnce) {
    std::atomic<bool> stop = false;
    std::thread raise([&stop] {
        std::this_thread::sleep_for(200ms);
        stop = true;
    });
    QElapsedTimer clock;
    clock.start();
    const apart::Outcome outcome = apart::run(
        [](apart::Output&) {
            for (;;)
                ::pause();
        },
        {30000ms, 64 * 1024 * 1024, &stop});
    raise.join();
    EXPECT_EQ(outcome.end, apart::End::Stopped);
    EXPECT_LT(clock.elapsed(), 1000); // against a limit of 30 s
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
    EXPECT_FALSE(childLeft());
}

} // namespace
