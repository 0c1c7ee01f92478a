// Brenok: the five-position digit game.
#include "model/catalogue.h"
#include "formulas/formulaText.h"
#include "games/registry.h"
#include "games/shared/chartDigitGame.h"

const GameProfile& brenokProfile() {
    static const GameProfile profile = [] {
        GameProfile p;
        p.id = QStringLiteral("brenok");
        p.captionName = QStringLiteral("排列5");
        p.textName = QStringLiteral("排列五");
        p.positions = 5;
        p.positionNames = {"万位", "千位", "百位", "十位", "个位"};
        p.optionCaptions = {"个位", "十位", "百位", "千位", "万位"};
        p.playCaptions = {"直选", "组选"};
        buildDigitKinds(p, kDigits, OptionOrder::FromLast);
        p.bets = digitBetForm(p);
        p.rankingTabCaptions = {"个位", "十位", "百位", "千位", "万位"};
        p.settingsApp = QStringLiteral("RUZOR");
        p.defaultUpdateYears = 3;
        p.drawStepDays = 1;
        fillChartDigitGame(p, QStringLiteral("/kaijiang/p5?lotId=110035&chartType=zhfb&spanType=3&span="));

        GameProcedures& g = p.procedures;
        g.paramTable = digitParamTable(p.positionNames, {2000});
        g.wordTable = digitWordTable(
            'Q', {{"个位", "L5"}, {"十位", "L4"}, {"百位", "L3"}, {"千位", "L2"}, {"万位", "L1"}}, 'P',
            QStringLiteral("L"), QStringLiteral("M"));
        g.formulaUpdateFile = QStringLiteral("rozev.txt");
        return p;
    }();
    return profile;
}
