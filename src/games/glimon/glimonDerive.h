// Glimon's draw columns: every value a formula may read about one draw of
// five numbers 1..15 drawn in order.
#pragma once

#include "model/gameProfile.h"

// Glimon's derivation laid out over the history columns of `p`. The issue's
// serial s gives s - 1, s and s + 1, each wrapping within the year, whether
// the draw was typed or fetched; the date gives the date columns.
DrawDerivation glimonDerivation(const GameProfile& p);
