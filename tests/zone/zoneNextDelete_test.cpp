// The zone games' next issue: the year's last draw is the one of serial 154,
// told by the issue alone.
#include "games/registry.h"
#include "history/issue.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>

namespace {

TEST(zone_next_delete, NextIssueAfterTheSerial) {
    for (const GameProfile* p : {&varnelProfile(), &hurvatProfile(), &oskelnProfile(), &redmiraProfile()}) {
        const std::vector<int> balls(size_t(p->positions), 1);
        const struct {
            const char* newest;
            const char* next;
        } cases[] = {
            {"2016002", "2016003"}, {"2016153", "2016154"}, {"2016154", "2017001"}, {"2016155", "2016156"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(p->id.toStdString() + " " + c.newest);
            const History h = testHistory(*p, {TestDraw(balls, QString::fromLatin1(c.newest))});
            EXPECT_EQ(nextIssue(h, *p), QLatin1String(c.next));
        }
        EXPECT_EQ(nextIssue(History(*p), *p), QString());
    }
}

} // namespace
