// Kosmar's results pages. The program serves two official games of one form,
// chosen by LotteryKind: 53 is 福彩3D, any other value reads the 排列3 pages.
// Both pages list a draw as its date, its issue marker "yyyy-nnn" and its
// three digits, one character each, with nothing between them.
#pragma once

#include "model/onlineSource.h"

#include <QString>

// Path and query of the results page of `year` for the game `lotteryKind`
// selects; the fragment at its end never reaches the server.
QString threeDigitYearPath(int lotteryKind, int year);

// The codes of Kosmar's two official games, stored as "GsZl".
inline constexpr int kFucai3DCode = 53;
inline constexpr int kPailie3Code = 3;

// Where both games publish: the path by LotteryKind, and the layout that
// reads, at the marker p of a serial, the digits at p + 8, p + 9, p + 10 and
// the date "yyyy-mm-dd" in the ten characters before p (its separators not
// read).
OnlineSource threeDigitSource();
