// Brenok: the five-position digit game.
#include "formulas/formulaText.h"
#include "games/registry.h"
#include "games/shared/chartDigitGame.h"
#include "games/shared/digitGame.h"
#include "model/catalogue.h"
#include "model/gameNames.h"

// Builds the profile in a lambda on the first call and keeps it in a static, so each later call
// returns the same object and C++ makes concurrent first calls wait.
const GameProfile& brenokProfile() {
    static const GameProfile profile = [] {
        GameProfile p =
            namedProfile({"brenok", "排列5", "排列五", "RUZOR", "rozev.txt"},
                         {"万位", "千位", "百位", "十位", "个位"}, {"个位", "十位", "百位", "千位", "万位"});
        fillDigitKinds(p, {"直选", "组选"});
        // The tabs start at the units place, the reverse of the position names.
        p.rankingTabCaptions = {"个位", "十位", "百位", "千位", "万位"};
        p.defaultUpdateYears = 3;
        p.drawStepDays = 1;
        fillChartDigitGame(p, QStringLiteral("/kaijiang/p5?lotId=110035&chartType=zhfb&spanType=3&span="));

        GameProcedures& g = p.procedures;
        // Reads the names that namedProfile stored above, so it has to come after it.
        g.paramTable = digitParamTable(p.positionNames, {2000});
        // Codes count places from the left: the units word is listed first but gives L5.
        g.wordTable = digitWordTable(
            'Q', {{"个位", "L5"}, {"十位", "L4"}, {"百位", "L3"}, {"千位", "L2"}, {"万位", "L1"}}, 'P',
            QStringLiteral("L"), QStringLiteral("M"));
        return p;
    }();
    return profile;
}
