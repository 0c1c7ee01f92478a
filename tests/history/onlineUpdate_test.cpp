// The online history update against year pages served on the loopback
// interface: which years are requested and from which serial, what is stored
// with which columns, where a failure stops it, and the purge of an old
// history, which never costs a draw when the fetch falls short.
#include "games/oskeln/oskelnOnline.h"
#include "games/registry.h"
#include "history/derive.h"
#include "history/history.h"
#include "history/onlineUpdate.h"
#include "platform/database.h"
#include "platform/pageLoader.h"
#include "platform/pageText.h"
#include "support/drawPage.h"
#include "support/loopbackServer.h"
#include "support/onlineUpdateRun.h"
#include "support/sanitizer.h"
#include "support/tempProgram.h"
#include "support/testHistory.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr int kYear = 2018;

class OnlineUpdateTest : public OnlineUpdateFixture {
protected:
    OnlineUpdateTest() : OnlineUpdateFixture(tarvikProfile()) {}

    void seedYear(int year, int first, int last) { seed(yearDraws(year, first, last, game())); }

    // Each game's page of the year, at the path its source gives.
    void servePage(int year, const std::vector<PageDraw>& draws) {
        const OnlineSource& source = *game().procedures.online;
        server->serve(yearAddress(source, QString(), year),
                      LoopbackServer::Response::page(drawPage(draws, source.layout.numberChars)));
    }
    void serveYear(int year, int first, int last) { servePage(year, yearDraws(year, first, last, game())); }

    UpdateOutcome update(int updateYears, int currentYear = kYear, const GoOn& goOn = {}) {
        return runOnlineUpdate(program->db(), game(), updateYears, currentYear, server->address(), 0, goOn,
                               pageLimit);
    }
    // The time each page may take to come, and again to be read: short only
    // where a page never comes or is never read.
    std::chrono::milliseconds pageLimit = web::kDefaultTimeLimit;

    // Every column of every stored draw, in the order the draws were added.
    QStringList dump() {
        QStringList rows;
        db::Statement s = program->db().prepare(QStringLiteral("SELECT * FROM Lishi ORDER BY rowid"));
        while (s.step()) {
            QStringList row;
            for (int c = 0; c < s.columnCount(); ++c)
                row << s.text(c);
            rows << row.join(QLatin1Char(','));
        }
        return rows;
    }
    QStringList addedOrder() {
        QStringList list;
        db::Statement s = program->db().prepare(QStringLiteral("SELECT strQQH FROM Lishi ORDER BY rowid"));
        while (s.step())
            list << s.text(0);
        return list;
    }
    QStringList requestedYears() {
        QStringList years;
        for (const QString& target : server->requests())
            years << target.right(7).left(4);
        return years;
    }
    // Every stored column equals the typed entry's derivation of the stored
    // draws in issue order, chained from `prev`: the fetched draws took their
    // previous draw, dates and serial columns as a typed draw would.
    void expectDerivedFrom(std::vector<int> prev) {
        const History h = stored();
        const int nf = h.column(dateColumns[0]), yf = h.column(dateColumns[1]), rq = h.column(dateColumns[2]);
        for (int r = 0; r < h.count(); ++r) {
            const QString issue = h.issues()[r];
            const std::vector<int> expected = game().procedures.deriveDraw(
                game(), numbersOf(issue, game()), prev, issue,
                DrawDate{h.values(nf)[size_t(r)], h.values(yf)[size_t(r)], h.values(rq)[size_t(r)]},
                std::nullopt);
            for (size_t c = 0; c < expected.size(); ++c)
                ASSERT_EQ(h.values(int(c))[size_t(r)], expected[c])
                    << issue.toStdString() << " " << h.columnNames()[qsizetype(c)].toStdString();
        }
    }

    QStringList dateColumns{QStringLiteral("NF"), QStringLiteral("YF"), QStringLiteral("RQ")};
};

TEST_F(OnlineUpdateTest, EmptyHistoryFetchesTheKeptYearsInOrder) {
    serveYear(2016, 1, 4);
    serveYear(2017, 1, 3);
    serveYear(2018, 1, 2);
    const UpdateOutcome outcome = update(2);
    EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
    EXPECT_EQ(outcome.storedCount, 9);
    EXPECT_FALSE(outcome.purged);
    EXPECT_EQ(listText(server->requests()),
              listText((QStringList{tarvikTarget(2016), tarvikTarget(2017), tarvikTarget(2018)})));
    EXPECT_TRUE(server->requests().front().endsWith(QStringLiteral("span=2016001_2016365")));
    EXPECT_EQ(listText(addedOrder()),
              listText(yearIssues(2016, 1, 4) + yearIssues(2017, 1, 3) + yearIssues(2018, 1, 2)));
    expectDerivedFrom(std::vector<int>(7, 0));
}

// A kept span reaching back before the game's first draws starts at its
// first year: the pages of earlier years do not exist, and the first page
// that does not come would end the update before any draw is read.
TEST_F(OnlineUpdateTest, EmptyHistoryStartsNoEarlierThanTheFirstYear) {
    const OnlineSource& source = *game().procedures.online;
    for (const int updateYears : {kYear - source.firstYear, kYear - source.firstYear + 1, 30, INT_MAX}) {
        SCOPED_TRACE(updateYears);
        const Expected<UpdatePlan> plan = planUpdate(program->db(), game(), source, updateYears, kYear);
        ASSERT_TRUE(plan) << plan.error().toStdString();
        EXPECT_EQ(plan->startYear, source.firstYear);
    }
}

