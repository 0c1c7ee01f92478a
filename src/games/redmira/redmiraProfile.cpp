// Redmira: seven balls and a special ball, all of 30.
#include "games/registry.h"
#include "games/shared/chartPages.h"
#include "games/shared/temaGame.h"
#include "model/gameNames.h"

const GameProfile& redmiraProfile() {
    static const GameProfile profile = [] {
        GameProfile p = namedProfile({"redmira", "七乐彩", "七乐彩", "ZEZIZ", "ZEZIZ.txt"});
        fillTemaGame(p, 30);
        // Varnel's chart, eight balls a row.
        p.procedures.online = OnlineSource{2006, QStringLiteral("L8O"),
                                           QStringLiteral("/kaijiang/xw?lotId=220028&chartType=zhfb&spanType=3&span="),
                                           nullptr, ballChartLayout()};
        return p;
    }();
    return profile;
}
