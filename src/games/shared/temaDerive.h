// The draw columns of the seven-plus-special games: every value a formula may
// read about one draw of seven regular numbers and a special number, all
// drawn from 1..N. Typed and fetched draws derive through here alike.
#pragma once

#include "history/derive.h"

// Every history column of `p` for the draw `numbers` (seven regular numbers,
// then the special), as a DrawDerivation. N is the profile's top number; the
// issue gives the serial slots (the serial before, this one, the next, in a
// year of 154 draws) and the year; the date gives the month and the day.
std::vector<int> computeTemaColumns(const GameProfile& p, const std::vector<int>& numbers,
                                    std::vector<int>& prevDraw, const QString& issue, const DrawDate& date,
                                    std::optional<std::pair<int, int>> qhSqh);
