#include "support/onlineUpdateRun.h"

#include "platform/pageLoader.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

UpdateOutcome runOnlineUpdate(db::Database& database, const GameProfile& p, int updateYears, int currentYear,
                              const QString& address, int lotteryKind) {
    const OnlineSource& source = *p.procedures.online;
    QString error;
    const std::optional<UpdatePlan> plan =
        planUpdate(database, p, source, updateYears, currentYear, &error, lotteryKind);
    EXPECT_TRUE(plan) << error.toStdString();
    if (!plan) return {};
    const FetchedHistory fetched =
        fetchNewDraws(p, source, *plan, address, [](const QString& url) { return web::fetch(url, 1000ms); });
    return storeNewDraws(database, p, *plan, fetched);
}
