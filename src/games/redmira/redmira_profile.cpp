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
        return p;
    }();
    return profile;
}
