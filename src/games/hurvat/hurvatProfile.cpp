// Hurvat: the red/blue game of six balls of 33 and one of 16.
#include "games/hurvat/hurvatDerive.h"
#include "games/hurvat/hurvatOnline.h"
#include "games/registry.h"
#include "zone/zoneCatalogue.h"
#include "zone/zoneParamTable.h"
#include "zone/zoneWords.h"

const GameProfile& hurvatProfile() {
    static const GameProfile profile = [] {
        GameProfile p;
        p.id = QStringLiteral("hurvat");
        p.captionName = QStringLiteral("双色球");
        p.textName = QStringLiteral("双色球");
        p.positions = 7;
        p.positionNames = {"红一", "红二", "红三", "红四", "红五", "红六", "蓝球"};
        p.optionCaptions = {"红球", "蓝球", "红蓝"};
        const Zone red{1, 6, 33};
        const Zone blue{7, 7, 16};
        buildZoneKinds(p, {red}, {blue}, {red, blue});
        p.trendParts = {red.trendPart(QStringLiteral("红球"), BallColour::Red), blue.trendPart(QStringLiteral("蓝球"), BallColour::Blue)};
        p.bets = zoneBetForm(p, {{p.trendParts[0].name, p.trendParts[0].positions, p.trendParts[0].range},
                                 {p.trendParts[1].name, p.trendParts[1].positions, p.trendParts[1].range}});
        p.settingsApp = QStringLiteral("ZEVUD");
        p.procedures.formulaUpdateFile = QStringLiteral("ZEVUD.txt");
        applyZoneDefaults(p);
        setZoneSearchBounds(
            p,
            {{{{{86, 100, 0, 2, 24, 32768, 0, 0, 12, 32768}, {22.8f, 100, 0, 16, 4, 32768, 0, 0, 1, 32768}}},
              {{{96, 100, 0, 1, 76, 32768, 0, 0, 42, 32768}, {8.8f, 100, 0, 24, 3, 32768, 0, 0, 1, 32768}}},
              {{{84.8f, 100, 0, 2, 24, 32768, 0, 0, 8, 32768},
                {26, 100, 0, 12, 4, 32768, 0, 0, 3, 32768}}}}});
        p.stepsDrawnWidth = 2400;
        p.windowTakesFirstDraw = true;
        const QString perBall = QStringLiteral("ABCDEFGHIJKLST");
        buildZoneCatalogue(p, 140, perBall,
                           zoneWholeDrawNames(QStringLiteral("红球"), QStringLiteral("红蓝"), {"年份"}));
        p.procedures.paramTable = zoneParamTable(p, perBall, QStringLiteral("码个位"), {"红球", "红蓝"});
        p.procedures.entry = {2, false};
        applyZoneFormulaText(p, twoZoneBallWords(), {{"3段", 'S'}});
        p.procedures.distinctRuns = {{red.first, red.last}};
        p.procedures.deriveDraw = hurvatDerivation(p);
        p.procedures.online = hurvatSource();
        p.procedures.texts.onlineButtonCaption = QStringLiteral("开奖历史号在线更新(&O)");
        return p;
    }();
    return profile;
}
