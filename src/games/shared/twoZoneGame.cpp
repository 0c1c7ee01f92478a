/*
 * Turns the description of a two-zone game into kinds, chart parts, bets, catalogue and formula
 * text, keeping the first zone ahead of the second throughout.
 */
#include "games/shared/twoZoneGame.h"

#include "zone/zoneParamTable.h"
#include "zone/zoneWords.h"

void fillTwoZoneGame(GameProfile& p, const TwoZoneGame& game) {
    buildZoneKinds(p, {game.first}, {game.second}, {game.first, game.second});
    p.trendParts = {game.first.trendPart(game.firstName, BallColour::Red),
                    game.second.trendPart(game.secondName, BallColour::Blue)};
    p.bets = zoneBetForm(p, {game.first.betZone(game.firstName), game.second.betZone(game.secondName)});
    applyZoneDefaults(p);
    p.windowTakesFirstDraw = true;
    // The catalogue and the parameter table share this one string, so their ball letters cannot
    // drift apart.
    const QString perBall = QStringLiteral("ABCDEFGHIJKLST");
    buildZoneCatalogue(p, game.catalogueSize, perBall, game.wholeDrawNames);
    p.procedures.paramTable = zoneParamTable(p, perBall, QStringLiteral("码个位"), game.sumWords);
    applyZoneFormulaText(p, twoZoneBallWords(), {{"3段", 'S'}});
}
