// Hurvat: the red/blue game of six balls of 33 and one of 16.
#include "games/hurvat/hurvatDerive.h"
#include "games/hurvat/hurvatOnline.h"
#include "games/registry.h"
#include "games/shared/twoZoneGame.h"
#include "model/gameNames.h"

// The lambda runs once, on the first call; afterwards the same constant profile is returned.
const GameProfile& hurvatProfile() {
    static const GameProfile profile = [] {
        GameProfile p =
            namedProfile({"hurvat", "双色球", "双色球", "ZEVUD", "ZEVUD.txt"},
                         {"红一", "红二", "红三", "红四", "红五", "红六", "蓝球"}, {"红球", "蓝球", "红蓝"});
        // Positions 1 to 6, each holding a number of 1..33; the blue zone below is position 7
        // alone, up to 16.
        const Zone red{1, 6, 33};
        fillTwoZoneGame(p, {red,
                            Zone{7, 7, 16},
                            QStringLiteral("红球"),
                            QStringLiteral("蓝球"),
                            140,
                            zoneWholeDrawNames(QStringLiteral("红球"), QStringLiteral("红蓝"), {"年份"}),
                            {"红球", "红蓝"}});
        setZoneSearchBounds(
            p,
            {{{{{86, 100, 0, 2, 24, 32768, 0, 0, 12, 32768}, {22.8f, 100, 0, 16, 4, 32768, 0, 0, 1, 32768}}},
              {{{96, 100, 0, 1, 76, 32768, 0, 0, 42, 32768}, {8.8f, 100, 0, 24, 3, 32768, 0, 0, 1, 32768}}},
              {{{84.8f, 100, 0, 2, 24, 32768, 0, 0, 8, 32768},
                {26, 100, 0, 12, 4, 32768, 0, 0, 3, 32768}}}}});
        // Set after the shared two-zone fill, so this width is the one that stays.
        p.stepsDrawnWidth = 2400;
        p.procedures.entry = {2, false};
        // Covers the red positions only: the blue ball is drawn from its own set and may equal a
        // red.
        p.procedures.distinctRuns = {{red.first, red.last}};
        // Reads the profile's history columns, so it follows the calls that fill the profile.
        p.procedures.deriveDraw = hurvatDerivation(p);
        p.procedures.online = hurvatSource();
        return p;
    }();
    return profile;
}
