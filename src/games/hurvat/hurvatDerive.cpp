// Typed and fetched draws store the same serial slots, so a draw's row never
// depends on how it arrived.
#include "games/hurvat/hurvatDerive.h"

#include "zone/zoneDerive.h"

namespace {

constexpr int kBalls = 7;

// A red 1 is neither prime nor composite; a blue 1 counts as composite.
const TwoZoneRules kRules{kBalls, 6, ZoneRule{33, 16, 31, false, {7, 28}, {11}},
                          ZoneRule{16, 8, 13, true, {3, 12}, {5, 10}}};

void deriveHurvat(const GameProfile& /*p*/, const std::vector<int>& numbers, std::vector<int>& prevDraw,
                  const QString& issue, const DrawDate& /*date*/,
                  std::optional<std::pair<int, int>> /*qhSqh*/, DrawRow& row) {
    twoZoneNumberValues(kRules, numbers, prevDraw, row);
    setZoneSerialSlots(kRules, issue, row);
    // The year, after the shared slots.
    row.set(twoZoneSlotCount(kRules), QStringView(issue).trimmed().left(4).toInt());
    prevDraw = numbers;
    prevDraw.resize(kBalls, 0);
}

} // namespace

DrawDerivation hurvatDerivation(const GameProfile& p) {
    return DrawDerivation(deriveHurvat, twoZoneSlotNames(kRules) << QStringLiteral("L1N"),
                          p.historyColumns());
}
