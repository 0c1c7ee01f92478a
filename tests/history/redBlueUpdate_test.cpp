// Hurvat's online update in the core: fetched rows equal typed rows in every
// column, and the scan of its pages reads each serial at its own marker,
// wherever it stands in the text.
#include "games/hurvat/hurvatOnline.h"
#include "games/registry.h"
#include "history/history.h"
#include "history/onlineUpdate.h"
#include "platform/pageLoader.h"
#include "platform/pageText.h"
#include "support/drawPage.h"
#include "support/loopbackServer.h"
#include "support/tempProgram.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const GameProfile& hurvat() {
    return hurvatProfile();
}

YearScan scanHurvatYear(const QString& page, int year) {
    std::vector<NumberRange> ranges;
    for (int i = 1; i <= 7; ++i)
        ranges.push_back(hurvat().rangeOfPosition(i));
    return scanYear(hurvat().procedures.online->layout, 7, page, year, 1, QString(), ranges);
}

// A year of 154 draws fetched after a stored 2015154 holds, row by row, what
// the typed entry derives from the same numbers and issue after the same
// previous draw, the serial slots at the year's ends included.
TEST(redblue_update, FetchedRowsEqualTypedRows) {
    TempProgram program(hurvat());
    LoopbackServer server;
    ASSERT_TRUE(program.ok());
    ASSERT_TRUE(server.ok());
    const std::vector<int> stored{3, 9, 17, 20, 29, 31, 13};
    ASSERT_TRUE(appendTestDraws(program.db(), hurvat(), {{stored, QStringLiteral("2015154")}}));
    std::vector<PageDraw> draws = redBlueDraws(2016, 1, 154);
    draws[0].digits = {2, 3, 8, 17, 29, 33, 13};
    server.serve(redBlueTarget(2015),
                 LoopbackServer::Response::page(redBluePage(redBlueDraws(2015, 153, 154))));
    server.serve(redBlueTarget(2016), LoopbackServer::Response::page(redBluePage(draws)));

    const OnlineSource& source = *hurvat().procedures.online;
    const Expected<UpdatePlan> plan = planUpdate(program.db(), hurvat(), source, 6, 2016);
    ASSERT_TRUE(plan) << plan.error().toStdString();
    const FetchedHistory fetched = fetchNewDraws(hurvat(), source, *plan, server.address(),
                                                 [](const QString& url) { return web::fetch(url); });
    const UpdateOutcome outcome = storeNewDraws(program.db(), hurvat(), *plan, fetched);
    EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
    EXPECT_EQ(server.requests(), (QStringList{redBlueTarget(2015), redBlueTarget(2016)}));

    std::vector<TestDraw> typed;
    for (const PageDraw& d : draws)
        typed.push_back({d.digits, d.issue});
    const std::vector<StoredDraw> expected = deriveDraws(hurvat(), typed, stored);
    const History h = History::load(program.db(), hurvat()).value();
    ASSERT_EQ(h.count(), 155);
    for (int r = 1; r < h.count(); ++r) {
        const StoredDraw& e = expected[size_t(r - 1)];
        ASSERT_EQ(h.issues()[r], e.issue);
        for (size_t c = 0; c < e.values.size(); ++c)
            ASSERT_EQ(h.values(int(c))[size_t(r)], e.values[c])
                << e.issue.toStdString() << " " << h.columnNames()[qsizetype(c)].toStdString();
    }
    EXPECT_EQ(h.value(1, QStringLiteral("L6R")), 2) << "the first fetched draw counts against 2015154";
    EXPECT_EQ(h.value(154, QStringLiteral("L7M")), 1);
}

TEST(redblue_scan, ReadsEachSerialAtItsOwnMarker) {
    // Far past 32767 characters, a blank before a single digit, another
    // year's marker before the year's own, and a marker that a digit touches.
    const QString page = QString(40000, QLatin1Char(' ')) +
                         QStringLiteral("2015-00101 02 03 04 05 06 07|92016-00111 12 13 14 15 16 16|"
                                        "2016-001 1  2  3  4  5  6  7|2016-00221 22 23 24 25 26 08|");
    const YearScan scan = scanHurvatYear(page, 2016);
    EXPECT_TRUE(scan.unreadableIssue.isEmpty()) << scan.unreadableIssue.toStdString();
    ASSERT_EQ(scan.draws.size(), 2u);
    EXPECT_EQ(scan.draws[0].issue, QStringLiteral("2016001"));
    EXPECT_EQ(scan.draws[0].digits, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(scan.draws[1].digits, (std::vector<int>{21, 22, 23, 24, 25, 26, 8}));
}

// A serial absent while a later one is listed is named as missing, not as
// unreadable, on Hurvat's pages as on the other charts.
TEST(redblue_scan, AGapIsNamedAsMissing) {
    const QString page = QStringLiteral("2016-00101 02 03 04 05 06 07|2016-00321 22 23 24 25 26 08|");
    const YearScan scan = scanHurvatYear(page, 2016);
    ASSERT_EQ(scan.draws.size(), 1u);
    EXPECT_TRUE(scan.unreadableIssue.isEmpty()) << scan.unreadableIssue.toStdString();
    EXPECT_EQ(scan.missingIssue, QStringLiteral("2016002"));

    FetchedHistory fetched;
    fetched.missingIssue = scan.missingIssue;
    TempProgram program(hurvat());
    ASSERT_TRUE(program.ok());
    const Expected<UpdatePlan> plan = planUpdate(program.db(), hurvat(), *hurvat().procedures.online, 6, 2016);
    ASSERT_TRUE(plan) << plan.error().toStdString();
    const UpdateOutcome outcome = storeNewDraws(program.db(), hurvat(), *plan, fetched);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("缺少第 2016002 期"))) << outcome.message.toStdString();
    EXPECT_FALSE(outcome.message.contains(QStringLiteral("无法识别")));
}

TEST(redblue_scan, PathOfTheYear) {
    EXPECT_EQ(
        hurvatYearPath(53, 2016).toStdString(),
        "/zst/getchartdata?lotId=220051&chartType=cyzb&spanType=3&span=2016001_2016365&r=0.4977848825510591"
        "#roll_132");
    EXPECT_EQ(hurvat().procedures.online->firstYear, 2003);
    EXPECT_EQ(hurvat().procedures.online->yearColumn, QStringLiteral("L1N"));
}

} // namespace
