// Glimon: five numbers of 1..15 drawn in order, each position its own kind.
#include "games/glimon/glimonDerive.h"
#include "games/registry.h"
#include "games/shared/chartPages.h"
#include "model/catalogue.h"
#include "model/gameNames.h"
#include "zone/zoneCatalogue.h"

#include <algorithm>

namespace {

constexpr int kPositions = 5;
// The five numbers of a draw, each of 1..15.
constexpr Zone kNumbers{1, kPositions, 15};

// Entry i is L{p}{letter}, p = ((i - 1) Mod 5) + 1, letter 'A' + (i - 1) \ 5;
// the per-position letters name their position, the others the whole draw.
void buildCatalogue(GameProfile& p) {
    const QStringList positionWords{"码",   "大小",   "单双",    "5余",  "3余",    "6段",
                                    "平方", "互补数", "2指数方", "立方", "邻号和", "邻号差"};
    const QStringList wholeDraw{"连顺号", "逆顺号", "连跳号", "逆跳号", "前期号",   "和数",     "和数个位",
                                "大数个", "小数个", "大数和", "小数和", "偶数个",   "奇数个",   "偶数和",
                                "奇数和", "合数个", "质数个", "合数和", "质数和",   "重上期个", "上期号",
                                "本期号", "日期",   "月份",   "年份",   "最大振幅", "总跨度",   "同上期个"};
    buildZoneCatalogue(p, 88, QStringLiteral("ABCDEFGHIJPQ"), wholeDraw, positionWords);
}

ParamTable paramTable(const QStringList& positionNames) {
    ParamTable t;
    t.positionNames = positionNames;
    t.colWidths = {2000, 600, 600, 600, 600, 600, 800};
    t.colAlignments = {{0, 0}, {6, 7}}; // left top; right centre
    t.windowWidthTwips = 7530;
    t.windowHeightTwips = 8880;
    t.centredOnOwner = true;
    const QStringList labels{"号码", "大小",   "单双",    "除5余数", "除3余数", "五段段数(2个数为1段)",
                             "平方", "互补数", "2指数方", "立方",    "邻号和",  "邻号差"};
    const QString letters = QStringLiteral("ABCDEFGHIJPQ");
    for (qsizetype k = 0; k < labels.size(); ++k)
        t.rows.push_back({labels[k], perPositionCodes(letters[k], kPositions), {}});
    addTotalRows(t.rows, {"连顺号", "逆顺号", "连跳号", "逆跳号", "前期号"}, perPositionCodes(u'K', 5));
    addTotalRows(t.rows, {"上期号", "本期号", "日期", "月份", "年份"}, perPositionCodes(u'O', 5));
    addTotalRows(t.rows, {"和数", "和数个位", "大数个", "小数个", "大数和"}, perPositionCodes(u'L', 5));
    addTotalRows(t.rows, {"小数和", "偶数个", "奇数个", "偶数和", "奇数和"}, perPositionCodes(u'M', 5));
    addTotalRows(t.rows, {"合数个", "质数个", "合数合", "质数合", "重上期个"}, perPositionCodes(u'N', 5));
    addTotalRows(t.rows, {"同上期个", "最大振幅", "总跨度"}, {"L3R", "L1R", "L2R"});
    return t;
}

// The search's default bounds: the direct kinds share one row, each group
// kind has its own, looser the more positions it tests.
void setSearchBounds(GameProfile& p) {
    struct Row {
        float kill[4];
        float keep[4];
    };
    constexpr Row direct{{93.8f, 1, 48, 32}, {12, 32, 2, 1}};
    constexpr Row group[] = {
        {{86, 2, 24, 16}, {20, 24, 4, 1}},
        {{78, 3, 18, 10}, {30, 16, 6, 2}},
        {{70, 5, 14, 4}, {38, 10, 8, 2}},
        {{60, 6, 12, 4}, {38, 8, 10, 3}},
    };
    for (KindSpec& kind : p.kinds) {
        const Row& r = kind.play == 0 ? direct : group[std::clamp(kind.option - 2, 0, 3)];
        kind.searchKillBounds = searchBounds(r.kill[0], r.kill[1], r.kill[2], r.kill[3]);
        kind.searchKeepBounds = searchBounds(r.keep[0], r.keep[1], r.keep[2], r.keep[3]);
    }
}

// The words of the formula texts in replacement order: the position words,
// the attribute words giving the letter after a position's "L1", then the
// whole-draw words, "和数个位" before the "和数" it holds.
WordTable wordTable(const QStringList& positionNames) {
    WordTable t;
    for (qsizetype i = 0; i < positionNames.size(); ++i)
        t.emplace_back(positionNames[i], QStringLiteral("L%1").arg(i + 1));
    const std::pair<const char*, const char*> words[] = {
        {"码", "A"},       {"大小", "B"},       {"单双", "C"},       {"5余", "D"},      {"3余", "E"},
        {"6段", "F"},      {"平方", "G"},       {"互补数", "H"},     {"2指数方", "I"},  {"立方", "J"},
        {"邻号和", "P"},   {"邻号差", "Q"},     {"连顺号", "L1K"},   {"逆顺号", "L2K"}, {"连跳号", "L3K"},
        {"逆跳号", "L4K"}, {"前期号", "L5K"},   {"上期号", "L1O"},   {"本期号", "L2O"}, {"日期", "L3O"},
        {"月份", "L4O"},   {"年份", "L5O"},     {"和数个位", "L2L"}, {"和数", "L1L"},   {"大数个", "L3L"},
        {"小数个", "L4L"}, {"大数和", "L5L"},   {"小数和", "L1M"},   {"偶数个", "L2M"}, {"奇数个", "L3M"},
        {"偶数和", "L4M"}, {"奇数和", "L5M"},   {"合数个", "L1N"},   {"质数个", "L2N"}, {"合数和", "L3N"},
        {"质数和", "L4N"}, {"重上期个", "L5N"}, {"最大振幅", "L1R"}, {"总跨度", "L2R"}, {"同上期个", "L3R"}};
    for (const auto& [word, code] : words)
        t.emplace_back(QString::fromUtf8(word), QString::fromLatin1(code));
    return t;
}

} // namespace

