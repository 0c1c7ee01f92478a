// Oskeln's results pages: one draw list a year, read from the texts of its
// table bodies, one draw a line at fixed places.
#pragma once

#include "history/onlineUpdate.h"

// The path and query of the draw list of `year`.
QString oskelnYearPath(int lotteryKind, int year);

// The lines of the table bodies' texts as the list is read: a text of 32
// characters or fewer is passed over; each other one is cut at its carriage
// returns while more than 32 characters remain, each line trimmed of blanks.
QStringList oskelnRecordLines(const QStringList& texts);

// The draws of `year` from `firstSerial` on, in serial order, as a
// YearReader. A line is its date "yyyy-mm-dd", the serial at 9-11 of the
// text after the date's year, and the eight numbers in three-character fields
// from 13; it supplies its serial (a later line of the same serial replacing
// it) only with a serial of 1-365, every number in its range and a valid date.
// A serial not supplied while a later one is ends the year as a gap.
YearScan readOskelnYear(const GameProfile& p, const QStringList& texts, int year, int firstSerial);
