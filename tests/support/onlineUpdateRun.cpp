#include "support/onlineUpdateRun.h"

#include "platform/pageLoader.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

UpdateOutcome runOnlineUpdate(db::Database& database, const GameProfile& p, int updateYears, int currentYear,
                              const QString& address, int lotteryKind) {
    const OnlineSource& source = *p.procedures.online;
    const Expected<UpdatePlan> plan = planUpdate(database, p, source, updateYears, currentYear, lotteryKind);
    EXPECT_TRUE(plan) << plan.error().toStdString();
    if (!plan) return {};
    const FetchedHistory fetched =
        fetchNewDraws(p, source, *plan, address, [](const QString& url) { return web::fetch(url, 1000ms); });
    return storeNewDraws(database, p, *plan, fetched);
}
