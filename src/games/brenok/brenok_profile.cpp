// Brenok: the five-position digit game.
#include "common/catalogue.h"

// The static is filled once, on the first call, and every caller shares that one constant profile.
const GameProfile& brenokProfile() {
    static const GameProfile profile = [] {
        GameProfile p;
        p.id = QStringLiteral("brenok");
        p.captionName = QStringLiteral("排列5");
        p.textName = QStringLiteral("排列五");
        p.positions = 5;
        // Names follow the draw from its leftmost digit; the option captions below run the other
        // way, so index 0 means a different place in each.
        p.positionNames = {"万位", "千位", "百位", "十位", "个位"};
        p.optionCaptions = {"个位", "十位", "百位", "千位", "万位"};
        p.playCaptions = {"直选", "组选"};
        // Receives only the profile, so the positions and captions are set before it.
        buildDigitKinds(p);
        p.rankingTabCaptions = {"个位", "十位", "百位", "千位", "万位"};
        p.settingsApp = QStringLiteral("RUZOR");
        p.defaultUpdateYears = 3;
        p.drawStepDays = 1;
        p.letters = {{"I", "J", "K", "L", "M"}, QLatin1Char('P'), {}, QLatin1Char('Q'), QLatin1Char('L'), QLatin1Char('M')};
        p.repeatBase = 5;
        buildDigitCatalogue(p);
        return p;
    }();
    return profile;
}
