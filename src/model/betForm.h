// What one bet of a game is: the numbers it names, part by part, and what it
// costs. A digit game's bet names one digit per position, in order; a ball
// game's names a set of distinct numbers from each zone, unordered. The
// shape is data of the game's profile, so the bet code never asks which game
// runs.
#pragma once

#include "model/numberRange.h"

#include <QString>
#include <QStringList>
#include <vector>

struct GameProfile;

// One part of a bet: a digit position, or a zone of balls.
struct BetPart {
    QString name;               // as the player knows it: "百位", "红球", "前区", ...
    std::vector<int> positions; // the draw's positions whose numbers it holds, 1-based
    NumberRange range;
    int picks = 1; // numbers a bet names from it: 1 for a digit position
    // The kind whose votes set the part's numbers (按计算结果, the backtest):
    // a digit position's direct kind, a zone's own kind.
    QString kindTable;
};

struct BetForm {
    std::vector<BetPart> parts;
    // A digit bet: each part is one position of one number, the numbers may
    // repeat, and the conditions look at the whole bet at once. Otherwise
    // each part is a zone of distinct numbers with conditions of its own.
    bool byPosition = false;
    int price = 2; // 元 a bet
    // What the player calls a digit bet by its count of distinct digits
    // (形态): entry k - 1 names k distinct digits ("豹子", "组三", "组六");
    // empty where the count itself is shown.
    QStringList patternNames;

    bool isSet() const { return !parts.empty(); }
    // The groups of parts the conditions look at: the whole bet for a digit
    // bet, each zone on its own otherwise.
    int conditionZones() const { return byPosition ? 1 : int(parts.size()); }
    // The parts condition zone `zone` (0-based) holds.
    std::vector<int> partsOfZone(int zone) const;
    // The numbers a bet names in condition zone `zone`.
    int zonePicks(int zone) const;
    // The range of condition zone `zone`'s numbers.
    NumberRange zoneRange(int zone) const;
};

// A digit bet over every position of `profile`, each part named as the
// position and set by the direct kind that tests it alone.
BetForm digitBetForm(const GameProfile& profile);

// One zone of a ball bet: its name, the draw's positions it takes and their range.
struct BetZoneOf {
    QString name;
    std::vector<int> positions;
    NumberRange range;
};
// A ball bet of `zones`, each naming as many numbers as its positions and set
// by the kind that tests exactly those positions.
BetForm zoneBetForm(const GameProfile& profile, const std::vector<BetZoneOf>& zones);
