// The digit games: a digit of 0..9 at each position (the three-, five- and
// seven-position games).
#pragma once

#include "model/gameProfile.h"

#include <QStringList>

// Fills the plays and the kinds, option k choosing position P + 1 - k, and
// the bet of a digit a position.
void fillDigitKinds(GameProfile& profile, const QStringList& playCaptions);

// Fills the column letters with the constant of the repeated digits' count,
// the catalogue, the derivation and the entry form.
void fillDigitColumns(GameProfile& profile, const DigitLetters& letters, int repeatBase);
