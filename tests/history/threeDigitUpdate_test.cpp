// Kosmar's online history update: the page of the chosen official game per
// year, its scan (digits and date read at each serial's own marker, the
// update ending at a serial that does not read), and rows that equal the
// typed entry's in every column. Pages come from the page builder, served on
// the loopback interface; the current year is the test's.
#include "games/kosmar/kosmarOnline.h"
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
#include "support/tempProgram.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Draws go in as built pages and come out as stored rows. The update tests put a page per year on
// the local server, run the update against it with a chosen current year, and compare the requests
// made, the issues stored and the message. expectTypedAlike() derives each stored row a second
// time from its own digits and date, which holds both ways of entry to the same result. The scan
// tests hand page text straight to the scanner, and the row test calls the derivation with fixed
// numbers. Where cases loop, restart() comes before the pages are served, because request lists
// and stored issues are compared whole.
const GameProfile& kosmar() {
    return kosmarProfile();
}

// The 3 is the count of digits read per draw. No number ranges are passed, so the default of
// scanYear() holds.
YearScan scanKosmarYear(const QString& page, int year, int firstSerial, const QString& newestIssue) {
    return scanYear(kosmar().procedures.online->layout, 3, page, year, firstSerial, newestIssue);
}

class threedigit_update : public OnlineUpdateFixture {
protected:
    threedigit_update() : OnlineUpdateFixture(kosmar()) {}

    // Call it before update(): the server has to know a target by the time it is requested.
    void servePage(const QString& target, const std::vector<PageDraw>& draws) {
        server->serve(target, LoopbackServer::Response::page(threeDigitPage(draws)));
    }
    // `first` and `last` are serials, both included: 1 and 3 give the issues 001 to 003 of the
    // year.
    void serveYear(const QString& target, int year, int first, int last) {
        servePage(target, yearDraws(year, first, last, 3));
    }

    // `updateYears` counts the years before the current one, so update(3, 2018) on an empty
    // history asks for four pages, 2015 to 2018. A stored draw from a later year moves the start
    // forward.
    UpdateOutcome update(int updateYears, int currentYear, int lotteryKind = kFucai3DCode) {
        return runOnlineUpdate(program->db(), kosmar(), updateYears, currentYear,
                               server->address() + QLatin1Char('/'), lotteryKind);
    }

    QStringList storedIssues() { return stored().issues(); }

    // Every stored column equals what the typed entry derives from the same
    // digits, issue and date after the same previous draw, from `prev` on.
    void expectTypedAlike(std::vector<int> prev) {
        // With no rows the loop below compares nothing, so callers check the stored issues or the
        // count first.
        const History h = stored();
        const int nf = h.column(QStringLiteral("NF")), yf = h.column(QStringLiteral("YF")),
                  rq = h.column(QStringLiteral("RQ"));
        for (int r = 0; r < h.count(); ++r) {
            const QString issue = h.issues()[r];
            std::vector<int> digits;
            for (int i = 1; i <= 3; ++i)
                digits.push_back(h.value(r, QStringLiteral("L%1A").arg(i)));
            // deriveDraw() leaves this draw's digits in `prev`, so each row is derived after the
            // one before it without an assignment here. The rows must therefore be visited in
            // stored order.
            const std::vector<int> typed = kosmar().procedures.deriveDraw(
                kosmar(), digits, prev, issue,
                DrawDate{h.values(nf)[size_t(r)], h.values(yf)[size_t(r)], h.values(rq)[size_t(r)]});
            for (size_t c = 0; c < typed.size(); ++c)
                ASSERT_EQ(h.values(int(c))[size_t(r)], typed[c])
                    << issue.toStdString() << " " << h.columnNames()[qsizetype(c)].toStdString();
        }
    }
};

