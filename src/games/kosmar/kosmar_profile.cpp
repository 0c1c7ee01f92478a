// Kosmar: the three-position digit game (two official games of that form).
#include "common/catalogue.h"

// The lambda runs once, on the first call, and fills the static; later calls return a reference to
// that same object, so callers may keep its address.
const GameProfile& kosmarProfile() {
    static const GameProfile profile = [] {
        GameProfile p;
        p.id = QStringLiteral("kosmar");
        p.captionName = QStringLiteral("3D彩票");
        p.textName = QStringLiteral("3D彩");
        p.positions = 3;
        p.positionNames = {"百位", "十位", "个位"};
        // Options run from the last position to the first: option 1 is position 3 (3 + 1 - 1), the
        // reverse of positionNames.
        p.optionCaptions = {"个位", "十位", "百位"};
        p.playCaptions = {"单选", "通选"};
        buildDigitKinds(p);
        p.rankingTabCaptions = {"个位", "十位", "百位"};
        p.rankingTabWidthCols = 4;
        p.settingsApp = QStringLiteral("3REV");
        p.defaultUpdateYears = 3;
        p.yearsMenuCaption = QStringLiteral("历史号码更新检索年数设置(&D)");
        p.exampleIssue = QStringLiteral("2016001");
        p.drawStepDays = 1;
        p.hasLotteryKind = true;
        p.letters = {{"I", "J", "K"}, QLatin1Char('L'), {"P", "Q"}, QLatin1Char('M'), QLatin1Char('P'), QLatin1Char('Q')};
        p.repeatBase = 3;
        // The builder receives only the profile, so the letters and repeatBase are set before this
        // call.
        buildDigitCatalogue(p);
        // The catalogue tables are bounded one entry beyond the last parameter.
        p.paramCode << QString();
        // Codes and names each gain one empty entry, so the two lists grow in step.
        p.paramName << QString();
        return p;
    }();
    return profile;
}
