// One draw's columns as a game derives them, read by column name, for the
// tests of the games' derivations.
#pragma once

#include "history/derive.h"
#include "model/gameProfile.h"

#include <QString>
#include <vector>

struct DerivedDraw {
    const GameProfile* game;
    std::vector<int> values;
    std::vector<int> prevAfter; // the previous draw as the derivation left it

    // The value of column `name`; -1 with a test failure when the game has no
    // such column.
    int operator[](const QString& name) const;
    // L1x..L7x of a letter.
    std::vector<int> row(char letter) const;
};

// `numbers` derived after `prev` as game `p` derives a draw; a test failure
// when the values do not fill the game's columns.
DerivedDraw deriveColumns(const GameProfile& p, const std::vector<int>& numbers, std::vector<int> prev,
                          const QString& issue, const DrawDate& date);
