// The neighbour and run columns cross from the front zone into the back zone,
// and the previous draw is the newest stored one, whatever its issue.
#include "games/varnel/varnelDerive.h"

#include "zone/zoneDerive.h"

#include <cstdlib>

namespace {

constexpr int kBalls = 7;

// A front 1 is neither prime nor composite; a back 1 counts as composite.
const TwoZoneRules kRules{kBalls, 5, ZoneRule{35, 17, 31, false, {7}, {12, 24}},
                          ZoneRule{12, 6, 11, true, {2, 8}, {4}}};

// Varnel's own columns, in slot order after the shared ones.
constexpr const char* kOwnNames[] = {"L1U", "L2U", "L3U", "L4U", "L1N", "L5U", "L6U", "L7U"};

void deriveVarnel(const GameProfile& /*p*/, const std::vector<int>& numbers, std::vector<int>& prevDraw,
                  const QString& issue, const DrawDate& date, std::optional<std::pair<int, int>> /*qhSqh*/,
                  DrawRow& row) {
    twoZoneNumberValues(kRules, numbers, prevDraw, row);
    // The issue alone gives the serial, so a fetched draw's (QH, SQH) change nothing.
    setZoneSerialSlots(kRules, issue, row);
    const auto ball = [&numbers](size_t i) { return i < numbers.size() ? numbers[i] : 0; };
    const int back1 = ball(5), back2 = ball(6);
    const int own[] = {back1 + back2,
                       (back1 + back2) % 10,
                       std::abs(back1 - back2),
                       std::abs(back1 - back2) % 10,
                       QStringView(issue).trimmed().left(4).toInt() % 100,
                       date.year,
                       date.month,
                       date.day};
    static_assert(std::size(own) == std::size(kOwnNames));
    for (size_t k = 0; k < std::size(own); ++k)
        row.set(twoZoneSlotCount(kRules) + int(k), own[k]);
    prevDraw = numbers;
    prevDraw.resize(kBalls, 0);
}

} // namespace

DrawDerivation varnelDerivation(const GameProfile& p) {
    QStringList names = twoZoneSlotNames(kRules);
    for (const char* name : kOwnNames)
        names << QLatin1String(name);
    return DrawDerivation(deriveVarnel, names, p.historyColumns());
}
