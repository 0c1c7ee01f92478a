// The games of seven balls and a special ball drawn from the same numbers.
#pragma once

#include "model/gameProfile.h"

// Fills the balls, zones, kinds, catalogue, entry and formula text form of a
// seven-plus-special game whose numbers run 1..top; its settings name must
// be set first (the formula update file follows it).
void fillTemaGame(GameProfile& profile, int top);
