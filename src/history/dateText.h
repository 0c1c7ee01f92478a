// Dates as people write them beside a draw. One reader serves the entry
// row's date box and the history import's date column; each names the
// written forms it takes, so that a file may say more than a typed box.
#pragma once

#include "model/gameProfile.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

// The forms readDate takes beyond "2004-1-1", "2004/01/01" and "2004.1.1"
// (a four-digit year, then month and day of one or two digits, the same
// separator between them).
struct DateForms {
    bool twoDigitYear = false; // "04-01-01", "04/1/1", "04.1.1" (fullYear)
    bool compact = false;      // "20040101"
    bool chinese = false;      // "2004年1月1日"
    bool dayAfter = false;     // a weekday or time of day after it: "2004-01-01(四) 20:30"
    // A year outside these is no date.
    int earliestYear = 1;
    int latestYear = 9999;
    // Not 0: the text gives no year but month and day, "2-29" or "02-29",
    // of this year.
    int yearGiven = 0;
};

// The date `text` writes in one of `forms`, blanks around it passed over;
// nullopt for any other text or a day the calendar does not have.
std::optional<QDate> readDate(QStringView text, const DateForms& forms);

// The date in the date box's text, in the entry form's format: a four-digit
// year, month and day with one of "-", "/", "." between them. A form without
// a year reads a month and a day of the current year (02-29 of a leap year
// when the current one has none); nullopt for anything else.
std::optional<QDate> readDateBox(const QString& text, const GameProfile& p);

// The year a two-digit year stands for, as five-digit issues and short
// dates write it: 2000-2079 for 00-79, else the 1900s.
int fullYear(int twoDigits);

// "(四)", "（四）", "星期四", "周四", "礼拜天".
bool isWeekday(QStringView text);
// "20:30" or "20:30:00".
bool isTimeOfDay(QStringView text);