const GameProfile& glimonProfile() {
    static const GameProfile profile = [] {
        const QStringList positions{"第一", "第二", "第三", "第四", "第五"};
        GameProfile p =
            namedProfile({"glimon", "华东15选5", "华东15选5", "15V5ER", "15V5ER.txt"}, positions, positions);
        p.playCaptions = {"直选", "组选"};
        buildDigitKinds(p, kNumbers.tested().range, OptionOrder::FromFirst);
        // The five numbers are read as one set of 1..15, whatever place each took.
        p.trendParts = {kNumbers.trendPart(QStringLiteral("号码"), BallColour::Red)};
        // A bet is five numbers of 1..15, unordered: the kind over all five positions sets them.
        p.bets = zoneBetForm(p, {kNumbers.betZone(QStringLiteral("号码"))});
        setSearchBounds(p);
        p.windowTakesFirstDraw = true;
        p.yearDrawCount = 258;
        p.defaultUpdateYears = 3;
        p.dialogUpdateYears = 3;
        p.restoreUpdateYears = 6;
        p.maxUpdateYears = 10;
        p.yearsMenuCaption = QStringLiteral("历史号码更新检索年数设置(&D)");
        p.exampleIssue = QStringLiteral("160121001");
        p.defaultSelectedMethod = true;
        p.startPosition = 5;
        p.startPlay = 1;
        p.drawStepDays = 1;
        p.historyIssueWidth = 1500;
        p.historyPositionWidth = 600;
        p.historyLineTwoDigits = true;
        p.formulaGridWidths = {420, 2700, 500, 420, 600, 2600, 750, 700, 550, 800, 800, 800, 800, 0};
        p.keepLimitText = QStringLiteral("1");
        p.keepLimitResetOnShow = false;
        p.rankingTabCaptions = {"第1", "第2", "第3", "第4", "第5"};
        p.detailColumns = 5;
        p.calcValueForeColor = 0xFF0000; // blue
        p.calcValues = CalcValueRule::ChosenOnly;
        p.exportCalcValues = CalcValueRule::None;
        p.startIssue = QStringLiteral("2007001");
        p.rankingSummaryHeader = QStringLiteral("项目");
        p.stepsIssueWidth = 1200;
        p.stepsDrawnWidth = 1600;
        p.pastList.frameCaption = QStringLiteral("名次");
        p.pastList.directOnly = true;
        p.pastList.highestCountHasColumn = false;
        p.searchForm.keepsOwnPlay = true;
        buildCatalogue(p);

        GameProcedures& g = p.procedures;
        g.deriveDraw = glimonDerivation(p);
        g.entry = {2, true};
        g.distinctRuns = {{1, kPositions}};
        g.online = OnlineSource{2003, QStringLiteral("L5O"),
                                QStringLiteral("/kaijiang/xw?lotId=223515&chartType=zhfb&spanType=3&span="),
                                nullptr, ballChartLayout()};
        g.paramTable = paramTable(p.positionNames);
        // The second play votes at the chosen position, the best walks of a
        // run share what they took, and the tabs pick numbers across each other.
        g.votes = {FirstPlayVotes::ByPosition, SecondPlayVotes::AtKindPosition, BestWalks::ShareTaken,
                   RankingTabs::PicksAcross};
        // The all-kinds export and the clearing take the tables in kind order.
        p.exportKindOrder = p.formulaTables();
        g.wordTable = wordTable(p.positionNames);
        FormulaTextForm& form = g.formulaText;
        form.typedBracket = {{5, 6, 7}, 8};
        form.fileBracket = {{4, 5, 6}, 7};
        form.kindWords = KindWords::Apart;
        form.nextDrawKindLead = u'第';
        g.texts.onlineButtonCaption = QStringLiteral("开奖历史号在线更新(&O)");
        return p;
    }();
    return profile;
}
