// The parameter columns of a draw in the digit games: every value a formula
// may read about one draw, derived from its digits, the draw before it, its
// issue and its date. The typed entry and the online update both derive
// through here, so a draw's columns never depend on how it arrived.
#pragma once

#include "model/gameProfile.h"

#include <QString>

// The digit games' derivation laid out over the history columns of `p`, as
// they stand when it is called (set it once the catalogue is complete). It
// takes the draw's digits (index 0 = position 1, each 0..9); draws derived in
// issue order chain through `prevDraw` without reading the history again.
// The letters of the column families and the count of repeated digits come
// from `p`.
DrawDerivation digitDerivation(const GameProfile& p);

// Position of `name` in p.historyColumns(), matched without regard to case;
// -1 when the game has no such column.
int columnIndex(const GameProfile& p, const QString& name);
