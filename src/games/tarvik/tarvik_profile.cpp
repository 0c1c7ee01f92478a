// Tarvik: the seven-position digit game.
#include "common/catalogue.h"

// Built on the first call and shared by every later one.
const GameProfile& tarvikProfile() {
    static const GameProfile profile = [] {
        GameProfile p;
        p.id = QStringLiteral("tarvik");
        p.captionName = QStringLiteral("七星彩");
        p.textName = QStringLiteral("七星彩");
        p.positions = 7;
        p.positionNames = {"第一位", "第二位", "第三位", "第四位", "第五位", "第六位", "第七位"};
        // Reversed against positionNames: option 1 is the seventh position, option 7 the first.
        p.optionCaptions = {"第七位", "第六位", "第五位", "第四位", "第三位", "第二位", "第一位"};
        p.playCaptions = {"直选", "组选"};
        // Positions and captions are stored first, since the builder is given nothing but the
        // profile.
        buildDigitKinds(p);
        p.rankingTabCaptions = {"第7位", "第6位", "第5位", "第4位", "第3位", "第2位", "第1位"};
        p.settingsApp = QStringLiteral("ZUDOZ");
        p.defaultUpdateYears = 6;
        p.dialogUpdateYears = 6;
        p.restoreUpdateYears = 6;
        p.drawStepDays = 2;
        p.historyIssueWidth = 800;
        p.historyPositionWidth = 700;
        p.extraColumns = {"L6H", "L7H"};
        // The third group is left empty, while the first lists five letters.
        p.letters = {{"I", "J", "K", "L", "M"}, QLatin1Char('P'), {}, QLatin1Char('Q'), QLatin1Char('L'), QLatin1Char('M')};
        p.repeatBase = 5;
        // Comes last so that the letters, repeatBase and extra columns are already in the profile
        // it is handed.
        buildDigitCatalogue(p);
        return p;
    }();
    return profile;
}
