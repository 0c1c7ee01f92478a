/*
 * Runs an update through its three steps, plan, fetch and store, each taking what the one before
 * it made. The fixture supplies the database and the server address for it, and restart() replaces
 * both so that no draw or logged request carries over to the next case.
 */
#include "support/onlineUpdateRun.h"

#include "platform/pageLoader.h"
#include "support/testHistory.h"

#include <atomic>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

UpdateOutcome runOnlineUpdate(db::Database& database, const GameProfile& p, int updateYears, int currentYear,
                              const QString& address, int lotteryKind, const GoOn& goOn,
                              std::chrono::milliseconds pageLimit, OldDraws oldDraws) {
    // The game must have an online source; it is dereferenced unchecked.
    const OnlineSource& source = *p.procedures.online;
    const Expected<UpdatePlan> plan =
        planUpdate(database, p, source, updateYears, currentYear, lotteryKind, oldDraws);
    EXPECT_TRUE(plan) << plan.error().toStdString();
    // EXPECT_TRUE records the failure but goes on, so this return keeps the missing plan from
    // being used below.
    if (!plan) return {};
    // One flag links the callbacks: the year callback sets it, while the page fetch and the
    // reading bounds hold its address. An empty goOn leaves it false.
    std::atomic<bool> stop = false;
    const FetchedHistory fetched = fetchNewDraws(
        p, source, *plan, address, [&](const QString& url) { return web::fetch(url, pageLimit, &stop); },
        [&](int year) { stop = goOn && !goOn(year); }, web::readBounds(pageLimit, &stop));
    return storeNewDraws(database, p, *plan, fetched);
}

std::string listText(const QStringList& list) {
    return list.join(QLatin1Char(' ')).toStdString();
}

QStringList yearIssues(int year, int first, int last) {
    // Serials are padded to three digits, so 7 of 2018 becomes "2018007"; a `first` above `last`
    // gives an empty list.
    QStringList list;
    for (int n = first; n <= last; ++n)
        list << QStringLiteral("%1%2").arg(year).arg(n, 3, 10, QLatin1Char('0'));
    return list;
}

void OnlineUpdateFixture::restart() {
    server.reset();
    program = std::make_unique<TempProgram>(game());
    server = std::make_unique<LoopbackServer>();
    ASSERT_TRUE(program->ok());
    ASSERT_TRUE(server->ok());
}

void OnlineUpdateFixture::seed(const std::vector<PageDraw>& draws) {
    std::vector<TestDraw> typed;
    for (const PageDraw& d : draws)
        typed.push_back({d.digits, d.issue, d.date});
    ASSERT_TRUE(appendTestDraws(program->db(), game(), typed));
}

History OnlineUpdateFixture::stored() {
    return History::load(program->db(), game()).value();
}
