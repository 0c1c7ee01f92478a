// The draw columns of the seven-plus-special games: every value a formula may
// read about one draw of seven regular numbers and a special number, all
// drawn from 1..N. Typed and fetched draws derive through here alike.
#pragma once

#include "model/gameProfile.h"

// The derivation of the draw's seven regular numbers, then the special,
// laid out over the history columns of `p`. N is the profile's top number;
// the issue gives the serial slots (the serial before, this one, the next, in
// a year of 154 draws) and the year; the date gives the month and the day.
DrawDerivation temaDerivation(const GameProfile& p);
