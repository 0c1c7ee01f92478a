// The word tables of the zone games' formula texts: the Chinese words of
// their parameter names with the column codes they stand for.
#pragma once

#include "model/gameProfile.h"

// One per-ball attribute word and the column letter it gives after a ball's
// code ("码" → "A": 前一码 becomes L1A).
struct BallWord {
    const char* word;
    char letter;
};

// Builds a zone game's word table from its catalogue, in replacement order:
// each ball's name (positionNames) with "L" and its number, the attribute
// words `before`, every whole-draw name of the catalogue with its column in
// catalogue order, then the attribute words `after`. The lists put a word
// before any shorter word it holds; the caller's game has its catalogue set.
WordTable zoneWordTable(const GameProfile& profile, const std::vector<BallWord>& before,
                        const std::vector<BallWord>& after);

// The attribute words of the two-zone games (Varnel, Hurvat) before their
// whole-draw words; "3段" follows them.
std::vector<BallWord> twoZoneBallWords();

// The formula text form of the zone games: bracket "]" sought at 5, 6, 7
// (else 8) in typed texts and at 4, 5, 6 (else 7) in files, the kind named
// by a two-character class word, and the typed entry filing under the zone
// chosen; sets the word table too.
void applyZoneFormulaText(GameProfile& profile, const std::vector<BallWord>& before,
                          const std::vector<BallWord>& after);
