// The neighbour and run columns cross from the front zone into the back zone,
// and the previous draw is the newest stored one, whatever its issue.
#include "games/varnel/varnelDerive.h"

#include "history/derive.h"
#include "zone/zoneDerive.h"

#include <QHash>

#include <cstdlib>

namespace {

constexpr int kBalls = 7;

// A front 1 is neither prime nor composite; a back 1 counts as composite.
const TwoZoneRules kRules{kBalls, 5, ZoneRule{35, 17, 31, false, {7}, {12, 24}},
                          ZoneRule{12, 6, 11, true, {2, 8}, {4}}};

} // namespace

QHash<QString, int> varnelNumberColumns(const std::vector<int>& numbers, const std::vector<int>& prevDraw) {
    QHash<QString, int> c = twoZoneNumberColumns(kRules, numbers, prevDraw);
    const int back1 = c.value(QStringLiteral("L6A")), back2 = c.value(QStringLiteral("L7A"));
    c[QStringLiteral("L1U")] = back1 + back2;
    c[QStringLiteral("L2U")] = (back1 + back2) % 10;
    c[QStringLiteral("L3U")] = std::abs(back1 - back2);
    c[QStringLiteral("L4U")] = std::abs(back1 - back2) % 10;
    return c;
}

std::vector<int> computeVarnelColumns(const GameProfile& p, const std::vector<int>& numbers,
                                      std::vector<int>& prevDraw, const QString& issue, const DrawDate& date,
                                      std::optional<std::pair<int, int>> qhSqh) {
    QHash<QString, int> c = varnelNumberColumns(numbers, prevDraw);
    // The issue alone gives the serial, so a fetched draw's (QH, SQH) change nothing.
    (void)qhSqh;
    setZoneSerialSlots(c, issue);
    c[QStringLiteral("L1N")] = issue.trimmed().left(4).toInt() % 100;
    c[QStringLiteral("L5U")] = date.year;
    c[QStringLiteral("L6U")] = date.month;
    c[QStringLiteral("L7U")] = date.day;
    prevDraw = numbers;
    prevDraw.resize(kBalls, 0);
    return historyValues(p, c);
}
