// The online history update against year pages served on the loopback
// interface: which years are requested and from which serial, what is stored
// with which columns, where a failure stops it, and the purge of an old
// history, which never costs a draw when the fetch falls short.
#include "games/registry.h"
#include "history/History.h"
#include "history/derive.h"
#include "history/onlineUpdate.h"
#include "platform/PageLoader.h"
#include "platform/database.h"
#include "support/LoopbackServer.h"
#include "support/TempProgram.h"
#include "support/drawPage.h"
#include "support/onlineUpdateRun.h"
#include "support/testHistory.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Lists compared as text, so that a failure reads.
std::string text(const QStringList& list) {
    return list.join(QLatin1Char(' ')).toStdString();
}

// The current year is passed in, not read from the clock, so the years the tests expect stay the
// same whenever they run.
constexpr int kYear = 2018;

// The target must match the request character for character, query included. For 2016 the span
// runs from 2016001 to 2016365, the whole year, whichever draws are already stored.
QString tarvikTarget(int year) {
    const QString y = QString::number(year);
    return QStringLiteral("/kaijiang/qxc?lotId=110022&chartType=zhfb&spanType=3&span=") + y +
           QStringLiteral("001_") + y + QStringLiteral("365");
}

// Both ends are included and the serial is padded to three digits: issues(2018, 1, 2) gives
// 2018001 and 2018002. A `first` above `last` gives an empty list.
QStringList issues(int year, int first, int last) {
    QStringList list;
    for (int n = first; n <= last; ++n)
        list << QStringLiteral("%1%2").arg(year).arg(n, 3, 10, QLatin1Char('0'));
    return list;
}

// Each test gets a temporary program with its own database and a loopback server. A test seeds the
// database, registers the pages, runs the update and then compares what was stored with what was
// requested. Pages have to be registered before update() is called.
class OnlineUpdateTest : public ::testing::Test {
protected:
    void SetUp() override { restart(); }

    // A fresh program folder and server, for each case of a table.
    void restart() {
        // The old server is gone before the new one is made. Both the stored draws and the log of
        // requests start empty, so one case of a table cannot colour the next.
        server.reset();
        program = std::make_unique<TempProgram>(game());
        server = std::make_unique<LoopbackServer>();
        // A failed ASSERT leaves just this function, and it compiles only in functions returning
        // void, which is why the helpers that use it return nothing.
        ASSERT_TRUE(program->ok());
        ASSERT_TRUE(server->ok());
    }

    const GameProfile& game() const { return *profile; }

    // Stores draws as the typed entry would, chained in issue order.
    void seed(const std::vector<PageDraw>& draws) {
        // Draws go in as given, so the order of the calls decides the order of the rows that
        // dump() and addedOrder() read back.
        std::vector<TestDraw> typed;
        for (const PageDraw& d : draws)
            typed.push_back({d.digits, d.issue, d.date});
        ASSERT_TRUE(appendTestDraws(program->db(), game(), typed));
    }
    // Stored draws and served pages come from the same generator, so a test sets them apart by the
    // range of serials alone.
    void seedYear(int year, int first, int last) { seed(yearDraws(year, first, last, game().positions)); }

    void servePage(int year, const std::vector<PageDraw>& draws) {
        server->serve(tarvikTarget(year), LoopbackServer::Response::page(drawPage(draws)));
    }
    void serveYear(int year, int first, int last) {
        servePage(year, yearDraws(year, first, last, game().positions));
    }

    // `updateYears` counts the years before the current one, which is kept as well: 2 in 2018
    // keeps 2016, 2017 and 2018, three pages for an empty history.
    UpdateOutcome update(int updateYears, int currentYear = kYear) {
        return runOnlineUpdate(program->db(), game(), updateYears, currentYear, server->address());
    }

