// Hurvat's draw columns: every value a formula may read about one draw of
// six red balls (1..33) and one blue ball (1..16). No date is stored.
#pragma once

#include "model/gameProfile.h"

// Hurvat's derivation laid out over the history columns of `p`: the issue
// gives the year (L1N) and the serial slots; the date is not read.
DrawDerivation hurvatDerivation(const GameProfile& p);
