// Builds the parameter catalogue of the digit games (Tarvik, Brenok, Kosmar)
// from their positions and column letters.
#pragma once

#include "model/gameProfile.h"

// Fills paramCode/paramName (index 0 empty) of a digit game profile whose
// positions, position names and letters are already set.
void buildDigitCatalogue(GameProfile& profile);

// Which position option k of a position game chooses.
enum class OptionOrder {
    FromLast,  // option k: position P + 1 - k (the digit games)
    FromFirst, // option k: position k
};

// Lists the kinds of a position game whose positions, option and play
// captions are set: option k chooses a position as `order` says, direct play
// (opTDG(0)) tests that position alone, group play (options 2..P) that
// position and every later one (FromLast; every earlier one FromFirst);
// tables "Gongshi<k>D" and "Gongshi<k>G", all in `numbers`. The search
// numbers the direct kinds k and the group kinds k + P. The export of all
// kinds takes the direct tables from the last option down, then the group
// tables.
void buildDigitKinds(GameProfile& profile, const NumberRange& numbers = NumberRange{0, 9},
                     OptionOrder order = OptionOrder::FromLast);

// The formula search's ten default bounds from the four that differ by kind
// (lowest rate, highest longest miss run, lowest longest hit run, lowest last
// hit run) within those every kind shares.
std::array<float, 10> searchBounds(float rate, float maxMiss, float maxHit, float lastHit);

// Attribute word of a per-position letter ("码" for A, "邻号和" for L ...).
QString digitAttributeWord(QChar letter, const DigitLetters& letters);
