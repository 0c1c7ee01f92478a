// Redmira: seven balls and a special ball, all of 30.
#include "games/shared/temaGame.h"
#include "games/registry.h"
#include "games/shared/chartPages.h"

const GameProfile& redmiraProfile() {
    static const GameProfile profile = [] {
        GameProfile p;
        p.id = QStringLiteral("redmira");
        p.captionName = QStringLiteral("七乐彩");
        p.textName = QStringLiteral("七乐彩");
        p.settingsApp = QStringLiteral("ZEZIZ");
        p.procedures.formulaUpdateFile = QStringLiteral("ZEZIZ.txt");
        fillTemaGame(p, 30);
        // Varnel's chart, eight balls a row.
        p.procedures.online = OnlineSource{2006, QStringLiteral("L8O"),
                                           QStringLiteral("/kaijiang/xw?lotId=220028&chartType=zhfb&spanType=3&span="),
                                           nullptr, ballChartLayout()};
        return p;
    }();
    return profile;
}
