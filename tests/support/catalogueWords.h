// A check shared by the formula text tests of every game.
#pragma once

struct GameProfile;

// Every catalogue name of `p` translates to its own column, alone and in a
// formula of all of them, so the search's texts come back as the columns it
// chose.
void expectCatalogueNamesTranslate(const GameProfile& p);
