// Builds the parameter catalogue of the digit games (Tarvik, Brenok, Kosmar)
// from their positions and column letters.
#pragma once

#include "common/GameProfile.h"

// Fills paramCode/paramName (index 0 empty) of a digit game profile whose
// positions, position names and letters are already set.
void buildDigitCatalogue(GameProfile& profile);

// Attribute word of a per-position letter ("码" for A, "邻号和" for L ...).
QString digitAttributeWord(QChar letter, const DigitLetters& letters);
