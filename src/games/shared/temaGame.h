// The games of seven balls and a special ball drawn from the same numbers.
#pragma once

#include "model/gameProfile.h"

// Fills the balls, zones, kinds, catalogue, entry and formula text form of a
// seven-plus-special game whose numbers run 1..top.
void fillTemaGame(GameProfile& profile, int top);
