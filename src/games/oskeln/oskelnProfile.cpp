// Oskeln: seven balls and a special ball, all of 31.
#include "games/oskeln/oskelnOnline.h"
#include "games/registry.h"
#include "games/shared/temaGame.h"
#include "model/gameNames.h"

const GameProfile& oskelnProfile() {
    static const GameProfile profile = [] {
        GameProfile p = namedProfile({"oskeln", "福建31选7", "福建体彩31选7", "VA31D7OV", "VA31D7OV.txt"});
        // The shared fill comes before the settings below, so that it cannot overwrite this game's
        // own choices; 31 is the highest ball number.
        fillTemaGame(p, 31);
        p.searchForm.opensOn = QuotaMeaning::Add;
        p.searchForm.endActions = EndActions::Apart;
        p.searchForm.total = PlanTotal::AlwaysStored;
        p.dialogUpdateYears = 32;
        p.maxUpdateYears = 32;
        OnlineSource online;
        online.firstYear = 2003;
        online.yearColumn = QStringLiteral("L8O");
        // Only the function is stored here; for 2003 it yields a path ending in "d=2003-01-01".
        online.yearPath = oskelnYearPath;
        online.pageText = PageText::TableBodies;
        // This reader expects the texts of table bodies, so it goes together with the pageText
        // chosen above.
        online.readYear = readOskelnYear;
        p.procedures.online = online;
        return p;
    }();
    return profile;
}
