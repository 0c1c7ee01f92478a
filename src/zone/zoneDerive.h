// The draw columns the two-zone games share: per ball the letters A–L, S
// and T by the rule of the ball's zone, and the whole-draw slots M–R from
// the first zone's tallies and those of every ball. A game gives its zones'
// rules and adds the columns of its own (the year slot, dates) in the slots
// after the shared ones.
#pragma once

#include "model/gameProfile.h"

#include <QString>
#include <QStringList>
#include <limits>
#include <vector>

// A segment number: (n − 1) \ width + 1, or `cap` for every n above capAbove.
struct ZoneBand {
    int width = 1;
    int capAbove = std::numeric_limits<int>::max();
};

// How the numbers of one zone are classed.
struct ZoneRule {
    int top = 1;                 // numbers 1..top; 互补数 is top − n
    int bigAbove = 0;            // big when above
    int primeTop = 0;            // the primes up to this one count
    bool oneIsComposite = false; // else 1 is neither prime nor composite
    ZoneBand fiveBand;           // 5段, capped at 5
    ZoneBand threeBand;          // 3段, capped at 3

    bool isPrime(int n) const;
    bool isComposite(int n) const;
    int fiveBandOf(int n) const;
    int threeBandOf(int n) const;
};

// A draw of two zones: balls 1..firstBalls in `first`, the rest in `second`.
struct TwoZoneRules {
    int balls = 7;
    int firstBalls = 5;
    ZoneRule first;
    ZoneRule second;
};

// The names of the slots twoZoneNumberValues and setZoneSerialSlots fill, in
// slot order. A game's own slots follow from twoZoneSlotCount(rules) on.
QStringList twoZoneSlotNames(const TwoZoneRules& rules);
int twoZoneSlotCount(const TwoZoneRules& rules);

// The values that follow from the numbers and the previous draw alone (all
// zeros when there is none): A–L, S, T of every ball and L1M–L4M, L2N–L7R.
// Neighbours, runs and jumps cross from zone to zone and wrap from the last
// ball to the first.
void twoZoneNumberValues(const TwoZoneRules& rules, const std::vector<int>& numbers,
                         const std::vector<int>& prevDraw, DrawRow& row);

// The serial slots of `issue` (its last three digits s) in a year of 154
// draws: L5M the serial before, L6M s, L7M the serial after. Typed and
// fetched draws store the same values.
void setZoneSerialSlots(const TwoZoneRules& rules, const QString& issue, DrawRow& row);
