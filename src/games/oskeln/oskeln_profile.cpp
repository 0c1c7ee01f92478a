// Oskeln: seven balls and a special ball, all of 31.
#include "games/oskeln/oskeln_online.h"
#include "games/oskeln/temaDerive.h"
#include "games/oskeln/temaGame.h"
#include "games/registry.h"
#include "zone/zoneCatalogue.h"

// Fills what games of this form have in common and leaves the id, names, settings name and online
// source to the caller. Only the top number differs from game to game.
void fillTemaGame(GameProfile& p, int top) {
    p.positions = 8;
    p.positionNames = {"平一", "平二", "平三", "平四", "平五", "平六", "平七", "特码"};
    p.optionCaptions = {"平码", "特码", "平特"};
    // The three zone lists follow the order of optionCaptions: balls 1 to 7, ball 8 alone, then
    // all eight. Every zone has the same top, because the special ball is drawn from the same
    // numbers.
    buildZoneKinds(p, {Zone{1, 7, top}}, {Zone{8, 8, top}}, {Zone{1, 8, top}});
    applyZoneDefaults(p);
    p.windowTakesFirstDraw = true;
    p.yearsMenuCaption = QStringLiteral("历史号码更新检索年(&D)");
    buildZoneCatalogue(
        p, 156, QStringLiteral("ABCDEFGHIJKLMN"),
        zoneWholeDrawNames(QStringLiteral("平码"), QStringLiteral("平特"), {"年份", "月份", "日期"}));
    p.procedures.entry = {2, true, QStringLiteral("MM-dd"), 8};
    // The run covers positions 1 to 7 and leaves the special ball at 8 out.
    p.procedures.distinctRuns = {{1, 7}};
    p.procedures.deriveDraw = computeTemaColumns;
    p.drawStepDays = 2;
    p.procedures.texts.onlineButtonCaption = QStringLiteral("开奖历史号在线更新(&O)");
}

const GameProfile& oskelnProfile() {
    static const GameProfile profile = [] {
        GameProfile p;
        p.id = QStringLiteral("oskeln");
        p.captionName = QStringLiteral("福建31选7");
        p.textName = QStringLiteral("福建体彩31选7");
        p.settingsApp = QStringLiteral("VA31D7OV");
        // With a top of 31 this sets the zones and catalogue; the id and names above are not
        // touched by it.
        fillTemaGame(p, 31);
        p.dialogUpdateYears = 32;
        p.maxUpdateYears = 32;
        OnlineSource online;
        online.firstYear = 2003;
        online.yearColumn = QStringLiteral("L8O");
        online.yearPath = oskelnYearPath;
        online.pageText = PageText::TableBodies;
        online.readYear = readOskelnYear;
        p.procedures.online = online;
        return p;
    }();
    return profile;
}
