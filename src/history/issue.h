// Issue numbers of the digit games: one form, a four-digit year followed by a
// three-digit serial, so that text order is issue order. The next issue is
// proposed from the newest stored draw.
#pragma once

#include "model/gameProfile.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

class History;

// The issue after the newest stored draw: the next year's "001" after the
// year's last draw, otherwise the newest issue + 1. Empty when the history is
// empty or its newest issue is not a number (the issue box keeps its text).
QString nextIssue(const History& history, const GameProfile& p);

// Seven digits with a serial from 001.
bool isValidIssue(const QString& issue);
// The issue of draw `serial` of `year`: the year in four digits, the serial
// in three.
QString issueText(int year, int serial);
// Whether `c` is one of 0-9 (issues and dates never take other digits).
bool isAsciiDigit(QChar c);
// Whether `s` is one or more of 0-9.
bool allAsciiDigits(QStringView s);
// The value of a run of 0-9 short enough for an int.
int asciiDigitsValue(QStringView s);
// What every prompt says of an issue that is not of that form.
QString issueFormMessage();

// `date` as the entry form writes the date box.
QString writeDateBox(const QDate& date, const GameProfile& p);
// What the entry says of a date box that does not read.
QString dateBoxMessage(const GameProfile& p);

// The date of the draw after one on `date`.
QDate stepDrawDate(const QDate& date, const GameProfile& p);
// The date of the draw after the newest stored one; nullopt when the history
// is empty or its newest draw holds no valid date.
std::optional<QDate> nextDrawDate(const History& history, const GameProfile& p);
