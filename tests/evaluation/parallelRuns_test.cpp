// Work split over threads: every item is done exactly once, also when the
// system cannot give a single further thread (a start-up must not end there).
#include "evaluation/parallelRuns.h"
#include "support/noSpareThread.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr std::size_t kItems = 10000;

bool eachDoneOnce(const std::vector<int>& done) {
    for (const int d : done)
        if (d != 1) return false;
    return true;
}

void runAll(std::vector<int>& done) {
    forEachInParallel(
        done.size(), 8, [] { return 0; }, [&done](int&, std::size_t i) { ++done[i]; }, 16);
}

TEST(ParallelRuns, EveryItemOnceOnManyThreads) {
    std::vector<int> done(kItems);
    runAll(done);
    EXPECT_TRUE(eachDoneOnce(done));
}

TEST(ParallelRunsDeathTest, NoThreadToSpareLeavesEveryItemToTheCaller) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::vector<int> done(kItems);
            if (!leaveNoRoomForAThread()) std::_Exit(2);
            runAll(done);
            std::_Exit(eachDoneOnce(done) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
