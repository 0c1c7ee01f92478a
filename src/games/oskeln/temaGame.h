// The games of seven balls and a special ball drawn from the same numbers.
#pragma once

#include "common/GameProfile.h"

// Fills the balls, zones, kinds, catalogue and entry of a seven-plus-special
// game whose numbers run 1..top.
void fillTemaGame(GameProfile& profile, int top);

// The formula text form and word table of such a game; its settings name set.
void setTemaFormulaText(GameProfile& profile);