TEST_F(OnlineUpdateTest, FetchStartsAfterTheNewestStoredDraw) {
    const struct {
        const char* name;
        int year, last; // the stored draws: year 001 to last
        int currentYear;
        QStringList years;
        QStringList added;
    } cases[] = {
        {"newest in this year", 2018, 45, 2018, {QStringLiteral("2018")}, yearIssues(2018, 46, 50)},
        {"newest in an earlier year",
         2016,
         150,
         2018,
         {QStringLiteral("2016"), QStringLiteral("2017"), QStringLiteral("2018")},
         yearIssues(2016, 151, 160) + yearIssues(2017, 1, 5) + yearIssues(2018, 1, 50)},
        {"newest before the first year",
         2003,
         20,
         2005,
         {QStringLiteral("2004"), QStringLiteral("2005")},
         yearIssues(2004, 1, 5) + yearIssues(2005, 1, 50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        seedYear(c.year, 1, c.last);
        // Each page lists its year from 001, stored draws included.
        serveYear(c.year, 1, c.year == c.currentYear ? 50 : 160);
        for (int y = c.year + 1; y <= c.currentYear; ++y)
            serveYear(y, 1, y == c.currentYear ? 50 : 5);
        const UpdateOutcome outcome = update(3, c.currentYear);
        EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
        EXPECT_EQ(listText(requestedYears()), listText(c.years));
        EXPECT_EQ(listText(addedOrder()), listText(yearIssues(c.year, 1, c.last) + c.added));
        expectDerivedFrom(std::vector<int>(7, 0));
    }
}

TEST_F(OnlineUpdateTest, SerialColumnsRestartAfterTheYearsLastDraw) {
    seedYear(2018, 357, 357);
    serveYear(2018, 350, 359);
    EXPECT_TRUE(update(3).message.isEmpty());
    const History h = stored();
    ASSERT_EQ(listText(h.issues()), listText(QStringList{QStringLiteral("2018357"), QStringLiteral("2018358"),
                                                         QStringLiteral("2018359")}));
    const struct { int row, qh, sqh, qhw, sqhw; } expected[] = {{1, 1, 358, 1, 16}, {2, 2, 1, 2, 1}};
    for (const auto& e : expected) {
        EXPECT_EQ(h.value(e.row, QStringLiteral("QH")), e.qh);
        EXPECT_EQ(h.value(e.row, QStringLiteral("SQH")), e.sqh);
        EXPECT_EQ(h.value(e.row, QStringLiteral("QHW")), e.qhw);
        EXPECT_EQ(h.value(e.row, QStringLiteral("SQHW")), e.sqhw);
    }
}

TEST_F(OnlineUpdateTest, UnreadableDrawEndsTheUpdate) {
    const struct {
        const char* name;
        QString digitText, dateText;
    } cases[] = {
        {"third number not a digit", QStringLiteral("1 2 X 4 5 6 7"), QString()},
        {"last number blank", QStringLiteral("1 2 3 4 5 6  "), QString()},
        {"date not valid", QString(), QStringLiteral("2016-02-30")},
        {"date not a number", QString(), QStringLiteral("2016-0l-04")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        std::vector<PageDraw> draws = yearDraws(2016, 1, 10, 7);
        draws[3].digitText = c.digitText;
        draws[3].dateText = c.dateText;
        servePage(2016, draws);
        serveYear(2017, 1, 3);
        serveYear(2018, 1, 3);
        const UpdateOutcome outcome = update(2);
        EXPECT_EQ(listText(addedOrder()), listText(yearIssues(2016, 1, 3)));
        EXPECT_EQ(listText(requestedYears()), listText(QStringList{QStringLiteral("2016")}));
        EXPECT_TRUE(outcome.message.contains(QStringLiteral("2016004"))) << outcome.message.toStdString();
    }
}

TEST_F(OnlineUpdateTest, PageNotFetchedEndsTheUpdate) {
    const struct {
        const char* name;
        LoopbackServer::Response page;
    } cases[] = {
        {"error page",
         LoopbackServer::Response::error(404, fixture(QStringLiteral("online/error_404.html")))},
        {"silent server", LoopbackServer::Response::none()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        serveYear(2016, 1, 3);
        server->serve(tarvikTarget(2017), c.page);
        serveYear(2018, 1, 3);
        pageLimit = c.page.silent ? 1000ms : web::kDefaultTimeLimit;
        const UpdateOutcome outcome = update(2);
        EXPECT_EQ(listText(addedOrder()), listText(yearIssues(2016, 1, 3)));
        EXPECT_EQ(listText(requestedYears()),
                  listText((QStringList{QStringLiteral("2016"), QStringLiteral("2017")})));
        EXPECT_TRUE(outcome.message.contains(QStringLiteral("2017"))) << outcome.message.toStdString();
    }
}

QByteArray repeated(const QByteArray& unit, int times) {
    return unit.repeated(times);
}

// Filler of digits and blanks, as long as `characters`, that holds no issue
// marker of any year.
QString digitFiller(qsizetype characters) {
    return QStringLiteral("0123456789 ").repeated(characters / 11 + 1).left(characters);
}

// A page the reader cannot finish, in its time or within its memory, is
// refused like a page that did not come: nothing of its year is stored, the
// years read before it are, and the update ends there saying why.
TEST_F(OnlineUpdateTest, APageNotReadEndsTheUpdateWithTheYearsBeforeKept) {
    QByteArray paragraphs; // each paragraph reopens the thousand formatting elements left open
    for (int k = 1; k <= 1000; ++k)
        paragraphs += "<p><b id=" + QByteArray::number(k) + "></p>";
    paragraphs += repeated("<p>x", (65536 - int(paragraphs.size())) / 4);
    const struct {
        const char* name;
        QByteArray page;
        std::chrono::milliseconds limit;
        const char* says;
        const char* sanitizerHides = nullptr; // why a sanitized build cannot show it
    } cases[] = {
        {"nested deep", "<body>" + repeated("<div>", 100000) + "2017001</body>", 1000ms, "在 1 秒内没有读完"},
        {"formatting elements reopened", paragraphs, 120000ms, "读取时用尽了内存（上限 768 MB）",
         kSanitizerHidesTheCap},
    };
    std::string hidden;
    for (const auto& c : cases) {
        if (hiddenBySanitizer(c.name, c.sanitizerHides, hidden)) continue;
        SCOPED_TRACE(c.name);
        restart();
        serveYear(2016, 1, 3);
        server->serve(tarvikTarget(2017), LoopbackServer::Response::page(c.page));
        serveYear(2018, 1, 3);
        pageLimit = c.limit;
        const UpdateOutcome outcome = update(2);
        EXPECT_EQ(listText(addedOrder()), listText(yearIssues(2016, 1, 3)));
        EXPECT_EQ(listText(requestedYears()), "2016 2017");
        EXPECT_EQ(outcome.message.toStdString(),
                  std::string("2017 年的开奖页面") + c.says + "。更新在此停止，此前读到的 3 期已经保存。");
    }
    if (!hidden.empty()) GTEST_SKIP() << hidden;
}

// A stop asked before a page ends the update there, as a page that does not
// come does: the years read before are stored.
TEST_F(OnlineUpdateTest, StopBeforeAPageKeepsTheYearsRead) {
    serveYear(2016, 1, 4);
    serveYear(2017, 1, 3);
    serveYear(2018, 1, 2);
    QStringList asked;
    const UpdateOutcome outcome = update(2, kYear, [&asked](int year) {
        asked << QString::number(year);
        return year < 2017;
    });
    EXPECT_EQ(listText(asked), "2016 2017");
    EXPECT_EQ(listText(requestedYears()), "2016");
    EXPECT_EQ(listText(addedOrder()), listText(yearIssues(2016, 1, 4)));
    EXPECT_EQ(outcome.message.toStdString(),
              "更新已按要求停止，2017 年及以后的开奖页面没有读取。此前读到的 4 期已经保存。");
}

// A stop ends the update wherever it comes: as the page of a year is asked
// for, as it is read, or as its text is scanned (a page as large as a fetch
// brings, stopped after the first stretch of its scan). The update goes no
// further: no later page is asked for, the scan reads no stretch after it
// saw the stop, and nothing of the year it came at is stored, the years
// before it are. How soon it ends is bench/update_stop's to measure.
TEST_F(OnlineUpdateTest, AStopEndsTheUpdateWhereverItComesAndStoresNothingOfItsYear) {
    QByteArray longPage = drawPage(yearDraws(2017, 1, 365, game()));
    const qsizetype room = web::kMaxBytes - longPage.size() - 16;
    longPage.replace("<table>", "<p>" + digitFiller(room).toLatin1() + "</p>\n<table>");
    ASSERT_LE(longPage.size(), web::kMaxBytes);
    enum class Moment { Asked, Read, Scanned };
    const struct {
        const char* name;
        Moment moment;
    } cases[] = {{"as the page is asked for", Moment::Asked},
                 {"as the page is read", Moment::Read},
                 {"as the page is scanned", Moment::Scanned}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        serveYear(2016, 1, 3);
        server->serve(tarvikTarget(2017), LoopbackServer::Response::page(longPage));
        serveYear(2018, 1, 3);
        const OnlineSource& source = *game().procedures.online;
        const Expected<UpdatePlan> plan = planUpdate(program->db(), game(), source, 2, kYear);
        ASSERT_TRUE(plan);
        std::atomic<bool> stop = false;
        bool longPageRead = false;
        int looksAfterTheStop = 0;
        const StopLook watch = [&](qsizetype read) {
            if (stop) ++looksAfterTheStop;
            if (c.moment == Moment::Scanned && read > 0) stop = true;
        };
        const FetchedHistory fetched = fetchNewDraws(
            game(), source, *plan, server->address(),
            [&](const QString& url) {
                const bool longOne = url.endsWith(tarvikTarget(2017));
                if (longOne && c.moment == Moment::Asked) stop = true;
                const web::FetchResult page = web::fetch(url, web::kDefaultTimeLimit, &stop);
                if (longOne) longPageRead = page.ok;
                if (longOne && c.moment == Moment::Read) stop = true;
                return page;
            },
            {}, web::readBounds(web::kDefaultTimeLimit, &stop), watch);
        EXPECT_TRUE(stop);
        EXPECT_EQ(fetched.stoppedYear, 2017);
        EXPECT_EQ(requestedYears().value(0), QStringLiteral("2016"));
        EXPECT_FALSE(requestedYears().contains(QStringLiteral("2018")));
        EXPECT_EQ(longPageRead, c.moment != Moment::Asked);
        if (c.moment == Moment::Scanned) {
            EXPECT_EQ(looksAfterTheStop, 0) << "the scan read on after its stop was raised";
        }
        const UpdateOutcome outcome = storeNewDraws(program->db(), game(), *plan, fetched);
        EXPECT_EQ(listText(addedOrder()), listText(yearIssues(2016, 1, 3)));
        EXPECT_EQ(outcome.message.toStdString(),
                  "更新已按要求停止，2017 年及以后的开奖页面没有读取。此前读到的 3 期已经保存。");
    }
}

TEST_F(OnlineUpdateTest, PageListingNothingNewEndsItsYearOnly) {
    servePage(2016, {});
    serveYear(2017, 1, 3);
    serveYear(2018, 1, 3);
    const UpdateOutcome outcome = update(2);
    EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
    EXPECT_EQ(
        listText(requestedYears()),
        listText((QStringList{QStringLiteral("2016"), QStringLiteral("2017"), QStringLiteral("2018")})));
    EXPECT_EQ(listText(addedOrder()), listText(yearIssues(2017, 1, 3) + yearIssues(2018, 1, 3)));

    restart();
    seedYear(2018, 1, 45);
    serveYear(2018, 1, 45);
    const QStringList before = dump();
    EXPECT_EQ(update(2).message.toStdString(), "没有读到新的开奖号码。");
    EXPECT_EQ(listText(dump()), listText(before));
}

// A page that came but lists no draw of its year may come from a wrong
// address: when the update then reads no draw, the message names the year
// and the address is open to blame. The current year's page is exempt while
// no draw of that year is known, since its first draw may be still to come.
TEST_F(OnlineUpdateTest, APageWithoutADrawOfItsYearBlamesTheAddressWhenNoDrawCame) {
    const std::vector<PageDraw> lastYearOnly = yearDraws(2017, 1, 3, game());
    const struct {
        const char* name;
        int storedYear, storedLast; // 0: an empty history
        std::vector<std::pair<int, std::vector<PageDraw>>> pages;
        bool addressBlamed;
        const char* message;
    } cases[] = {
        {"this year's draws stored", 2018, 45, {{2018, lastYearOnly}}, true,
         "2018 年的开奖页面中没有这一年的开奖号码。没有读到新的开奖号码。"},
        {"a past year", 0, 0, {{2017, {}}, {2018, {}}}, true,
         "2017 年的开奖页面中没有这一年的开奖号码。没有读到新的开奖号码。"},
        {"this year's first draw still to come", 2017, 3, {{2017, lastYearOnly}, {2018, lastYearOnly}}, false,
         "没有读到新的开奖号码。"},
        {"a later year brought draws", 0, 0, {{2017, {}}, {2018, yearDraws(2018, 1, 2, game())}}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        if (c.storedYear != 0) seedYear(c.storedYear, 1, c.storedLast);
        for (const auto& [year, draws] : c.pages)
            servePage(year, draws);
        const OnlineSource& source = *game().procedures.online;
        const Expected<UpdatePlan> plan = planUpdate(program->db(), game(), source, 1, kYear);
        ASSERT_TRUE(plan);
        const FetchedHistory fetched = fetchNewDraws(game(), source, *plan, server->address(),
                                                     [](const QString& url) { return web::fetch(url); });
        EXPECT_EQ(fetched.addressMayBeAtFault(), c.addressBlamed);
        EXPECT_EQ(fetched.failedYear, 0) << "the other years are still read";
        EXPECT_EQ(update(1).message.toStdString(), c.message);
    }
}

TEST_F(OnlineUpdateTest, BrenokReadsFiveNumbersFromItsOwnPages) {
    profile = &brenokProfile();
    restart();
    for (int y = 2016; y <= 2018; ++y)
        server->serve(chartTarget("/kaijiang/p5?lotId=110035&chartType=zhfb&spanType=3&span=", y),
                      LoopbackServer::Response::page(drawPage(yearDraws(y, 1, 2, 5))));
    EXPECT_TRUE(update(2).message.isEmpty());
    EXPECT_EQ(listText(addedOrder()),
              listText(yearIssues(2016, 1, 2) + yearIssues(2017, 1, 2) + yearIssues(2018, 1, 2)));
    expectDerivedFrom(std::vector<int>(5, 0));
}

class OnlineUpdatePurgeTest : public OnlineUpdateTest {
protected:
    // A history from 2011 to 2018045.
    void seedOldHistory(int firstYear = 2011) {
        for (int y = firstYear; y <= 2017; ++y)
            seedYear(y, 1, 3);
        seedYear(2018, 1, 45);
    }
    void serveKeptYears() {
        for (int y = 2012; y <= 2017; ++y)
            serveYear(y, 1, 4);
        serveYear(2018, 1, 46);
    }
};

TEST_F(OnlineUpdatePurgeTest, OldHistoryIsReplacedByTheFetchedYears) {
    seedOldHistory();
    serveKeptYears();
    const UpdateOutcome outcome = update(6);
    EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.purged);
    QStringList expected;
    for (int y = 2012; y <= 2017; ++y)
        expected += yearIssues(y, 1, 4);
    expected += yearIssues(2018, 1, 46);
    EXPECT_EQ(listText(addedOrder()), listText(expected));
    EXPECT_EQ(requestedYears().front().toStdString(), "2012");
    // The first fetched draw follows the rule of an empty history, not the deleted draws.
    expectDerivedFrom(std::vector<int>(7, 0));
}

// The draws before the kept years are known before any page is fetched;
// the outcome counts the draws that came and went, not those fetched again.
TEST_F(OnlineUpdatePurgeTest, PlanAndOutcomeCountTheDrawsThatGo) {
    seedOldHistory();
    seedYear(2017, 200, 200); // typed, and listed on no page
    serveKeptYears();
    const Expected<UpdatePlan> plan = planUpdate(program->db(), game(), *game().procedures.online, 6, kYear);
    ASSERT_TRUE(plan) << plan.error().toStdString();
    EXPECT_TRUE(plan->purge);
    EXPECT_EQ(plan->purgedCount, 3);
    EXPECT_EQ(plan->purgedUpTo, QStringLiteral("2011003"));
    EXPECT_TRUE(onlineUpdateQuestion(*plan).contains(QStringLiteral("2011003")));

    const UpdateOutcome outcome = update(6);
    ASSERT_TRUE(outcome.purged) << outcome.message.toStdString();
    // One more draw for each of 2012 to 2018; the three of 2011 and 2017200 gone.
    EXPECT_EQ(outcome.addedCount, 7);
    EXPECT_EQ(outcome.removedCount, 4);
    EXPECT_EQ(onlineUpdateClosing(outcome), QStringLiteral("本次更新新增 7 期历史号码，删除 4 期历史号码。"));
}

// Old draws the user keeps stay as they were: the update is planned as
// without a purge, reads on from the year of the newest stored draw (every
// year after it when all stored draws are old, so that no gap opens) and
// chains the first draw it reads to that newest one.
TEST_F(OnlineUpdatePurgeTest, KeptOldDrawsStayAndTheUpdateGoesOnFromTheNewest) {
    const struct {
        const char* name;
        int lastStoredYear; // stored: three draws a year from 2011, 2018 to its 45th
        QStringList requested;
        QStringList added;
    } cases[] = {
        {"old draws beside the kept years", 2018, {"2018"}, {"2018046"}},
        {"old draws alone",
         2012,
         {"2012", "2013", "2014", "2015", "2016", "2017", "2018"},
         QStringList{"2012004"} + yearIssues(2013, 1, 4) + yearIssues(2014, 1, 4) + yearIssues(2015, 1, 4) +
             yearIssues(2016, 1, 4) + yearIssues(2017, 1, 4) + yearIssues(2018, 1, 46)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        for (int y = 2011; y <= std::min(c.lastStoredYear, 2017); ++y)
            seedYear(y, 1, 3);
        if (c.lastStoredYear == 2018) seedYear(2018, 1, 45);
        serveKeptYears();
        const QStringList before = dump();
        const OnlineSource& source = *game().procedures.online;
        const Expected<UpdatePlan> plan =
            planUpdate(program->db(), game(), source, 6, kYear, 0, OldDraws::Keep);
        ASSERT_TRUE(plan) << plan.error().toStdString();
        EXPECT_FALSE(plan->purge);
        EXPECT_FALSE(plan->deletesOldDraws());

        const UpdateOutcome outcome = runOnlineUpdate(program->db(), game(), 6, kYear, server->address(), 0,
                                                      {}, pageLimit, OldDraws::Keep);
        EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
        EXPECT_FALSE(outcome.purged);
        EXPECT_EQ(outcome.addedCount, c.added.size());
        EXPECT_EQ(outcome.removedCount, 0);
        EXPECT_EQ(listText(requestedYears()), listText(c.requested));
        EXPECT_EQ(listText(dump().mid(0, before.size())), listText(before));
        EXPECT_EQ(listText(addedOrder().mid(before.size())), listText(c.added));
        expectDerivedFrom(std::vector<int>(7, 0));
    }
}

TEST_F(OnlineUpdatePurgeTest, FetchFallingShortKeepsEveryDraw) {
    const struct {
        const char* name;
        std::function<void()> serve;
        GoOn goOn = {};
    } cases[] = {
        {"stopped before 2013", [] {}, [](int year) { return year < 2013; }},
        {"silent server",
         [this] {
             for (int y = 2012; y <= 2018; ++y)
                 server->serve(tarvikTarget(y), LoopbackServer::Response::none());
             pageLimit = 1000ms;
         }},
        {"silent 2013 page",
         [this] {
             server->serve(tarvikTarget(2013), LoopbackServer::Response::none());
             pageLimit = 1000ms;
         }},
        {"page of another layout",
         [this] {
             server->serve(tarvikTarget(2014),
                           LoopbackServer::Response::page(
                               fixture(QStringLiteral("online/other_layout.html")).replace("2016", "2014")));
         }},
        {"newest stored draw not listed yet", [this] { serveYear(2018, 1, 44); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        seedOldHistory();
        serveKeptYears();
        pageLimit = web::kDefaultTimeLimit;
        c.serve();
        const QStringList before = dump();
        const UpdateOutcome outcome = update(6, kYear, c.goOn);
        EXPECT_FALSE(outcome.purged);
        EXPECT_FALSE(outcome.message.isEmpty());
        EXPECT_TRUE(outcome.message.contains(QStringLiteral("历史记录没有改动")))
            << outcome.message.toStdString();
        EXPECT_EQ(outcome.addedCount + outcome.removedCount, 0);
        EXPECT_EQ(listText(dump()), listText(before));
    }
}

// A layout of two characters a number, three apart, with the date after the
// marker: what the ball games' pages will need of the one scan.
TEST(YearScan, ReadsNumbersOfTheirLayoutsWidth) {
    PageLayout layout;
    layout.yearAt = 8;
    layout.monthAt = 13;
    layout.dayAt = 16;
    layout.firstNumberAt = 19;
    layout.numberStep = 3;
    layout.numberChars = 2;
    const QString page = QStringLiteral("2016001 2016-01-03 05 12 33|2016002 2016-01-05 07 1x 30|");
    const YearScan scan = scanYear(layout, 3, page, 2016, 1, QString());
    ASSERT_EQ(scan.draws.size(), 1u);
    EXPECT_EQ(scan.draws[0].digits, (std::vector<int>{5, 12, 33}));
    EXPECT_EQ(scan.draws[0].date.day, 3);
    EXPECT_EQ(scan.unreadableIssue, QStringLiteral("2016002"));
}

// Row 2022022 and its date read "20220222022-01-22": the marker of 2022202
// inside it is no issue, on the pages of both chart games.
TEST(YearScan, MarkerInsideALongerRunOfDigitsIsNoIssue) {
    for (const GameProfile* game : {&tarvikProfile(), &brenokProfile()}) {
        SCOPED_TRACE(game->positions);
        const PageLayout& layout = game->procedures.online->layout;
        const std::vector<PageDraw> draws = yearDraws(2022, 1, 202, game->positions);
        const QString page =
            web::bodyText(drawPage(draws), QStringLiteral("text/html; charset=utf-8")).value();
        ASSERT_LT(page.indexOf(QStringLiteral("2022202")), page.indexOf(QStringLiteral("2022-01-23")));

        const YearScan scan = scanYear(layout, game->positions, page, 2022, 1, QString());
        EXPECT_TRUE(scan.unreadableIssue.isEmpty()) << scan.unreadableIssue.toStdString();
        ASSERT_EQ(scan.draws.size(), 202u);
        EXPECT_EQ(scan.draws.back().issue, QStringLiteral("2022202"));
        EXPECT_EQ(scan.draws.back().digits, draws.back().digits);
        EXPECT_EQ(scan.draws.back().date.month, 7);
        EXPECT_EQ(scan.draws.back().date.day, 21);

        // A page that lists 2022202 nowhere else has no draw 2022202.
        const QString early = web::bodyText(drawPage(yearDraws(2022, 1, 30, game->positions)),
                                            QStringLiteral("text/html; charset=utf-8"))
                                  .value();
        const YearScan none = scanYear(layout, game->positions, early, 2022, 202, QString());
        EXPECT_TRUE(none.draws.empty());
        EXPECT_TRUE(none.unreadableIssue.isEmpty());
    }
}

// A long text is read once, in stretches: the year's rows after any length
// of filler, a marker astride the end of a stretch (a MiB of text) included,
// read as they do alone, the gap too; a raised stop ends the scan stopped,
// with nothing found.
TEST(YearScan, RowsAfterFillerReadAsAloneAndAStopEndsTheScan) {
    const GameProfile& redmira = redmiraProfile();
    const PageLayout& layout = redmira.procedures.online->layout;
    std::vector<NumberRange> ranges;
    for (int i = 1; i <= redmira.positions; ++i)
        ranges.push_back(redmira.rangeOfPosition(i));
    std::vector<PageDraw> draws = ballYearDraws(2016, 1, 40, 30);
    draws.erase(draws.begin() + 29);
    const QString rows =
        web::bodyText(drawPage(draws, 2), QStringLiteral("text/html; charset=utf-8")).value();
    const auto scan = [&](const QString& text, const std::atomic<bool>* stop = nullptr) {
        return scanYear(layout, redmira.positions, text, 2016, 1, QString(), ranges, stop);
    };
    const YearScan alone = scan(rows);
    ASSERT_EQ(alone.draws.size(), 29u);
    ASSERT_EQ(alone.missingIssue, QStringLiteral("2016030"));

    const qsizetype firstMarker = rows.indexOf(QStringLiteral("2016001"));
    const qsizetype stretch = qsizetype(1) << 20;
    for (const qsizetype filler :
         {stretch - firstMarker - 7, stretch - firstMarker - 3, stretch - firstMarker,
          3 * stretch - firstMarker - 1, qsizetype(16) * stretch}) {
        SCOPED_TRACE(filler);
        const YearScan after = scan(digitFiller(filler) + rows);
        EXPECT_FALSE(after.stopped);
        EXPECT_EQ(after.missingIssue, alone.missingIssue);
        ASSERT_EQ(after.draws.size(), alone.draws.size());
        for (size_t i = 0; i < alone.draws.size(); ++i) {
            EXPECT_EQ(after.draws[i].issue, alone.draws[i].issue);
            EXPECT_EQ(after.draws[i].digits, alone.draws[i].digits);
        }
    }

    const std::atomic<bool> stop = true;
    const YearScan stopped = scan(digitFiller(qsizetype(16) * stretch) + rows, &stop);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_TRUE(stopped.draws.empty());
    EXPECT_TRUE(stopped.missingIssue.isEmpty());
    EXPECT_TRUE(stopped.unreadableIssue.isEmpty());
}

// The scan looks at its stop flag before each stretch of its text, not once
// before it starts: as many looks as stretches, one a MiB apart, and a stop
// raised at any look ends the scan there, stopped, with nothing found, though
// the year's rows lie after the stretches it read.
TEST(YearScan, ItLooksAtItsStopBeforeEachStretch) {
    const GameProfile& redmira = redmiraProfile();
    const PageLayout& layout = redmira.procedures.online->layout;
    const qsizetype stretch = qsizetype(1) << 20;
    const QString text =
        digitFiller(16 * stretch + 5) +
        web::bodyText(drawPage(ballYearDraws(2016, 1, 10, 30), 2), QStringLiteral("text/html; charset=utf-8"))
            .value();
    std::atomic<bool> stop = false;
    std::vector<qsizetype> looks;
    const auto scan = [&](const StopLook& look) {
        return scanYear(layout, redmira.positions, text, 2016, 1, QString(), {}, &stop, look);
    };
    const YearScan whole = scan([&](qsizetype read) { looks.push_back(read); });
    EXPECT_FALSE(whole.stopped);
    EXPECT_EQ(whole.draws.size(), 10u);
    std::vector<qsizetype> everyStretch;
    for (qsizetype read = 0; read < text.size(); read += stretch)
        everyStretch.push_back(read);
    EXPECT_EQ(looks, everyStretch);

    for (const size_t raisedAt : {size_t(1), size_t(2), everyStretch.size() - 1}) {
        SCOPED_TRACE(raisedAt);
        stop = false;
        looks.clear();
        const YearScan stopped = scan([&](qsizetype read) {
            looks.push_back(read);
            if (looks.size() == raisedAt + 1) stop = true;
        });
        EXPECT_TRUE(stopped.stopped);
        EXPECT_TRUE(stopped.draws.empty());
        EXPECT_EQ(looks.size(), raisedAt + 1) << "the scan read on after its stop was raised";
    }
}

TEST_F(OnlineUpdatePurgeTest, HistoryWithinTheKeptYearsStays) {
    seedOldHistory(2012);
    serveKeptYears();
    const UpdateOutcome outcome = update(6);
    EXPECT_FALSE(outcome.purged);
    EXPECT_EQ(outcome.addedCount, 1);
    EXPECT_EQ(outcome.removedCount, 0);
    EXPECT_EQ(listText(requestedYears()), listText(QStringList{QStringLiteral("2018")}));
    QStringList expected;
    for (int y = 2012; y <= 2017; ++y)
        expected += yearIssues(y, 1, 3);
    EXPECT_EQ(listText(addedOrder()), listText(expected + yearIssues(2018, 1, 46)));
}

// The seven-plus-special games: Redmira's chart pages read by the one scan,
// Oskeln's draw lists by its own reader, both on the one driver.
class TemaOnlineTest : public OnlineUpdateTest {
protected:
    void use(const GameProfile& p) {
        profile = &p;
        restart();
    }
    int top() const { return game().rangeOfPosition(1).high; }
    QString target(int year) const {
        return game().procedures.online->yearPath
                   ? QStringLiteral("/lottery/draw/list/510?d=%1-01-01").arg(year)
                   : oskelnTarget(year);
    }
    void serveDraws(int year, const std::vector<PageDraw>& draws) {
        server->serve(target(year), LoopbackServer::Response::page(game().procedures.online->yearPath
                                                                       ? drawListPage(draws)
                                                                       : drawPage(draws, 2)));
    }
    void serveBalls(int year, int first, int last) {
        serveDraws(year, ballYearDraws(year, first, last, top()));
    }
    void seedBalls(int year, int first, int last) {
        std::vector<TestDraw> typed;
        for (const PageDraw& d : ballYearDraws(year, first, last, top()))
            typed.push_back({d.digits, d.issue, d.date});
        ASSERT_TRUE(appendTestDraws(program->db(), game(), typed));
    }
    // Every column of every stored draw from `fromRow` on equals what the
    // typed entry derives from its numbers and date, chained from `prev`.
    void expectTypedColumns(int fromRow, std::vector<int> prev) {
        const History h = stored();
        std::vector<TestDraw> typed;
        for (int r = fromRow; r < h.count(); ++r) {
            std::vector<int> numbers;
            for (int b = 1; b <= 8; ++b)
                numbers.push_back(h.value(r, QStringLiteral("L%1A").arg(b)));
            // The date box holds no year: the entry reads this one.
            typed.push_back(
                {numbers, h.issues()[r],
                 QDate(2026, h.value(r, QStringLiteral("L1P")), h.value(r, QStringLiteral("L2P")))});
        }
        const std::vector<StoredDraw> expected = deriveDraws(game(), typed, prev);
        for (size_t i = 0; i < expected.size(); ++i)
            for (size_t c = 0; c < expected[i].values.size(); ++c)
                ASSERT_EQ(h.values(int(c))[size_t(fromRow) + i], expected[i].values[c])
                    << expected[i].issue.toStdString() << " " << h.columnNames()[qsizetype(c)].toStdString();
    }
    QStringList requested() { return server->requests(); }
};

TEST_F(TemaOnlineTest, RedmiraStoresTheDrawsOfItsChartPage) {
    use(redmiraProfile());
    seed({PageDraw{QStringLiteral("2015154"), QDate(2015, 12, 30), {1, 7, 13, 14, 20, 25, 28, 5}, {}, {}}});
    serveBalls(2015, 150, 154);
    std::vector<PageDraw> draws = ballYearDraws(2016, 1, 3, 30);
    draws[0].date = QDate(2016, 1, 4);
    draws[0].digits = {3, 7, 12, 13, 15, 22, 30, 5};
    serveDraws(2016, draws);
    const UpdateOutcome outcome = update(6, 2016);
    EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
    EXPECT_EQ(listText(addedOrder()), listText(QStringList{"2015154"} + yearIssues(2016, 1, 3)));
    const History h = stored();
    const std::vector<std::pair<const char*, int>> expected{
        {"L1A", 3},  {"L2A", 7},    {"L3A", 12}, {"L4A", 13}, {"L5A", 15},  {"L6A", 22},
        {"L7A", 30}, {"L8A", 5},    {"L1P", 1},  {"L2P", 4},  {"L5O", 154}, {"L6O", 1},
        {"L7O", 2},  {"L8O", 2016}, {"L1R", 1},  {"L2R", 2},  {"L3T", 2},   {"L4T", 3}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(h.value(1, QString::fromLatin1(name)), value) << name;
    expectTypedColumns(1, {1, 7, 13, 14, 20, 25, 28, 5});
}

TEST_F(TemaOnlineTest, RedmiraDrawNotYetMadeEndsItsYearAGapTheUpdate) {
    const struct {
        const char* name;
        int listed;      // serials 1..listed on the page
        int missing;     // serial left off the page, 0: none
        int blank;       // serial shown without numbers, 0: none
        QString numbers; // serial 3's numbers as the page writes them, empty: its own
        bool message;
    } cases[] = {
        {"field not a number", 4, 0, 0, QStringLiteral("03 07 3x 13 15 22 30 05"), true},
        {"number out of range", 4, 0, 0, QStringLiteral("03 07 31 13 15 22 30 05"), true},
        {"not drawn yet, listed last", 3, 0, 3, QString(), false},
        {"not drawn, a later one is", 4, 0, 3, QString(), true},
        {"left off, a later one listed", 4, 3, 0, QString(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        use(redmiraProfile());
        std::vector<PageDraw> draws;
        for (PageDraw& d : ballYearDraws(2016, 1, c.listed, 30)) {
            const int serial = d.issue.right(3).toInt();
            if (serial == c.missing) continue;
            if (serial == c.blank) d.digits.clear();
            if (serial == 3 && !c.numbers.isEmpty()) d.digitText = c.numbers;
            draws.push_back(d);
        }
        serveBalls(2015, 1, 2);
        serveDraws(2016, draws);
        const UpdateOutcome outcome = update(1, 2016);
        EXPECT_EQ(listText(addedOrder()), listText(yearIssues(2015, 1, 2) + yearIssues(2016, 1, 2)));
        EXPECT_EQ(outcome.message.isEmpty(), !c.message) << outcome.message.toStdString();
        EXPECT_EQ(outcome.message.contains(QStringLiteral("2016003")), c.message)
            << outcome.message.toStdString();
    }
}

TEST_F(TemaOnlineTest, OskelnAsksEachYearFromWhereItsHistoryEnds) {
    const struct {
        const char* name;
        int seedYear, seedLast; // newest stored serial, 0: empty history
        QStringList years;      // pages asked for
        QStringList added;
    } cases[] = {
        {"empty history",
         0,
         0,
         {"2014", "2015", "2016", "2017"},
         yearIssues(2014, 1, 2) + yearIssues(2015, 1, 2) + yearIssues(2016, 1, 2) + yearIssues(2017, 1, 2)},
        {"newest 2017050", 2017, 50, {"2017"}, yearIssues(2017, 1, 53)},
        {"newest 2016153", 2016, 153, {"2016", "2017"}, yearIssues(2016, 1, 154) + yearIssues(2017, 1, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        use(oskelnProfile());
        if (c.seedYear) seedBalls(c.seedYear, 1, c.seedLast);
        for (int y = 2014; y <= 2016; ++y)
            serveBalls(y, 1, y == 2016 && c.seedYear ? 154 : 2);
        serveBalls(2017, 1, c.seedYear == 2017 ? 53 : 2);
        const UpdateOutcome outcome = update(3, 2017);
        EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
        QStringList targets;
        for (const QString& y : c.years)
            targets << target(y.toInt());
        EXPECT_EQ(listText(requested()), listText(targets));
        EXPECT_EQ(listText(addedOrder()), listText(c.added));
    }
    expectTypedColumns(153, ballsOf(QStringLiteral("2016153"), 31));
}

TEST_F(TemaOnlineTest, OskelnReadsTheLastLineOfASerialAndStopsAtAGap) {
    use(oskelnProfile());
    seedBalls(2015, 154, 154);
    std::vector<PageDraw> draws = ballYearDraws(2016, 1, 5, 31);
    draws.erase(draws.begin() + 2); // serial 3
    draws.push_back(draws[1]);
    draws.back().digits = {31, 30, 29, 28, 27, 26, 25, 24};
    serveBalls(2015, 153, 154);
    serveDraws(2016, draws);
    serveBalls(2017, 1, 2);
    const UpdateOutcome outcome = update(3, 2017);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("2016003"))) << outcome.message.toStdString();
    EXPECT_EQ(listText(requested()), listText(QStringList{target(2015), target(2016)}));
    EXPECT_EQ(listText(addedOrder()), listText(QStringList{"2015154"} + yearIssues(2016, 1, 2)));
    EXPECT_EQ(stored().value(2, QStringLiteral("L1A")), 31);
    EXPECT_EQ(stored().value(2, QStringLiteral("L8A")), 24);
}

// Neither a page without its table, asked for three times, nor a silent
// server over a history due for its purge costs a stored draw.
TEST_F(TemaOnlineTest, OskelnWithoutItsTableChangesNothing) {
    const struct {
        const char* name;
        int oldestYear;
        int pageYear;
        LoopbackServer::Response page;
        int requests;
    } cases[] = {
        {"no table body", 2016, 2017,
         LoopbackServer::Response::page("<html><body><p>2017-01-04 001</p></body></html>"), 3},
        {"silent server", 2013, 2014, LoopbackServer::Response::none(), 1},
        {"table not read in time", 2016, 2017,
         LoopbackServer::Response::page(
             "<html><body>" + QByteArray("<div>").repeated(100000) +
             "<table><tbody><tr><td>2017-01-04</td></tr></tbody></table></body></html>"),
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        use(oskelnProfile());
        seedBalls(c.oldestYear, 1, 2);
        seedBalls(2017, 1, 2);
        serveBalls(2016, 1, 2);
        server->serve(target(c.pageYear), c.page);
        pageLimit = 1000ms;
        const QStringList before = dump();
        const UpdateOutcome outcome = update(3, 2017);
        EXPECT_EQ(requested().size(), c.requests);
        EXPECT_EQ(requested().back(), target(c.pageYear));
        EXPECT_TRUE(outcome.message.contains(QString::number(c.pageYear))) << outcome.message.toStdString();
        EXPECT_EQ(listText(dump()), listText(before));
    }
}

// Oskeln's reader says so too when its list holds no draw of the year.
TEST_F(TemaOnlineTest, OskelnListWithoutADrawOfItsYearBlamesTheAddress) {
    use(oskelnProfile());
    seedBalls(2017, 1, 2);
    serveDraws(2017, {});
    const UpdateOutcome outcome = update(1, 2017);
    EXPECT_EQ(outcome.message.toStdString(), "2017 年的开奖页面中没有这一年的开奖号码。没有读到新的开奖号码。");
    EXPECT_TRUE(readOskelnYear(game(), {}, 2017, 1).noDrawOfYear);
}

TEST(OskelnRecordLines, ShortTextsAndTheirTailAreNotRead) {
    const QString line33 = QString(31, QLatin1Char('x')) + QStringLiteral("\r\n");
    const struct {
        const char* name;
        QStringList texts;
        QStringList lines;
    } cases[] = {
        {"33 characters read", {line33}, {QString(31, QLatin1Char('x'))}},
        {"32 characters passed over", {line33.mid(1)}, {}},
        {"blanks trimmed, line feed kept",
         {QStringLiteral(" a-1 \r\n") + line33},
         {QStringLiteral("a-1"), QStringLiteral("\n") + QString(31, QLatin1Char('x'))}},
        {"a short tail is not read", {line33 + QStringLiteral("b-2\r\n")}, {QString(31, QLatin1Char('x'))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(oskelnRecordLines(c.texts), c.lines);
    }
}

// Varnel on the same driver: its own pages, two digits a ball, each ball in
// its zone's range, its year taken from the issue.
template <class Base> class OnVarnel : public Base {
protected:
    void SetUp() override {
        this->profile = &varnelProfile();
        this->dateColumns = {QStringLiteral("L5U"), QStringLiteral("L6U"), QStringLiteral("L7U")};
        Base::SetUp();
    }
};
using VarnelUpdateTest = OnVarnel<OnlineUpdateTest>;
using VarnelPurgeTest = OnVarnel<OnlineUpdatePurgeTest>;

// An empty history, this year 2018, two years kept: the 2016 page as each
// case spoils it, the 2017 and 2018 pages listing nothing.
TEST_F(VarnelUpdateTest, ScanOfAYearPage) {
    const QStringList allYears{QStringLiteral("2016"), QStringLiteral("2017"), QStringLiteral("2018")};
    const struct {
        const char* name;
        std::function<void(std::vector<PageDraw>&)> spoil;
        int lastStored;
        QString message; // what the message says of an issue; empty: no message
    } cases[] = {
        {"serials 1 to 40", [](auto&) {}, 40, {}},
        // A gap is named as missing, not as unreadable.
        {"serial 12 missing", [](auto& d) { d.erase(d.begin() + 11); }, 11, QStringLiteral("缺少第 2016012 期")},
        {"serial 12 without numbers", [](auto& d) { d[11].digits.clear(); }, 11,
         QStringLiteral("缺少第 2016012 期")},
        {"serial 41 without numbers",
         [](auto& d) {
             d.push_back({QStringLiteral("2016041"), QDate(2016, 2, 10), {}, {}, {}});
         },
         40,
         {}},
        {"front 36", [](auto& d) { d[4].digitText = QStringLiteral("03 36 19 26 33 04 11"); }, 4,
         QStringLiteral("2016005")},
        {"front 00", [](auto& d) { d[4].digitText = QStringLiteral("00 07 19 26 33 04 11"); }, 4,
         QStringLiteral("2016005")},
        {"back 13", [](auto& d) { d[4].digitText = QStringLiteral("03 07 19 26 33 04 13"); }, 4,
         QStringLiteral("2016005")},
        {"field not a number", [](auto& d) { d[4].digitText = QStringLiteral("03 07 1x 26 33 04 11"); }, 4,
         QStringLiteral("2016005")},
        {"date 2016-02-30", [](auto& d) { d[4].dateText = QStringLiteral("2016-02-30"); }, 4,
         QStringLiteral("2016005")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        std::vector<PageDraw> draws = yearDraws(2016, 1, 40, game());
        c.spoil(draws);
        servePage(2016, draws);
        servePage(2017, {});
        servePage(2018, {});
        const UpdateOutcome outcome = update(2);
        EXPECT_EQ(listText(addedOrder()), listText(yearIssues(2016, 1, c.lastStored)));
        if (c.message.isEmpty()) {
            EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
            EXPECT_EQ(listText(server->requests()),
                      listText({varnelTarget(2016), varnelTarget(2017), varnelTarget(2018)}));
        } else {
            EXPECT_TRUE(outcome.message.contains(c.message)) << outcome.message.toStdString();
            EXPECT_EQ(listText(requestedYears()), listText({allYears.front()}));
        }
        expectDerivedFrom(std::vector<int>(7, 0));
    }
    // The first draw of an empty history repeats nothing of a previous one.
    const History h = stored();
    for (const char* name : {"L2P", "L3P", "L6R", "L7R"})
        EXPECT_EQ(h.value(0, QString::fromLatin1(name)), 0) << name;
}

// A row still to come ends its year quietly, whatever text follows it.
TEST(YearScan, DrawStillToComeEndsItsYearQuietly) {
    const GameProfile& varnel = varnelProfile();
    std::vector<NumberRange> ranges;
    for (int i = 1; i <= varnel.positions; ++i)
        ranges.push_back(varnel.rangeOfPosition(i));
    const QString drawn = QStringLiteral("20160012016-01-02星期六03 07 19 26 33 04 11\n");
    const QString toCome = QStringLiteral("20160022016-01-05星期二");
    for (const QString& after : {QString(), QStringLiteral("\n共 2 期"), QStringLiteral("\n2016003")}) {
        SCOPED_TRACE(after.toStdString());
        const YearScan scan =
            scanYear(varnel.procedures.online->layout, varnel.positions, drawn + toCome + after, 2016, 1,
                     QString(), ranges);
        ASSERT_EQ(scan.draws.size(), 1u);
        EXPECT_EQ(scan.draws[0].digits, (std::vector<int>{3, 7, 19, 26, 33, 4, 11}));
        EXPECT_TRUE(scan.unreadableIssue.isEmpty()) << scan.unreadableIssue.toStdString();
    }
}

// Serial 1 of 2016 fetched after the stored 2015154 gets every column the
// typed entry gives the same draw; the serial slots wrap at 154.
TEST_F(VarnelUpdateTest, FetchedDrawHasTheTypedColumns) {
    const std::vector<int> prev{7, 12, 19, 25, 33, 4, 9};
    const std::vector<int> first{3, 7, 19, 26, 33, 4, 11};
    seed({{QStringLiteral("2015154"), QDate(2015, 12, 30), prev, {}, {}}});
    std::vector<PageDraw> draws = yearDraws(2016, 1, 154, game());
    draws[0].digits = first;
    draws[0].date = QDate(2016, 4, 30);
    servePage(2015, yearDraws(2015, 1, 154, game()));
    servePage(2016, draws);
    ASSERT_TRUE(web::bodyText(drawPage(draws, 2), QStringLiteral("text/html"))
                    .value()
                    .contains(QStringLiteral("20160012016-04-30星期六03 07 19 26 33 04 11")));
    const UpdateOutcome outcome = update(2, 2016);
    EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
    ASSERT_EQ(outcome.storedCount, 154);

    const History h = stored();
    const std::vector<StoredDraw> typed =
        deriveDraws(game(), {TestDraw{first, QStringLiteral("2016001"), QDate(2016, 4, 30)}}, prev);
    EXPECT_EQ(h.issues()[1], QStringLiteral("2016001"));
    for (int c = 0; c < h.columnNames().size(); ++c)
        EXPECT_EQ(h.values(c)[1], typed[0].values[size_t(c)]) << h.columnNames()[c].toStdString();
    const std::pair<const char*, int> expected[] = {
        {"L2M", 73}, {"L6P", 103}, {"L5R", 40},  {"L1N", 16}, {"L5U", 2016},
        {"L6U", 4},  {"L7U", 30},  {"L5M", 154}, {"L6M", 1},  {"L7M", 2},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(h.value(1, QString::fromLatin1(name)), value) << name;
    const struct {
        const char* name;
        int slot;
    } last[] = {{"L5M", 153}, {"L6M", 154}, {"L7M", 1}};
    for (const auto& e : last)
        EXPECT_EQ(h.value(154, QString::fromLatin1(e.name)), e.slot) << e.name;
}

TEST_F(VarnelUpdateTest, FetchStartsAfterTheNewestStoredDraw) {
    const struct {
        const char* name;
        std::function<void()> seedAndServe;
        int currentYear, updateYears;
        QStringList added;
    } cases[] = {
        {"newest 2018045",
         [this] {
             seedYear(2018, 1, 45);
             serveYear(2018, 1, 50);
         },
         2018, 2, yearIssues(2018, 46, 50)},
        {"newest 2016150",
         [this] {
             seedYear(2016, 1, 150);
             serveYear(2016, 1, 154);
             serveYear(2017, 1, 5);
             serveYear(2018, 1, 3);
         },
         2018, 2, yearIssues(2016, 151, 154) + yearIssues(2017, 1, 5) + yearIssues(2018, 1, 3)},
        {"newest after this year",
         [this] {
             seedYear(2019, 1, 1);
             serveYear(2019, 1, 5);
         },
         2018,
         2,
         {}},
        // 2016 - 2006 is not above 10: nothing is purged, and no page before
        // the game's first year is asked for.
        {"newest 2006154, before the first year",
         [this] {
             seedYear(2006, 1, 154);
             serveYear(2007, 1, 2);
             for (int y = 2008; y <= 2016; ++y)
                 servePage(y, {});
         },
         2016, 10, yearIssues(2007, 1, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        c.seedAndServe();
        const QStringList before = addedOrder();
        const UpdateOutcome outcome = update(c.updateYears, c.currentYear);
        EXPECT_FALSE(outcome.purged);
        EXPECT_EQ(listText(addedOrder()), listText(before + c.added));
        expectDerivedFrom(std::vector<int>(7, 0));
        if (c.added.isEmpty()) {
            EXPECT_EQ(outcome.message.toStdString(), "没有读到新的开奖号码。");
            EXPECT_TRUE(server->requests().isEmpty());
            continue;
        }
        EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
        QStringList years;
        for (int y = c.added.front().left(4).toInt(); y <= c.currentYear; ++y)
            years << QString::number(y);
        EXPECT_EQ(listText(requestedYears()), listText(years));
    }
    // (The last case.) Serial 1 of 2007 keeps its four-digit year in the
    // issue, two in 年份简.
    const History h = stored();
    EXPECT_EQ(h.issues()[154], QStringLiteral("2007001"));
    EXPECT_EQ(h.value(154, QStringLiteral("L1N")), 7);
}

TEST_F(VarnelPurgeTest, OldHistoryGoesOnlyWhenTheKeptYearsCame) {
    seedOldHistory();
    serveKeptYears();
    const UpdateOutcome outcome = update(6);
    EXPECT_TRUE(outcome.purged) << outcome.message.toStdString();
    QStringList expected;
    for (int y = 2012; y <= 2017; ++y)
        expected += yearIssues(y, 1, 4);
    EXPECT_EQ(listText(addedOrder()), listText(expected + yearIssues(2018, 1, 46)));
    expectDerivedFrom(std::vector<int>(7, 0));

    restart();
    seedOldHistory();
    for (int y = 2012; y <= 2018; ++y)
        server->serve(varnelTarget(y), LoopbackServer::Response::none());
    pageLimit = 1000ms;
    const QStringList before = dump();
    const UpdateOutcome silent = update(6);
    EXPECT_FALSE(silent.purged);
    EXPECT_TRUE(silent.message.contains(QStringLiteral("2012"))) << silent.message.toStdString();
    EXPECT_EQ(listText(dump()), listText(before));
}

} // namespace
