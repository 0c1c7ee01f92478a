// The next issue proposed after the newest stored draw, the issue form, and
// the date step after an entry.
#include "games/registry.h"
#include "history/history.h"
#include "history/issue.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>

namespace {

// Every draw 3 3 3 ...: only the issues and dates matter here.
std::vector<int> threes(const GameProfile& p) {
    return std::vector<int>(size_t(p.positions), 3);
}

TEST(NextIssue, FollowsTheNewestDraw) {
    const struct {
        const char* newest;
        QDate date;
        const char* next;
    } cases[] = {
        {"2016153", {2016, 6, 1}, "2016154"},
        {"2016358", {2016, 12, 31}, "2017001"},
        {"2017001", {2017, 1, 1}, "2017002"},
        {"2016357", {2016, 12, 30}, "2016358"},
        // The year's last serial decides, not the date.
        {"2019358", {2020, 1, 2}, "2020001"},
    };
    for (const GameProfile* p : {&tarvikProfile(), &brenokProfile(), &kosmarProfile()}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(p->id.toStdString() + " " + c.newest);
            const History h =
                testHistory(*p, {{threes(*p), "2016001", QDate(2016, 1, 1)}, {threes(*p), c.newest, c.date}});
            EXPECT_EQ(nextIssue(h, *p), QString::fromLatin1(c.next));
        }
    }
}

// A zone game ends its year at the issue's serial 154.
TEST(NextIssue, ZoneYearEndsAtItsLastSerial) {
    const GameProfile& p = hurvatProfile();
    const std::vector<int> draw{2, 3, 8, 17, 29, 33, 13};
    for (const auto& [newest, next] : {std::pair{"2007153", "2007154"}, std::pair{"2007154", "2008001"}})
        EXPECT_EQ(nextIssue(testHistory(p, {{draw, QString::fromLatin1(newest)}}), p),
                  QString::fromLatin1(next));
}

TEST(NextIssue, EmptyOrNonNumericHistoryProposesNothing) {
    const GameProfile& p = tarvikProfile();
    EXPECT_EQ(nextIssue(History(p), p), QString());
    EXPECT_EQ(nextIssue(History(), p), QString());
    EXPECT_EQ(nextIssue(testHistory(p, {{threes(p), "2016abc", QDate(2016, 1, 1)}}), p), QString());
}

TEST(IssueForm, SevenDigitsWithASerialFromOne) {
    for (const char* good : {"2016001", "2016358", "2017999"})
        EXPECT_TRUE(isValidIssue(QString::fromLatin1(good))) << good;
    for (const char* bad : {"17001", "2016000", "20161234", "2016 01", "2016a01", "", "２０１６００１"})
        EXPECT_FALSE(isValidIssue(QString::fromUtf8(bad))) << bad;
}

TEST(DrawStep, AddsTheGamesDrawInterval) {
    EXPECT_EQ(stepDrawDate(QDate(2016, 5, 31), tarvikProfile()), QDate(2016, 6, 2));
    EXPECT_EQ(stepDrawDate(QDate(2016, 12, 31), kosmarProfile()), QDate(2017, 1, 1));
    EXPECT_EQ(stepDrawDate(QDate(2016, 2, 28), brenokProfile()), QDate(2016, 2, 29));
}

} // namespace
