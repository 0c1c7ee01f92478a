// The one date reader: the entry box takes its own few forms, the history
// import the forms files write, and each refuses what the other may take.
#include "games/registry.h"
#include "history/dateText.h"
#include "history/issue.h"

#include <gtest/gtest.h>

namespace {

const DateForms kFileForms{.twoDigitYear = true,
                           .compact = true,
                           .chinese = true,
                           .dayAfter = true,
                           .earliestYear = 1980,
                           .latestYear = 2099};

TEST(DateText, EachReaderTakesItsOwnForms) {
    const QDate newYear(2004, 1, 1);
    const struct {
        const char* text;
        QDate box;  // as the date box of a form with a year reads it; null: refused
        QDate file; // as a history file's date column reads it
    } cases[] = {
        {"2004-01-01", newYear, newYear},
        {"2004/1/1", newYear, newYear},
        {"  2004.01.1 ", newYear, newYear},
        {"\t1999/01/1", QDate(1999, 1, 1), QDate(1999, 1, 1)},
        {"2016-2-29", QDate(2016, 2, 29), QDate(2016, 2, 29)},
        {"1970-01-01", QDate(1970, 1, 1), {}}, // before any draw a file may hold
        {"04-01-01", {}, newYear},
        {"04/1/1", {}, newYear},
        {"99.12.31", {}, QDate(1999, 12, 31)},
        {"20040101", {}, newYear},
        {"2004年1月1日", {}, newYear},
        {"2004-01-01(四)", {}, newYear},
        {"2004-01-01 星期四 20:30", {}, newYear},
        {"2004-01-01 21:15:00", {}, newYear},
        {"2016-02-30", {}, {}},
        {"2015-02-29", {}, {}},
        {"2016-13-01", {}, {}},
        {"2016-00-10", {}, {}},
        {"2016-5", {}, {}},
        {"2016-05-03x", {}, {}},
        {"2016-123-1", {}, {}},
        {"2016-05/03", {}, {}},
        {"200401011", {}, {}},
        {"2004-01-01 销售额", {}, {}},
        {"abc", {}, {}},
        {"", {}, {}},
    };
    const GameProfile& withYear = tarvikProfile();
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readDateBox(text, withYear).value_or(QDate()), c.box);
        EXPECT_EQ(readDate(text, kFileForms).value_or(QDate()), c.file);
    }
}

// A box without a year reads month and day of this year; 02-29 of a leap
// year when this one has none.
TEST(DateText, ABoxWithoutAYearReadsMonthAndDay) {
    const GameProfile& noYear = oskelnProfile();
    const int year = QDate::currentDate().year();
    EXPECT_EQ(readDateBox(QStringLiteral(" 5-3"), noYear), QDate(year, 5, 3));
    EXPECT_EQ(readDateBox(QStringLiteral("02-29"), noYear)->day(), 29);
    for (const char* bad : {"02-30", "13-01", "5/3", "2016-05-03", "123-4", "05-031", "abc"})
        EXPECT_FALSE(readDateBox(QString::fromLatin1(bad), noYear)) << bad;
}

} // namespace
