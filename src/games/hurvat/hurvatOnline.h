// Hurvat's results pages: one page a year listing each draw as its issue
// marker "yyyy-nnn" followed at once by its seven numbers, two characters
// each, one character apart (reds first, then the blue). No date is read.
#pragma once

#include "model/onlineSource.h"

#include <QString>

// Path and query of the results page of `year`; the fragment at its end
// never reaches the server. The game has one official form: `lotteryKind`
// is not read.
QString hurvatYearPath(int lotteryKind, int year);

// Where Hurvat's draws are published and the layout that reads, at the
// marker p of a serial, the numbers at p + 8, p + 11, ..., p + 26.
OnlineSource hurvatSource();
