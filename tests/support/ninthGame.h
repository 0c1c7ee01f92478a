// A game that exists only in the tests: two zones (five balls of 35, two of
// 12), the kinds front, back and both, a catalogue, a derivation, a word table
// and a results page of its own. It proves that a game is data plus its
// procedures: the core and the main window run it like the built-in games.
#pragma once

#include "model/gameProfile.h"

#include <QString>

const GameProfile& ninthProfile();

// Path and query of the ninth game's results page of `year`, as the server
// receives it.
QString ninthTarget(int year);
