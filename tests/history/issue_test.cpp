// The next issue proposed after the newest stored draw, the issue form, and
// the date step after an entry.
#include "games/registry.h"
#include "history/History.h"
#include "history/derive.h"
#include "history/issue.h"

#include <gtest/gtest.h>

namespace {

// A history of the given issues, each derived as the entry would store it.
History historyOf(const GameProfile& p, std::initializer_list<std::pair<const char*, DrawDate>> draws) {
    History h(p);
    std::vector<int> prev(size_t(p.positions), 0);
    for (const auto& [issue, date] : draws) {
        const QString text = QString::fromLatin1(issue);
        h.append(text, computeDrawColumns(p, std::vector<int>(size_t(p.positions), 3), prev, text, date));
    }
    return h;
}

TEST(NextIssue, FollowsTheNewestDraw) {
    const struct {
        const char* newest;
        DrawDate date;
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
            EXPECT_EQ(nextIssue(historyOf(*p, {{"2016001", {2016, 1, 1}}, {c.newest, c.date}}), *p),
                      QString::fromLatin1(c.next));
        }
    }
}

TEST(NextIssue, EmptyOrNonNumericHistoryProposesNothing) {
    const GameProfile& p = tarvikProfile();
    EXPECT_EQ(nextIssue(History(p), p), QString());
    EXPECT_EQ(nextIssue(History(), p), QString());
    EXPECT_EQ(nextIssue(historyOf(p, {{"2016abc", {2016, 1, 1}}}), p), QString());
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
