// Varnel's draw columns: every value a formula may read about one draw of
// five front numbers (1..35) and two back numbers (1..12).
#pragma once

#include "model/gameProfile.h"

// Varnel's derivation laid out over the history columns of `p`: the issue
// gives the serial slots and the year, the date the date columns.
DrawDerivation varnelDerivation(const GameProfile& p);
