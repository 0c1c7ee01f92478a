// Checks shared by the formula text tests of every game.
#pragma once

#include <span>

struct GameProfile;

// A text in the words of game `game` and the codes it translates to.
struct WordsCase {
    const char* game;
    const char* words;
    const char* code;
};

// Each case's words translate to its codes.
void expectTranslations(std::span<const WordsCase> cases);

// Every catalogue name of `p` translates to its own column, alone and in a
// formula of all of them, so the search's texts come back as the columns it
// chose.
void expectCatalogueNamesTranslate(const GameProfile& p);
