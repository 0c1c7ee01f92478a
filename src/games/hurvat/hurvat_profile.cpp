// Hurvat: the red/blue game of six balls of 33 and one of 16.
#include "games/registry.h"
#include "zone/zoneCatalogue.h"

// Creates the profile on first use and hands out the same constant object from then on.
const GameProfile& hurvatProfile() {
    static const GameProfile profile = [] {
        GameProfile p;
        p.id = QStringLiteral("hurvat");
        p.captionName = QStringLiteral("双色球");
        p.textName = QStringLiteral("双色球");
        p.positions = 7;
        p.positionNames = {"红一", "红二", "红三", "红四", "红五", "红六", "蓝球"};
        p.optionCaptions = {"红球", "蓝球", "红蓝"};
        // The two zones together cover positions 1 to 7 without a gap, matching the position count
        // and the seven names above.
        const Zone red{1, 6, 33};
        const Zone blue{7, 7, 16};
        // The three zone lists follow the option captions: red, blue, then both.
        buildZoneKinds(p, {red}, {blue}, {red, blue});
        p.settingsApp = QStringLiteral("ZEVUD");
        applyZoneDefaults(p);
        // Follows applyZoneDefaults, so the game's own width is kept whatever the defaults set.
        p.stepsDrawnWidth = 2400;
        p.windowTakesFirstDraw = true;
        buildZoneCatalogue(p, 140, QStringLiteral("ABCDEFGHIJKLST"),
                           zoneWholeDrawNames(QStringLiteral("红球"), QStringLiteral("红蓝"), {"年份"}));
        p.procedures.entry = {2, false};
        return p;
    }();
    return profile;
}
