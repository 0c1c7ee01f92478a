// The two-zone ball games: balls of a first zone and of a second, each zone
// drawing from numbers of its own, shown as red and blue balls.
#pragma once

#include "model/gameProfile.h"
#include "zone/zoneCatalogue.h"

#include <QString>
#include <QStringList>

// What one two-zone game makes of the form they share.
struct TwoZoneGame {
    Zone first;
    Zone second;
    QString firstName; // each zone as the chart, the bets and the player name it: "红球", "前区"
    QString secondName;
    int catalogueSize = 0;
    QStringList wholeDrawNames; // the catalogue's names of the whole-draw columns
    QStringList sumWords;       // the parameter window's own wording of their sums (zoneParamTable)
};

// Fills the kinds (each zone, then both zones), the chart's parts and the
// bet of the two zones, the zone games' defaults, a look-back that takes the
// oldest draw in, the catalogue and parameter window with a row per ball for
// the letters A to L, S and T, and the formula text form with its ball words
// and "3段".
void fillTwoZoneGame(GameProfile& profile, const TwoZoneGame& game);
