// Glimon's online update against year pages served on the loopback
// interface: two-digit numbers one character apart, a draw listed before it
// is drawn, and numbers that no draw of the game can hold.
#include "games/registry.h"
#include "history/history.h"
#include "history/onlineUpdate.h"
#include "platform/database.h"
#include "support/drawPage.h"
#include "support/loopbackServer.h"
#include "support/onlineUpdateRun.h"
#include "support/tempProgram.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs glimon's online update against year pages answered by a loopback server, then compares the
// program's database with the draws that should have arrived. Each test seeds one stored draw,
// serves a page for that draw's year and one for the current year, calls update() and reads the
// result back through stored(). The seed has to come before the update, because the newest stored
// draw decides where fetching resumes. restart() renews the program folder, while the server lives
// as long as the fixture.
PageDraw pageDraw(const char* issue, QDate date, std::vector<int> numbers) {
    return {QString::fromLatin1(issue), date, std::move(numbers), {}, {}};
}

class glimon_online : public ::testing::Test {
protected:
    void SetUp() override { restart(); }
    // A fresh program folder, for each case of a table.
    void restart() {
        // The new program is built before the old one is destroyed, and the server is kept.
        // ASSERT_TRUE returns from the function it stands in, so this helper has to stay void.
        program = std::make_unique<TempProgram>(game());
        ASSERT_TRUE(program->ok());
        ASSERT_TRUE(server.ok());
    }
    const GameProfile& game() const { return glimonProfile(); }

    void seed(const char* issue, QDate date) {
        ASSERT_TRUE(
            appendTestDraws(program->db(), game(), {{{1, 2, 3, 4, 5}, QString::fromLatin1(issue), date}}));
    }
    void servePage(int year, const std::vector<PageDraw>& draws) {
        // The page is filed under the target glimonTarget builds, which is also the one the update
        // is expected to request.
        server.serve(glimonTarget(year), LoopbackServer::Response::page(drawPage(draws, 2)));
    }
    UpdateOutcome update(int currentYear) {
        return runOnlineUpdate(program->db(), game(), 3, currentYear, server.address());
    }
    History stored() {
        QString error;
        History h = History::load(program->db(), game()).value();
        return h;
    }

    std::unique_ptr<TempProgram> program;
    LoopbackServer server;
};

TEST_F(glimon_online, ReadsTwoDigitNumbersUpToADrawNotYetDrawn) {
    seed("2006258", QDate(2006, 12, 30));
    servePage(2006, {pageDraw("2006258", QDate(2006, 12, 30), {1, 2, 3, 4, 5})});
    PageDraw undrawn = pageDraw("2007003", QDate(2007, 1, 4), {});
    // A draw that is listed but has no numbers: the update has to stop at it without a message,
    // after adding the two draws before it.
    undrawn.digitText = QStringLiteral("-");
    servePage(2007, {pageDraw("2007001", QDate(2007, 1, 2), {3, 7, 8, 11, 15}),
                     pageDraw("2007002", QDate(2007, 1, 3), {12, 1, 5, 9, 14}), undrawn});
    const UpdateOutcome outcome = update(2007);
    EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
    EXPECT_EQ(outcome.addedCount, 2);
    EXPECT_TRUE(server.requests().contains(glimonTarget(2007)));
    EXPECT_TRUE(glimonTarget(2007).endsWith(QStringLiteral("span=2007001_2007365")));

    const History h = stored();
    // 2006258 is both stored and on the 2006 page, yet must appear once. It takes index 0, so
    // index 1 below is 2007001, whose previous serial wraps back to 258.
    ASSERT_EQ(h.issues(), (QStringList{"2006258", "2007001", "2007002"}));
    const std::vector<std::pair<const char*, int>> expected{
        {"L1A", 3},
        {"L2A", 7},
        {"L3A", 8},
        {"L4A", 11},
        {"L5A", 15},
        {"L5O", 2007},
        {"L4O", 1},
        {"L3O", 2},
        {"L5K", 258},
        {"L1O", 1},
        {"L2O", 2},
        // Counted against the stored draw 1 2 3 4 5: only 3 recurs, nowhere in place.
        {"L5N", 1},
        {"L3R", 0}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(h.value(1, QString::fromLatin1(name)), value) << name;
    EXPECT_EQ(h.value(2, QStringLiteral("L1A")), 12);
    EXPECT_EQ(h.value(2, QStringLiteral("L5K")), 1);
}

TEST_F(glimon_online, NumbersNoDrawHoldsEndTheUpdateAfterTheDrawsBefore) {
    // In turn: a number above 15, the 7 drawn twice, and a number below 1.
    const std::vector<int> bad[] = {{3, 7, 16, 11, 15}, {3, 7, 8, 7, 15}, {0, 7, 8, 11, 15}};
    for (const std::vector<int>& numbers : bad) {
        SCOPED_TRACE(numbers[2]);
        // Without a fresh folder the draws added by the case before would already be stored.
        restart();
        seed("2006258", QDate(2006, 12, 30));
        servePage(2006, {});
        servePage(2007, {pageDraw("2007001", QDate(2007, 1, 2), {3, 7, 8, 11, 15}),
                         pageDraw("2007002", QDate(2007, 1, 3), {12, 1, 5, 9, 14}),
                         pageDraw("2007003", QDate(2007, 1, 4), numbers)});
        const UpdateOutcome outcome = update(2007);
        // The message names the refused draw, while the two good draws ahead of it on the same
        // page stay stored.
        EXPECT_TRUE(outcome.message.contains(QStringLiteral("2007003"))) << outcome.message.toStdString();
        EXPECT_EQ(stored().issues(), (QStringList{"2006258", "2007001", "2007002"}));
    }
}

TEST_F(glimon_online, NewestOfAnEarlierYearResumesAfterIt) {
    seed("2016120", QDate(2016, 5, 1));
    std::vector<PageDraw> year2016;
    // The page runs from two draws before the seed to two after it, so 118 to 120 must not be
    // added again. The fifth number is 14, 15, 6, 7, 8 in turn, which stays within 15 and clear of
    // 1 to 4. The day offset gives 2016120 the seed's own date.
    for (int n = 118; n <= 122; ++n)
        year2016.push_back(pageDraw(QStringLiteral("2016%1").arg(n).toLatin1().constData(),
                                    QDate(2016, 5, 1).addDays(n - 120), {1, 2, 3, 4, n % 10 + 6}));
    servePage(2016, year2016);
    servePage(2017, {pageDraw("2017001", QDate(2017, 1, 2), {3, 7, 8, 11, 15})});
    const UpdateOutcome outcome = update(2017);
    EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
    EXPECT_EQ(stored().issues(), (QStringList{"2016120", "2016121", "2016122", "2017001"}));
}

} // namespace