// Only code 53 leads to the first game. Codes 3, 0 and 7 all give the second, so a code without a
// game of its own falls back to it.
TEST_F(threedigit_update, EmptyHistoryFetchesTheKeptYearsOfTheChosenGame) {
    const struct {
        int lotteryKind;
        QString (*target)(int);
    } cases[] = {
        {53, fucai3dTarget},
        {3, pailie3Target},
        {0, pailie3Target},
        {7, pailie3Target},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lotteryKind);
        restart();
        for (int y = 2015; y <= 2018; ++y)
            serveYear(c.target(y), y, 1, 3);
        const UpdateOutcome outcome = update(3, 2018, c.lotteryKind);
        EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
        EXPECT_EQ(listText(server->requests()),
                  listText(QStringList{c.target(2015), c.target(2016), c.target(2017), c.target(2018)}));
        // These literals do not come from the target functions, so a mistake shared by those
        // functions and the update would still show.
        EXPECT_TRUE(server->requests().front().startsWith(c.lotteryKind == 53 ? QStringLiteral("/zst/sd/?")
                                                                              : QStringLiteral("/zst/p3?")));
        EXPECT_TRUE(server->requests().front().contains(QStringLiteral("span=2015001_2015365&")));
        EXPECT_EQ(listText(storedIssues()), listText(yearIssues(2015, 1, 3) + yearIssues(2016, 1, 3) +
                                                     yearIssues(2017, 1, 3) + yearIssues(2018, 1, 3)));
        // No draw is stored before the first row, so that row counts against the digits 0, 0, 0.
        expectTypedAlike({0, 0, 0});
    }
}

// The page lists serial 1 again, and the stored issues show that it is not added twice: 2 to 10
// follow the seeded row. The start moves up to 2016, so 2013 to 2015 are not requested although
// three earlier years are asked for.
TEST_F(threedigit_update, FetchStartsAfterTheNewestStoredDraw) {
    seed(yearDraws(2016, 1, 1, 3));
    serveYear(fucai3dTarget(2016), 2016, 1, 10);
    const UpdateOutcome outcome = update(3, 2016);
    EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
    EXPECT_EQ(listText(server->requests()), listText({fucai3dTarget(2016)}));
    EXPECT_EQ(listText(storedIssues()), listText(yearIssues(2016, 1, 10)));
    expectTypedAlike({0, 0, 0});

    // Nothing newer listed: nothing stored, the driver's message.
    EXPECT_EQ(update(3, 2016).message.toStdString(), "没有读到新的开奖号码。");
    EXPECT_EQ(storedIssues().size(), 10);
}

// The newest stored year, 2019, lies past the current year, 2018, which leaves no year to ask for.
// The message is the same as for a page without newer draws, and the stored draw stays.
TEST_F(threedigit_update, StartYearAfterTheCurrentYearSendsNoRequest) {
    seed(yearDraws(2019, 1, 1, 3));
    EXPECT_EQ(update(3, 2018).message.toStdString(), "没有读到新的开奖号码。");
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_EQ(listText(storedIssues()), "2019001");
}

