// Kosmar's results pages. The program serves two official games of one form,
// chosen by LotteryKind: 53 is 福彩3D, any other value reads the 排列3 pages.
// Both pages list a draw as its date, its issue marker "yyyy-nnn" and its
// three digits, one character each, with nothing between them.
#pragma once

#include "common/SharedState.h"
#include "history/onlineUpdate.h"

#include <QString>

// Path and query of the results page of `year` for the game `lotteryKind`
// selects; the fragment at its end never reaches the server.
QString threeDigitYearPath(int lotteryKind, int year);

// Reads one year's draws: at the first occurrence p of the marker of serial
// n, the digits at p + 8, p + 9, p + 10 and the date "yyyy-mm-dd" in the ten
// characters before p (its separators not read). Stops before the first
// serial whose marker is missing or whose issue is not after `newestIssue`;
// a marker whose digits or date do not read is reported and ends the scan.
YearScan scanThreeDigitYear(const GameProfile& p, const QString& pageText, int year, int firstSerial,
                            const QString& newestIssue);
