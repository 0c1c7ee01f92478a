// Typed and fetched draws store the same serial slots, so a draw's row never
// depends on how it arrived.
#include "games/hurvat/hurvatDerive.h"

#include "history/derive.h"
#include "zone/zoneDerive.h"

#include <QHash>

namespace {

constexpr int kBalls = 7;

// A red 1 is neither prime nor composite; a blue 1 counts as composite.
const TwoZoneRules kRules{kBalls, 6, ZoneRule{33, 16, 31, false, {7, 28}, {11}},
                          ZoneRule{16, 8, 13, true, {3, 12}, {5, 10}}};

} // namespace

std::vector<int> computeHurvatColumns(const GameProfile& p, const std::vector<int>& numbers,
                                      std::vector<int>& prevDraw, const QString& issue,
                                      const DrawDate& /*date*/,
                                      std::optional<std::pair<int, int>> /*qhSqh*/) {
    QHash<QString, int> c = twoZoneNumberColumns(kRules, numbers, prevDraw);
    setZoneSerialSlots(c, issue);
    c[QStringLiteral("L1N")] = issue.trimmed().left(4).toInt();
    prevDraw = numbers;
    prevDraw.resize(kBalls, 0);
    return historyValues(p, c);
}