// Draws before the bad serial are kept and those after it are dropped even if they read well: with
// serial 3 spoilt, 2016001 and 2016002 are stored, 2016004 and 2016005 are not.
TEST_F(threedigit_update, SerialThatDoesNotReadEndsTheUpdate) {
    const struct {
        const char* name;
        int serial; // of the draw spoilt
        QString digitText, dateText;
        bool noDigits;
    } cases[] = {
        {"last listed serial without digits", 5, {}, {}, true},
        {"x at p + 8", 3, QStringLiteral("x59"), {}, false},
        {"x at p + 10", 3, QStringLiteral("55x"), {}, false},
        {"date not a day of its month", 3, {}, QStringLiteral("2016-02-30"), false},
        {"month 13", 3, {}, QStringLiteral("2016-13-01"), false},
        {"date not a number", 3, {}, QStringLiteral("2016-0l-03"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        std::vector<PageDraw> draws = yearDraws(2016, 1, 5, 3);
        PageDraw& spoilt = draws[size_t(c.serial - 1)];
        // The marker 2016-003 takes eight characters from its start p, so the digits stand at p +
        // 8 to p + 10: x59 spoils the first of them and 55x the last.
        spoilt.digitText = c.digitText;
        spoilt.dateText = c.dateText;
        if (c.noDigits) spoilt.digits.clear();
        servePage(fucai3dTarget(2016), draws);
        // This year is served and readable, so its absence from the request list shows that the
        // update stopped at the bad serial and did not merely fail to find the next page.
        serveYear(fucai3dTarget(2017), 2017, 1, 3);
        const UpdateOutcome outcome = update(2, 2018);
        EXPECT_EQ(listText(storedIssues()), listText(yearIssues(2016, 1, c.serial - 1)));
        EXPECT_EQ(listText(server->requests()), listText({fucai3dTarget(2016)}));
        const QString issue = yearIssues(2016, c.serial, c.serial).front();
        EXPECT_TRUE(outcome.message.contains(issue)) << outcome.message.toStdString();
    }
}

// No case yields a draw, and then nothing may change. In the first, only four characters stand
// before the marker, too few for a ten-character date. The seven-digit page lists no marker of
// this layout, which is no failure by itself: the update goes on to 2017, which is not served, and
// that year is named.
TEST_F(threedigit_update, PageWithoutReadableMarkersStoresNothingAndDeletesNothing) {
    const struct {
        const char* name;
        LoopbackServer::Response page;
        const char* message; // part of the driver's message
    } cases[] = {
        {"marker at character 5", LoopbackServer::Response::page("<html><body>abcd2016-001559</body></html>"),
         "2016001"},
        {"page of the seven-digit chart", LoopbackServer::Response::page(drawPage(yearDraws(2016, 1, 9, 7))),
         "2017"},
        {"error page", LoopbackServer::Response::error(404, fixture(QStringLiteral("online/error_404.html"))),
         "2016"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // An old history, due for the purge: it stays unless the fetch reaches it.
        seed(yearDraws(2010, 1, 2, 3));
        server->serve(fucai3dTarget(2016), c.page);
        const UpdateOutcome outcome = update(2, 2018);
        // The 2010 draws lie before the kept years 2016 to 2018. A purge that ran ahead of a
        // failed fetch would delete them and put nothing in their place.
        EXPECT_FALSE(outcome.purged);
        EXPECT_TRUE(outcome.message.contains(QString::fromUtf8(c.message))) << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.contains(QStringLiteral("历史记录没有改动")))
            << outcome.message.toStdString();
        EXPECT_EQ(listText(storedIssues()), listText(yearIssues(2010, 1, 2)));
    }
}

// A draw is a ten-character date, then the marker of year, dash and three-figure serial, then
// three digits: 2016-01-02, 2016-002, 123. The date also begins with 2016-0, so the scan has to
// match the whole marker.
TEST(threedigit_scan, ReadsEachSerialAtItsOwnMarker) {
    const QString page = QStringLiteral("头 2016-01-012016-001559|2016-01-022016-002123|");
    const YearScan scan = scanKosmarYear(page, 2016, 1, QString());
    ASSERT_EQ(scan.draws.size(), 2u);
    EXPECT_TRUE(scan.unreadableIssue.isEmpty());
    EXPECT_EQ(scan.draws[1].issue, QStringLiteral("2016002"));
    EXPECT_EQ(scan.draws[1].serial, 2);
    EXPECT_EQ(scan.draws[1].digits, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(scan.draws[1].date.day, 2);

    // A marker equal to the newest stored issue ends the year at once.
    EXPECT_TRUE(scanKosmarYear(page, 2016, 1, QStringLiteral("2016001")).draws.empty());
    // A page numbering the draws with a two-digit year lists no marker.
    EXPECT_TRUE(scanKosmarYear(QStringLiteral("2016-01-0116001559"), 2016, 1, {}).draws.empty());
    // The first occurrence counts, wherever the text is long.
    const QString far = QString(40000, QLatin1Char(' ')) + QStringLiteral("2016-03-042016-001907");
    // The 40000 blanks put the marker past 32767, the highest position a signed 16-bit number
    // holds.
    const YearScan farScan = scanKosmarYear(far, 2016, 1, QString());
    ASSERT_EQ(farScan.draws.size(), 1u);
    EXPECT_EQ(farScan.draws[0].digits, (std::vector<int>{9, 0, 7}));
    EXPECT_EQ(farScan.draws[0].date.month, 3);
}

// A year whose issues and dates share their digits (2022022 is drawn on
// 2022-01-22) reads to its last draw.
TEST(threedigit_scan, ReadsAYearWhoseIssuesRepeatInItsDates) {
    const std::vector<PageDraw> draws = yearDraws(2022, 1, 202, 3);
    const QString page =
        web::bodyText(threeDigitPage(draws), QStringLiteral("text/html; charset=utf-8")).value();
    const YearScan scan = scanKosmarYear(page, 2022, 1, QString());
    EXPECT_TRUE(scan.unreadableIssue.isEmpty()) << scan.unreadableIssue.toStdString();
    ASSERT_EQ(scan.draws.size(), 202u);
    EXPECT_EQ(scan.draws.back().issue, QStringLiteral("2022202"));
    EXPECT_EQ(scan.draws.back().digits, draws.back().digits);
    // Serial n falls on day n of the year here, so serial 202 is 21 July: 181 days to the end of
    // June, plus 21.
    EXPECT_EQ(scan.draws.back().date.month, 7);
}

// The two ends of the span are issues, not dates, so the last is serial 365 even in the leap year
// 2016.
TEST(threedigit_scan, PathOfEachGame) {
    EXPECT_EQ(
        threeDigitYearPath(53, 2016).toStdString(),
        "/zst/sd/?lotId=210053&chartType=zhx&spanType=3&span=2016001_2016365&r=0.13125970074906945#roll_132");
    EXPECT_EQ(
        threeDigitYearPath(3, 2016).toStdString(),
        "/zst/p3?lotId=110033&chartType=zhx&spanType=3&span=2016001_2016365&r=0.7355243056081235#roll_132");
}

// Some values by hand: LH is 5 + 5 + 9 = 19 and LI its last figure, 9. L1P to L3P add the two
// other digits, giving 14, 14 and 10, and L1Q to L3Q take their differences 4, 4 and 0. Divided by
// 3 the digits leave 2, 2 and 0, so L1L is 0, L2L 2 and L3L 1. All three digits occur in 9, 0, 5,
// hence LY 3. NFW is 2 + 0 + 1 + 6 = 9.
TEST(threedigit_rows, DigitsAfterAPreviousDrawGiveTheirColumns) {
    std::vector<int> prev{9, 0, 5};
    const std::vector<int> row =
        kosmar().procedures.deriveDraw(kosmar(), {5, 5, 9}, prev, QStringLiteral("2016100"), {2016, 4, 9});
    const std::pair<const char*, int> expected[] = {
        {"LH", 19}, {"LI", 9},   {"LR", 2},   {"LS", 1},   {"LT", 4},  {"LU", 1},   {"LV", 0},   {"LW", 0},
        {"L1M", 4}, {"L2M", 2},  {"L3M", 10}, {"L4M", 1},  {"L5M", 9}, {"LJ", 3},   {"LK", 19},  {"LL", 0},
        {"LM", 0},  {"LN", 3},   {"LO", 19},  {"LP", 0},   {"LQ", 0},  {"LX", 0},   {"LY", 3},   {"L1P", 14},
        {"L1Q", 4}, {"L2P", 14}, {"L2Q", 4},  {"L3P", 10}, {"L3Q", 0}, {"L1L", 0},  {"L2L", 2},  {"L3L", 1},
        {"L1H", 0}, {"L2H", 0},  {"L3H", 0},  {"L4H", 1},  {"L5H", 2}, {"L3G", 81}, {"L2J", 32}, {"L3K", 729},
        {"L1I", 4}, {"NFW", 9},  {"YFW", 4},  {"RQW", 9},
    };
    for (const auto& [name, value] : expected) {
        const int c = columnIndex(kosmar(), QLatin1String(name));
        // A name that is no column has to stop the test here, before its index is used on the row.
        ASSERT_GE(c, 0) << name;
        EXPECT_EQ(row[size_t(c)], value) << name;
    }
    // expectTypedAlike() relies on this when it hands one vector on from row to row.
    EXPECT_EQ(prev, (std::vector<int>{5, 5, 9}));
    EXPECT_EQ(int(row.size()), 77);
}

// The fetched rows of serials 1 to 365 are the typed entry's rows.
TEST_F(threedigit_update, SerialColumnsAgreeTypedAndFetched) {
    // An empty history with two earlier years starts at 2014, so these pages must be served. A
    // page that lists no draw does not end the update.
    servePage(fucai3dTarget(2014), {});
    servePage(fucai3dTarget(2015), {});
    serveYear(fucai3dTarget(2016), 2016, 1, 365);
    const UpdateOutcome outcome = update(2, 2016);
    EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
    const History h = stored();
    // The rows below are taken as serial - 1, which holds only if no serial is missing.
    ASSERT_EQ(h.count(), 365);
    // QH is the next serial and SQH the serial itself, both starting again after 358: serial 358
    // gives QH 1 and SQH 358, and serial 365 gives SQH 365 - 358 = 7 and QH 8. QHW and SQHW add up
    // their figures, 3 + 5 + 8 = 16 for 358.
    const struct {
        int serial, qh, sqh, qhw, sqhw;
    } cases[] = {
        {1, 2, 1, 2, 1}, {357, 358, 357, 16, 15}, {358, 1, 358, 1, 16}, {359, 2, 1, 2, 1}, {365, 8, 7, 8, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serial);
        const int row = c.serial - 1;
        EXPECT_EQ(h.value(row, QStringLiteral("QH")), c.qh);
        EXPECT_EQ(h.value(row, QStringLiteral("SQH")), c.sqh);
        EXPECT_EQ(h.value(row, QStringLiteral("QHW")), c.qhw);
        EXPECT_EQ(h.value(row, QStringLiteral("SQHW")), c.sqhw);
    }
    expectTypedAlike({0, 0, 0});
}

} // namespace
