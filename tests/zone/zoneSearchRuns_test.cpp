// The zone search's engine without its window: a seeded run gives the same
// finds whatever the size of its batches.
#include "games/registry.h"
#include "search/searchSession.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>

// Runs two search sessions with the same seed, history and boxes to 300 tested formulas, one
// formula per batch against large batches with a time limit, and expects equal finds and measures.
// Both start before either runs a batch, and they share one set of controls.
TEST(zone_search_runs, BatchSizeDoesNotChangeARun) {
    for (const GameProfile* game : {&varnelProfile(), &oskelnProfile()}) {
        const History h = randomTestHistory(*game, 60, 4);
        const VerifyOptions options{0, false, true};
        ManualRunControls controls;
        controls.form.randomConstant = true;
        std::array<QString, 10> boxes{"71.5", "100", "0", "32768", "0", "32768", "0", "32768", "0", "32768"};
        SearchSession single(*game, 5), boxed(*game, 5);
        controls.kind = single.kindState(3, true, 6);
        single.startManualRun(boxes);
        boxed.startManualRun(boxes);
        for (int i = 0; i < 300; ++i)
            single.runManualBatch(controls, h, options, {1});
        // The remaining count is worked out again each round, so a batch that stops early is
        // topped up and the total ends at exactly 300.
        while (boxed.testedCount() < 300)
            boxed.runManualBatch(controls, h, options,
                                 {int(300 - boxed.testedCount()), std::chrono::microseconds(500)});
        EXPECT_EQ(boxed.testedCount(), 300);
        // With no finds, or with every formula found, the comparison below would prove little.
        EXPECT_GT(single.foundCount(), 0);
        EXPECT_LT(single.foundCount(), 300);
        EXPECT_EQ(single.found(), boxed.found());
        EXPECT_EQ(single.lastMeasures(), boxed.lastMeasures());
        for (const FoundFormula& f : single.found()) {
            EXPECT_EQ(f.table(*game), "Gongshi3");
        }
    }
}
