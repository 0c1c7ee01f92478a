// Tarvik: the seven-position digit game.
#include "formulas/formulaText.h"
#include "games/registry.h"
#include "games/shared/chartDigitGame.h"
#include "games/shared/digitGame.h"
#include "model/catalogue.h"
#include "model/gameNames.h"

const GameProfile& tarvikProfile() {
    static const GameProfile profile = [] {
        // The second list of captions reverses the first, as the kinds need: option k stands for
        // position 8 - k, so option 1 is the seventh position and option 7 the first.
        GameProfile p = namedProfile({"tarvik", "七星彩", "七星彩", "ZUDOZ", "rozev.txt"},
                                     {"第一位", "第二位", "第三位", "第四位", "第五位", "第六位", "第七位"},
                                     {"第七位", "第六位", "第五位", "第四位", "第三位", "第二位", "第一位"});
        // The position names are already in the profile here; this call stores the play captions,
        // then builds the kinds and the bet form from it.
        fillDigitKinds(p, {"直选", "组选"});
        // Same reversed order as the option captions, so entry k names the same position in both.
        p.rankingTabCaptions = {"第7位", "第6位", "第5位", "第4位", "第3位", "第2位", "第1位"};
        // Kinds run to 14, so the keep quotas of kinds 1..4 would take the
        // kill keys of kinds 11..14 at an offset of 10.
        p.keepQuotaKeyOffset = 20;
        p.defaultUpdateYears = 6;
        p.dialogUpdateYears = 6;
        p.restoreUpdateYears = 6;
        p.drawStepDays = 2;
        p.historyIssueWidth = 800;
        p.historyPositionWidth = 700;
        p.extraColumns = {"L6H", "L7H"};
        // Sets letters, catalogue, derivation, entry and online source together, after the fields
        // above are in place. The path stops at "span=" because the span of issues is added to it
        // later.
        fillChartDigitGame(p, QStringLiteral("/kaijiang/qxc?lotId=110022&chartType=zhfb&spanType=3&span="));

        // A reference, so the tables are written into the profile itself and the procedures set by
        // the call above stay.
        GameProcedures& g = p.procedures;
        // Eight values for seven positions: 2000 once, then 800 seven times.
        g.paramTable = digitParamTable(p.positionNames, {2000, 800, 800, 800, 800, 800, 800, 800});
        g.wordTable = digitWordTable('Q',
                                     {{"第一位", "L1"},
                                      {"第二位", "L2"},
                                      {"第三位", "L3"},
                                      {"第四位", "L4"},
                                      {"第五位", "L5"},
                                      {"第六位", "L6"},
                                      {"第七位", "L7"}},
                                     'P', QStringLiteral("L"), QStringLiteral("M"));
        return p;
    }();
    return profile;
}
