// The games of seven balls and a special ball drawn from the same numbers:
// their balls, zones, kinds, catalogue, entry and formula text form.
#include "games/shared/temaGame.h"

#include "games/shared/temaDerive.h"
#include "model/gameNames.h"
#include "zone/zoneCatalogue.h"
#include "zone/zoneParamTable.h"
#include "zone/zoneWords.h"

namespace {

// The formula text form and word table.
void setTemaFormulaText(GameProfile& p) {
    // "码" last: the whole-draw words of the seven balls hold it.
    applyZoneFormulaText(p,
                         {{"余位和", 'I'},
                          {"大小", 'B'},
                          {"单双", 'C'},
                          {"5余", 'D'},
                          {"3余", 'E'},
                          {"5段", 'F'},
                          {"平方", 'G'},
                          {"互补数", 'H'},
                          {"立方", 'J'},
                          {"邻号和", 'K'},
                          {"邻号差", 'L'},
                          {"3段", 'M'},
                          {"码尾", 'N'}},
                         {{"码", 'A'}});
}

} // namespace

void fillTemaGame(GameProfile& p, int top) {
    setPositionNames(p, {"平一", "平二", "平三", "平四", "平五", "平六", "平七", "特码"});
    p.optionCaptions = {"平码", "特码", "平特"};
    const Zone ordinary{1, 7, top};
    const Zone special{8, 8, top};
    buildZoneKinds(p, {ordinary}, {special}, {Zone{1, 8, top}});
    // The special ball comes from the same numbers: the chart marks it in the
    // ordinary balls' columns and counts it apart.
    p.trendParts = {ordinary.trendPart(QStringLiteral("平码"), BallColour::Red), special.trendPart(QStringLiteral("特码"), BallColour::Blue)};
    p.trendParts[1].drawnInPart = 0;
    // The special ball is drawn from the same numbers, so a bet names seven
    // numbers and none apart.
    p.bets = zoneBetForm(p, {ordinary.betZone(p.trendParts[0].name)});
    applyZoneDefaults(p);
    setZoneSearchBounds(
        p, {{{{{82, 100, 0, 3, 23, 32768, 0, 0, 8, 32768}, {26, 100, 0, 12, 4, 32768, 0, 0, 1, 32768}}},
             {{{99, 100, 0, 1, 168, 32768, 0, 0, 156, 32768}, {5.8f, 100, 0, 40, 2, 32768, 0, 0, 1, 32768}}},
             {{{80, 100, 0, 3, 16, 32768, 0, 0, 8, 32768}, {33, 100, 0, 10, 5, 32768, 0, 0, 2, 32768}}}}});
    p.keepLimitText = QStringLiteral("8");
    p.windowTakesFirstDraw = true;
    p.yearsMenuCaption = QStringLiteral("历史号码更新检索年(&D)");
    const QString perBall = QStringLiteral("ABCDEFGHIJKLMN");
    buildZoneCatalogue(
        p, 156, perBall,
        zoneWholeDrawNames(QStringLiteral("平码"), QStringLiteral("平特"), {"年份", "月份", "日期"}));
    p.procedures.paramTable = zoneParamTable(p, perBall, QStringLiteral("码尾"), {});
    p.procedures.entry = {2, true, QStringLiteral("MM-dd"), 8};
    p.procedures.distinctRuns = {{1, 7}};
    p.procedures.deriveDraw = temaDerivation(p);
    p.drawStepDays = 2;
    setTemaFormulaText(p);
}
