/*
 * Builds a complete game profile by hand: zones first, then bets, search bounds, column codes and
 * formula words, and last the procedures that derive a draw and read a yearly results page. The
 * derivation, the column codes and the column names share one order, and the profile and the
 * address builder share one path, so a change on one side has to be made on the other.
 */
#include "support/ninthGame.h"

#include "model/gameNames.h"
#include "zone/zoneCatalogue.h"
#include "zone/zoneParamTable.h"
#include "zone/zoneWords.h"

#include <algorithm>
#include <numeric>

namespace {

const QString kPath = QStringLiteral("/ninth/draws?span=");

// The values of a draw in catalogue order: its seven balls, the sum of each
// zone and the span of the front zone.
void deriveNinth(const GameProfile&, const std::vector<int>& balls, std::vector<int>& prevDraw,
                 const QString&, const DrawDate&, std::optional<std::pair<int, int>>, DrawRow& row) {
    for (int b = 0; b < 7; ++b)
        row.set(b, balls[size_t(b)]);
    // Balls 3 8 15 22 30 and 4 11 give 78 in column 7, 15 in column 8 and 30 - 3 = 27 in column 9.
    row.set(7, std::accumulate(balls.begin(), balls.begin() + 5, 0));
    row.set(8, balls[5] + balls[6]);
    // The extremes are searched for, so the span does not depend on the front balls standing in
    // ascending order.
    const auto [lo, hi] = std::minmax_element(balls.begin(), balls.begin() + 5);
    row.set(9, *hi - *lo);
    // No column here depends on the draw before, yet prevDraw must still leave holding this draw's
    // balls.
    prevDraw = balls;
}

} // namespace

const GameProfile& ninthProfile() {
    // Built on the first call and kept until the process ends, so callers may hold on to the
    // reference.
    static const GameProfile profile = [] {
        GameProfile p = namedProfile({"ninth", "第九", "第九", "NINTH", {}},
                                     {"前一", "前二", "前三", "前四", "前五", "后一", "后二"},
                                     {"前区", "后区", "前后区"});
        // First position, last position and highest ball.
        const Zone front{1, 5, 35};
        const Zone back{6, 7, 12};
        buildZoneKinds(p, {front}, {back}, {front, back});
        p.bets =
            zoneBetForm(p, {front.betZone(QStringLiteral("前区")), back.betZone(QStringLiteral("后区"))});
        applyZoneDefaults(p);
        setZoneSearchBounds(
            p, {{{{{88, 100, 0, 2, 36, 32768, 0, 0, 12, 32768}, {22.8f, 100, 0, 16, 4, 32768, 0, 0, 1, 32768}}},
                 {{{88, 100, 0, 2, 36, 32768, 0, 0, 20, 32768}, {8.8f, 100, 0, 24, 3, 32768, 0, 0, 1, 32768}}},
                 {{{78, 100, 0, 4, 12, 32768, 0, 0, 8, 32768}, {26, 100, 0, 12, 4, 32768, 0, 0, 3, 32768}}}}});
        p.windowTakesFirstDraw = true;
        // Entry 0 is empty, so codes count from 1 while row columns count from 0: column 7, the
        // front sum, is entry 8, QHZ.
        p.paramCode = {QString(), "L1A", "L2A", "L3A", "L4A", "L5A", "L6A", "L7A", "QHZ", "HHZ", "QKD"};
        p.paramName = {QString(), "前一码", "前二码", "前三码", "前四码", "前五码",
                       "后一码", "后二码", "前和", "后和", "前跨"};
        p.procedures.paramTable = zoneParamTable(p, QStringLiteral("A"), QStringLiteral("码"), {});
        p.procedures.entry = {2, true};
        applyZoneFormulaText(p, {{"码", 'A'}}, {});
        p.procedures.distinctRuns = {{front.first, front.last}, {back.first, back.last}};
        // mid(1) drops the empty entry 0, which leaves ten codes for the row's columns 0 to 9.
        p.procedures.deriveDraw = DrawDerivation(deriveNinth, p.paramCode.mid(1), p.historyColumns());
        // A chart page a year, a row a draw: the date after the issue, ball i
        // in two digits at p + 17 + 3i; a draw still to come ends its year.
        OnlineSource online;
        online.firstYear = 2016;
        online.pathAndQuery = kPath;
        online.layout.yearAt = 7;
        online.layout.monthAt = 12;
        online.layout.dayAt = 15;
        // With a step of 3, ball 1 stands at 20, ball 2 at 23 and ball 7 at 20 + 6 * 3 = 38.
        online.layout.firstNumberAt = 20;
        online.layout.numberStep = 3;
        online.layout.numberChars = 2;
        online.layout.comingDrawsEndYear = true;
        online.yearFromIssue = true;
        p.procedures.online = online;
        return p;
    }();
    return profile;
}

// 2018 gives "/ninth/draws?span=2018001_2018365". The loopback server compares whole targets, so a
// page served under this text answers only a request with exactly these characters.
QString ninthTarget(int year) {
    const QString y = QString::number(year);
    return kPath + y + QStringLiteral("001_") + y + QStringLiteral("365");
}
