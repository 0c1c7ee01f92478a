// Redmira: seven balls and a special ball, all of 30.
#include "games/oskeln/temaGame.h"
#include "games/registry.h"

const GameProfile& redmiraProfile() {
    static const GameProfile profile = [] {
        GameProfile p;
        p.id = QStringLiteral("redmira");
        p.captionName = QStringLiteral("七乐彩");
        p.textName = QStringLiteral("七乐彩");
        p.settingsApp = QStringLiteral("ZEZIZ");
        fillTemaGame(p, 30);
        setTemaFormulaText(p);
        // The issue, its date "yyyy-mm-dd", three characters, then the eight
        // numbers as two-digit fields one character apart.
        PageLayout layout{QString(), 7, 12, 15, 20, 3, 2};
        layout.comingDrawsEndYear = true;
        layout.gapsReported = true;
        p.procedures.online = OnlineSource{2006, QStringLiteral("L8O"),
                                           QStringLiteral("/kaijiang/xw?lotId=220028&chartType=zhfb&spanType=3&span="),
                                           nullptr, layout};
        return p;
    }();
    return profile;
}
