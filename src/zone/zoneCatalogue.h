// Builds the kinds and the parameter catalogue of the zone games from their
// balls, zones and the names of their whole-draw columns.
#pragma once

#include "model/gameProfile.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// A run of balls (1-based, first..last) whose numbers lie in 1..top.
struct Zone {
    int first = 1;
    int last = 1;
    int top = 1;

    TestedSet tested() const;
    // The zone as one part of the trend chart, under `name`, its balls in `colour`.
    TrendPart trendPart(const QString& name, BallColour colour) const;
    // The zone as one zone of a bet, under `name`.
    BetZoneOf betZone(const QString& name) const;
};

// The values every zone game shares: the year's last serial (read from the
// issue), the issue boxes' start and the delete prompt's example,
// the defaults of the years setting and its message, "JSFF" on, the formula
// grid's widths and its blue 计算值, a history grid without bold columns, the
// past-results list's zone form and votes in zone 1's range, two-character
// entry boxes, the keep limit 6, votes by kind, the forms of the result
// windows and the caption of the online update's button.
void applyZoneDefaults(GameProfile& profile);

// Lists the kinds Gongshi1..Gongshi3 of a zone game whose option captions are
// set: zone 1, zone 2, and both zones as the sets `both`; every kind votes in
// its first set's range. The past-results list starts on zone 2's last ball
// for zone 2, on ball 1 otherwise. A drawn-number text shows zone 2 after "+".
void buildZoneKinds(GameProfile& profile, const std::vector<Zone>& zone1, const std::vector<Zone>& zone2,
                    const std::vector<Zone>& both);

// The formula search's default bounds of zones 1..3: kill, then keep.
using ZoneSearchBounds = std::array<std::array<float, 10>, 2>;
void setZoneSearchBounds(GameProfile& profile, const std::array<ZoneSearchBounds, 3>& bounds);

// Fills paramCode/paramName (index 0 empty) with `count` entries: entry i is
// column L{b}{letter}, b = ((i - 1) Mod P) + 1, letter 'A' + (i - 1) \ P. A
// letter of `perBallLetters` names its column after ball b and the letter's
// word (码, 大小, ... 码尾 in letter order, or `letterWords` when given); the
// other columns take `wholeDrawNames` in index order.
void buildZoneCatalogue(GameProfile& profile, int count, const QString& perBallLetters,
                        const QStringList& wholeDrawNames, const QStringList& letterWords = {});

// The names of the whole-draw columns every zone game has, in index order:
// `zone1` and `both` are the captions that begin the sums of zone 1 and of
// every ball ("前区", "前后"), `dateNames` stand after the issue columns.
QStringList zoneWholeDrawNames(const QString& zone1, const QString& both, const QStringList& dateNames);
