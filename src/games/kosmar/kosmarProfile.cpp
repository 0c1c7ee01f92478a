// Kosmar: the three-position digit game (two official games of that form).
#include "formulas/formulaText.h"
#include "games/kosmar/kosmarOnline.h"
#include "games/registry.h"
#include "games/shared/digitGame.h"
#include "model/catalogue.h"
#include "model/gameNames.h"

namespace {

// Kosmar's columns fall in other groups than the other digit games': its
// mod-5 counts are rows of the whole draw, and its late per-position rows
// are those of the letters I, J, K, L, P, Q.
ParamTable threePositionParamTable(const QStringList& positionNames) {
    ParamTable t;
    t.positionNames = positionNames;
    t.colWidths = {2000};
    const QStringList labels = {"号码", "大小", "单双", "除5余数", "除3余数", "五段段数(对应12345段)",
                                "平方"};
    for (qsizetype k = 0; k < labels.size(); ++k)
        t.rows.push_back({labels[k], perPositionCodes(QChar(char16_t(u'A' + k)), 3), {}});
    const QStringList lateLabels = {"互补数", twoPowerLabel(), "立方", "除3余N(对应120)个数",
                                    "邻号和", "邻号差"};
    const QString lateLetters = QStringLiteral("IJKLPQ");
    for (qsizetype k = 0; k < lateLabels.size(); ++k)
        t.rows.push_back({lateLabels[k], perPositionCodes(lateLetters[k], 3), {}});
    addTotalRows(t.rows, {"除5余1", "除5余2", "除5余3", "除5余4", "除5余0"}, perPositionCodes(u'H', 5));
    addTotalRows(t.rows, {"最大振幅", "质数个", "质数和", "合数个", "合数和"}, perPositionCodes(u'M', 5));
    addDrawRows(t.rows);
    return t;
}

} // namespace

const GameProfile& kosmarProfile() {
    static const GameProfile profile = [] {
        GameProfile p = namedProfile({"kosmar", "3D彩票", "3D彩", "3REV", "3REV.txt"},
                                     {"百位", "十位", "个位"}, {"个位", "十位", "百位"});
        fillDigitKinds(p, {"单选", "通选"});
        p.bets.patternNames = {"豹子", "组三", "组六"};
        p.rankingTabCaptions = {"个位", "十位", "百位"};
        p.rankingTabWidthCols = 4;
        p.defaultUpdateYears = 3;
        p.yearsMenuCaption = QStringLiteral("历史号码更新检索年数设置(&D)");
        p.exampleIssue = QStringLiteral("2016001");
        p.drawStepDays = 1;
        // Each game keeps its own history and formulas; 福彩3D, the default,
        // keeps the file every program has always used.
        p.subGames = {{kFucai3DCode, QStringLiteral("福彩3D"), kDatabaseFile},
                      {kPailie3Code, QStringLiteral("体彩排列3"), QStringLiteral("formulaP3.mdb")}};
        // A stored code of neither game reads the 排列3 pages (threeDigitYearPath),
        // so its draws go into the 排列3 history.
        p.otherCodesGame = 1;
        fillDigitColumns(p,
                         {{"I", "J", "K"},
                          QLatin1Char('L'),
                          {"P", "Q"},
                          QLatin1Char('M'),
                          QLatin1Char('P'),
                          QLatin1Char('Q')},
                         3);
        // The catalogue tables are bounded one entry beyond the last parameter.
        p.paramCode << QString();
        p.paramName << QString();

        GameProcedures& g = p.procedures;
        g.online = threeDigitSource();
        g.paramTable = threePositionParamTable(p.positionNames);
        g.wordTable = digitWordTable('M', {{"个位", "L3"}, {"十位", "L2"}, {"百位", "L1"}}, 'L',
                                     QStringLiteral("P"), QStringLiteral("Q"));
        return p;
    }();
    return profile;
}