    // Reads the history back from the database, so the checks see what was written and not what
    // the update reports. A read error fails the test but does not stop it.
    History stored() {
        QString error;
        History h = History::load(program->db(), game(), &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return h;
    }
    // Every column of every stored draw, in the order the draws were added.
    QStringList dump() {
        QStringList rows;
        // No column is named, so a column added to the table is compared too. Sorting by rowid
        // makes a changed order show as well as a changed value.
        db::Statement s = program->db().prepare(QStringLiteral("SELECT * FROM Lishi ORDER BY rowid"));
        while (s.step()) {
            QStringList row;
            for (int c = 0; c < s.columnCount(); ++c)
                row << s.text(c);
            rows << row.join(QLatin1Char(','));
        }
        return rows;
    }
    // Sorted by rowid and not by issue, so draws stored in the wrong order fail the comparison
    // even when none is missing.
    QStringList addedOrder() {
        QStringList list;
        db::Statement s = program->db().prepare(QStringLiteral("SELECT strQQH FROM Lishi ORDER BY rowid"));
        while (s.step())
            list << s.text(0);
        return list;
    }
    QStringList requestedYears() {
        QStringList years;
        // A target ends in the last issue of its span: from "2016001_2016365" the last seven
        // characters are "2016365", and the first four of those are the year.
        for (const QString& target : server->requests())
            years << target.right(7).left(4);
        return years;
    }
    // Every stored column equals the typed entry's derivation of the stored
    // draws in issue order, chained from `prev`: the fetched draws took their
    // previous draw, dates and serial columns as a typed draw would.
    void expectDerivedFrom(std::vector<int> prev) {
        // The expected numbers come from digitsOf(), worked out from the issue alone, so a number
        // misread from the page does not match. An empty history passes without a comparison, so
        // callers also check which issues were stored.
        const History h = stored();
        // These three stored columns supply the date for the derivation, so the check shows that
        // the other columns agree with the stored date, not that the date matches the page.
        const int nf = h.column(QStringLiteral("NF")), yf = h.column(QStringLiteral("YF")),
                  rq = h.column(QStringLiteral("RQ"));
        for (int r = 0; r < h.count(); ++r) {
            const QString issue = h.issues()[r];
            const std::vector<int> expected = computeDrawColumns(
                game(), digitsOf(issue, game().positions), prev, issue,
                DrawDate{h.values(nf)[size_t(r)], h.values(yf)[size_t(r)], h.values(rq)[size_t(r)]});
            // The derived values are matched to the history's columns by position, so both must
            // list the columns in the same order.
            for (size_t c = 0; c < expected.size(); ++c)
                ASSERT_EQ(h.values(int(c))[size_t(r)], expected[c])
                    << issue.toStdString() << " " << h.columnNames()[qsizetype(c)].toStdString();
        }
    }

    // Set before SetUp() runs, because restart() builds the program from it. A test that changes
    // the game has to call restart() again, or the database stays that of the former game.
    const GameProfile* profile = &tarvikProfile();
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<TempProgram> program;
};

TEST_F(OnlineUpdateTest, EmptyHistoryFetchesTheKeptYearsInOrder) {
    serveYear(2016, 1, 4);
    serveYear(2017, 1, 3);
    serveYear(2018, 1, 2);
    const UpdateOutcome outcome = update(2);
    EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
    // Four draws of 2016, three of 2017 and two of 2018.
    EXPECT_EQ(outcome.storedCount, 9);
    EXPECT_FALSE(outcome.purged);
    EXPECT_EQ(text(server->requests()),
              text((QStringList{tarvikTarget(2016), tarvikTarget(2017), tarvikTarget(2018)})));
    // Spelled out here so that the check of the span does not rest on tarvikTarget() alone.
    EXPECT_TRUE(server->requests().front().endsWith(QStringLiteral("span=2016001_2016365")));
    EXPECT_EQ(text(addedOrder()), text(issues(2016, 1, 4) + issues(2017, 1, 3) + issues(2018, 1, 2)));
    // With nothing stored, the first draw is derived as if seven zeros, one for each position, had
    // been drawn before it.
    expectDerivedFrom(std::vector<int>(7, 0));
}

// A kept span reaching back before the game's first draws starts at its
// first year: the pages of earlier years do not exist, and the first page
// that does not come would end the update before any draw is read.
TEST_F(OnlineUpdateTest, EmptyHistoryStartsNoEarlierThanTheFirstYear) {
    const OnlineSource& source = *game().procedures.online;
    // With a first year of 2004, the first value (14) lands exactly on it, the second (15) would
    // give 2003 and 30 would give 1988. INT_MAX gives a negative year that still fits in an int.
    for (const int updateYears : {kYear - source.firstYear, kYear - source.firstYear + 1, 30, INT_MAX}) {
        SCOPED_TRACE(updateYears);
        QString error;
        // No page is served here: the start year is settled from the database, the source and the
        // two year numbers before anything is fetched.
        const std::optional<UpdatePlan> plan =
            planUpdate(program->db(), game(), source, updateYears, kYear, &error);
        ASSERT_TRUE(plan) << error.toStdString();
        EXPECT_EQ(plan->startYear, source.firstYear);
    }
}

TEST_F(OnlineUpdateTest, FetchStartsAfterTheNewestStoredDraw) {
    // The first case stays within one page. The second finishes 2016 from 151 and then takes the
    // later years from 001. In the third the stored year lies before the source's first year, so
    // the fetch starts in 2004 although the newest draw is of 2003.
    const struct {
        const char* name;
        int year, last; // the stored draws: year 001 to last
        int currentYear;
        QStringList years;
        QStringList added;
    } cases[] = {
        {"newest in this year", 2018, 45, 2018, {QStringLiteral("2018")}, issues(2018, 46, 50)},
        {"newest in an earlier year",
         2016,
         150,
         2018,
         {QStringLiteral("2016"), QStringLiteral("2017"), QStringLiteral("2018")},
         issues(2016, 151, 160) + issues(2017, 1, 5) + issues(2018, 1, 50)},
        {"newest before the first year",
         2003,
         20,
         2005,
         {QStringLiteral("2004"), QStringLiteral("2005")},
         issues(2004, 1, 5) + issues(2005, 1, 50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        seedYear(c.year, 1, c.last);
        // Each page lists its year from 001, stored draws included.
        serveYear(c.year, 1, c.year == c.currentYear ? 50 : 160);
        // Does nothing when the newest draw is of the current year. In the second case it serves
        // five draws for 2017 and fifty for 2018.
        for (int y = c.year + 1; y <= c.currentYear; ++y)
            serveYear(y, 1, y == c.currentYear ? 50 : 5);
        // Three years back from 2018 is 2015 and from 2005 is 2002, so the stored draws all lie
        // within the kept years and no purge comes into play.
        const UpdateOutcome outcome = update(3, c.currentYear);
        EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
        EXPECT_EQ(text(requestedYears()), text(c.years));
        EXPECT_EQ(text(addedOrder()), text(issues(c.year, 1, c.last) + c.added));
        // Stored and fetched draws are checked as one chain, which covers the join where the first
        // fetched draw follows the last stored one.
        expectDerivedFrom(std::vector<int>(7, 0));
    }
}

TEST_F(OnlineUpdateTest, SerialColumnsRestartAfterTheYearsLastDraw) {
    // Only 2018357 is stored, though the page starts at 350. The draws 350 to 356 are not filled
    // in, because the fetch takes only what comes after the newest stored draw.
    seedYear(2018, 357, 357);
    serveYear(2018, 350, 359);
    EXPECT_TRUE(update(3).message.isEmpty());
    const History h = stored();
    ASSERT_EQ(text(h.issues()), text(QStringList{QStringLiteral("2018357"), QStringLiteral("2018358"),
                                                 QStringLiteral("2018359")}));
    // Row 0 is the seeded draw. QH and QHW already restart at 1 on 2018358, while SQH and SQHW
    // still hold 358 and 16 there and restart at 1 on 2018359, one draw later.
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
        // Each case spoils one of the two texts and leaves the other empty. The third case has a
        // day that February lacks, and in the last the month is a zero followed by a lowercase
        // letter L.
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
        // Index 3 is issue 2016004, so three good draws stand before the spoiled one and six after
        // it.
        draws[3].digitText = c.digitText;
        draws[3].dateText = c.dateText;
        servePage(2016, draws);
        serveYear(2017, 1, 3);
        serveYear(2018, 1, 3);
        const UpdateOutcome outcome = update(2);
        // The draws before the unreadable one stay stored. Storing 2016005 and later would leave a
        // lasting gap, because the next fetch starts after the newest stored draw and would pass
        // over 2016004.
        EXPECT_EQ(text(addedOrder()), text(issues(2016, 1, 3)));
        EXPECT_EQ(text(requestedYears()), text(QStringList{QStringLiteral("2016")}));
        EXPECT_TRUE(outcome.message.contains(QStringLiteral("2016004"))) << outcome.message.toStdString();
    }
}

TEST_F(OnlineUpdateTest, PageNotFetchedEndsTheUpdate) {
    const struct {
        const char* name;
        // One page is answered with an error status and a body, the other gets no answer at all.
        // Both must end the update in the same way.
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
        // The middle year fails, so the test shows both that 2016 is kept and that 2018, whose
        // page is ready, is not asked for.
        server->serve(tarvikTarget(2017), c.page);
        serveYear(2018, 1, 3);
        const UpdateOutcome outcome = update(2);
        EXPECT_EQ(text(addedOrder()), text(issues(2016, 1, 3)));
        EXPECT_EQ(text(requestedYears()),
                  text((QStringList{QStringLiteral("2016"), QStringLiteral("2017")})));
        EXPECT_TRUE(outcome.message.contains(QStringLiteral("2017"))) << outcome.message.toStdString();
    }
}

TEST_F(OnlineUpdateTest, PageListingNothingNewEndsItsYearOnly) {
    // This page arrives and lists no draws, which is different from a page that does not come: the
    // update goes on to 2017 and reports nothing, since other years brought draws.
    servePage(2016, {});
    serveYear(2017, 1, 3);
    serveYear(2018, 1, 3);
    const UpdateOutcome outcome = update(2);
    EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
    EXPECT_EQ(text(requestedYears()),
              text((QStringList{QStringLiteral("2016"), QStringLiteral("2017"), QStringLiteral("2018")})));
    EXPECT_EQ(text(addedOrder()), text(issues(2017, 1, 3) + issues(2018, 1, 3)));

    // Here the page lists only draws that are already stored. With nothing new from any year the
    // update says so, and the table stays as it was.
    restart();
    seedYear(2018, 1, 45);
    serveYear(2018, 1, 45);
    const QStringList before = dump();
    EXPECT_EQ(update(2).message.toStdString(), "没有读到新的开奖号码。");
    EXPECT_EQ(text(dump()), text(before));
}

TEST_F(OnlineUpdateTest, BrenokReadsFiveNumbersFromItsOwnPages) {
    // SetUp() has already built a program for the other game, so the new profile takes effect only
    // through restart().
    profile = &brenokProfile();
    restart();
    // The pages are registered under this game's own path and lotId alone, so a request built from
    // the other game's source would find none of them.
    for (int y = 2016; y <= 2018; ++y)
        server->serve(QStringLiteral("/kaijiang/p5?lotId=110035&chartType=zhfb&spanType=3&span=") +
                          QString::number(y) + QStringLiteral("001_") + QString::number(y) +
                          QStringLiteral("365"),
                      LoopbackServer::Response::page(drawPage(yearDraws(y, 1, 2, 5))));
    EXPECT_TRUE(update(2).message.isEmpty());
    EXPECT_EQ(text(addedOrder()), text(issues(2016, 1, 2) + issues(2017, 1, 2) + issues(2018, 1, 2)));
    expectDerivedFrom(std::vector<int>(5, 0));
}

// Adds a history that reaches back before the kept years. With six years to keep in 2018 the kept
// span starts in 2012, so the draws of 2011 are what calls for a purge.
class OnlineUpdatePurgeTest : public OnlineUpdateTest {
protected:
    // A history from 2011 to 2018045.
    void seedOldHistory(int firstYear = 2011) {
        // From 2011 this stores three draws for each of seven years and then 45 of 2018, 66 in
        // all.
        for (int y = firstYear; y <= 2017; ++y)
            seedYear(y, 1, 3);
        seedYear(2018, 1, 45);
    }
    // Each page lists one draw more than seedOldHistory() stores for its year, 4 against 3 and 46
    // against 45, so a full replacement is told apart from the old rows.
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
        expected += issues(y, 1, 4);
    expected += issues(2018, 1, 46);
    EXPECT_EQ(text(addedOrder()), text(expected));
    // A purge fetches the kept span again from its first year. Without one the fetch would start
    // in 2018, the year of the newest stored draw.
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
    QString error;
    const std::optional<UpdatePlan> plan =
        planUpdate(program->db(), game(), *game().procedures.online, 6, kYear, &error);
    ASSERT_TRUE(plan) << error.toStdString();
    EXPECT_TRUE(plan->purge);
    // Only the three draws of 2011 are certain to go at this point. That 2017200 is on no page
    // shows only after the fetch, so the plan counts 3 and the outcome 4.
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

TEST_F(OnlineUpdatePurgeTest, FetchFallingShortKeepsEveryDraw) {
    const struct {
        const char* name;
        // Runs after the good pages are registered and puts another answer in place of one or more
        // of them. It captures `this`, so it reaches the server that restart() has just made.
        std::function<void()> serve;
    } cases[] = {
        {"silent server",
         [this] {
             for (int y = 2012; y <= 2018; ++y)
                 server->serve(tarvikTarget(y), LoopbackServer::Response::none());
         }},
        {"silent 2013 page", [this] { server->serve(tarvikTarget(2013), LoopbackServer::Response::none()); }},
        {"page of another layout",
         [this] {
             // The year in the fixture is changed to 2014 so that the page names issues of the
             // year asked for, and its layout is what makes it fail.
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
        // Has to follow serveKeptYears(), which would otherwise put the good pages back. In the
        // last case every page arrives and can be read, but the 2018 page ends at 044, and
        // replacing the history would lose the stored 2018045.
        c.serve();
        const QStringList before = dump();
        const UpdateOutcome outcome = update(6);
        EXPECT_FALSE(outcome.purged);
        EXPECT_FALSE(outcome.message.isEmpty());
        EXPECT_TRUE(outcome.message.contains(QStringLiteral("历史记录没有改动")))
            << outcome.message.toStdString();
        EXPECT_EQ(outcome.addedCount + outcome.removedCount, 0);
        EXPECT_EQ(text(dump()), text(before));
    }
}

// A layout of two characters a number, three apart, with the date after the
// marker: what the ball games' pages will need of the one scan.
TEST(YearScan, ReadsNumbersOfTheirLayoutsWidth) {
    PageLayout layout;
    // Offsets count from the first character of the issue. In "2016001 2016-01-03 05 12 33" the
    // year is at 8, the month at 13, the day at 16, and the numbers are at 19, 22 and 25.
    layout.yearAt = 8;
    layout.monthAt = 13;
    layout.dayAt = 16;
    layout.firstNumberAt = 19;
    layout.numberStep = 3;
    layout.numberChars = 2;
    const QString page = QStringLiteral("2016001 2016-01-03 05 12 33|2016002 2016-01-05 07 1x 30|");
    // The first draw reads in full. The second has "1x" at offset 22, so the scan stops there and
    // names the issue while keeping the draw before it.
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
        const QString page = web::bodyText(drawPage(draws), QStringLiteral("text/html; charset=utf-8"));
        // Makes sure the page holds the trap: the false marker starts at the fourth digit of row
        // 2022022, ahead of the real row 2022202.
        ASSERT_LT(page.indexOf(QStringLiteral("2022202")), page.indexOf(QStringLiteral("2022-01-23")));

        const YearScan scan = scanYear(layout, game->positions, page, 2022, 1, QString());
        EXPECT_TRUE(scan.unreadableIssue.isEmpty()) << scan.unreadableIssue.toStdString();
        ASSERT_EQ(scan.draws.size(), 202u);
        EXPECT_EQ(scan.draws.back().issue, QStringLiteral("2022202"));
        EXPECT_EQ(scan.draws.back().digits, draws.back().digits);
        // Draws are dated one a day from 1 January, and day 202 of 2022 is 21 July.
        EXPECT_EQ(scan.draws.back().date.month, 7);
        EXPECT_EQ(scan.draws.back().date.day, 21);

        // A page that lists 2022202 nowhere else has no draw 2022202.
        const QString early = web::bodyText(drawPage(yearDraws(2022, 1, 30, game->positions)),
                                            QStringLiteral("text/html; charset=utf-8"));
        // Rows 1 to 30 include row 22, so the digits 2022202 do occur, but only inside the longer
        // run. Taking them for the issue would give a false draw or report an unreadable one and
        // end the update.
        const YearScan none = scanYear(layout, game->positions, early, 2022, 202, QString());
        EXPECT_TRUE(none.draws.empty());
        EXPECT_TRUE(none.unreadableIssue.isEmpty());
    }
}

TEST_F(OnlineUpdatePurgeTest, HistoryWithinTheKeptYearsStays) {
    // The oldest draw is of 2012, exactly the first kept year, so nothing lies before the span and
    // no purge is due.
    seedOldHistory(2012);
    serveKeptYears();
    const UpdateOutcome outcome = update(6);
    EXPECT_FALSE(outcome.purged);
    // Only 2018046 is new. The pages of 2012 to 2017 each list a fourth draw too, but the fetch
    // starts at the newest stored draw and does not ask for them.
    EXPECT_EQ(outcome.addedCount, 1);
    EXPECT_EQ(outcome.removedCount, 0);
    EXPECT_EQ(text(requestedYears()), text(QStringList{QStringLiteral("2018")}));
    QStringList expected;
    for (int y = 2012; y <= 2017; ++y)
        expected += issues(y, 1, 3);
    EXPECT_EQ(text(addedOrder()), text(expected + issues(2018, 1, 46)));
}

} // namespace
