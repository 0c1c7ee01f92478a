/*
 * Fills a game profile from its zones: shared defaults, the three kinds with the balls they test,
 * the search bounds, and the codes and names of the parameters. A Zone is first turned into a
 * TestedSet, from which the kinds, the trend parts and the bet zones all take their positions and
 * range. The order of calls matters: buildZoneKinds reads the option captions, setZoneSearchBounds
 * changes only kinds already listed, and buildZoneCatalogue reads the positions and their names.
 */
#include "zone/zoneCatalogue.h"

// Both ends are included and positions stay 1-based: first 6, last 7 and top 12 give the positions
// 6 and 7 with the range 1..12.
TestedSet Zone::tested() const {
    TestedSet set{{}, NumberRange{1, top}};
    for (int b = first; b <= last; ++b)
        set.positions.push_back(b);
    return set;
}

TrendPart Zone::trendPart(const QString& name, BallColour colour) const {
    const TestedSet set = tested();
    return {name, set.positions, set.range, -1, colour};
}

BetZoneOf Zone::betZone(const QString& name) const {
    const TestedSet set = tested();
    return {name, set.positions, set.range};
}

// Assigns its fields unconditionally, so a game that differs in one of them must set its own value
// after this call.
void applyZoneDefaults(GameProfile& p) {
    p.yearDrawCount = 154;
    p.exampleIssue = QStringLiteral("2016001");
    p.deleteProposesFromNewest = true;
    p.startIssue = QStringLiteral("2007001");
    p.historyHighlightsKind = false;
    p.pastList.optionName = QStringLiteral("Option1");
    p.pastList.frameCaption = QStringLiteral("位数");
    p.pastList.optionSuffix = QStringLiteral("位");
    p.pastList.highestCountHasColumn = false;
    p.pastVotesInFirstKindRange = true;
    p.countsStarts = true;
    p.kindChoiceCaption = QStringLiteral("种类选择");
    p.playCaptions.clear();
    p.defaultSelectedMethod = true;
    p.defaultUpdateYears = 6;
    p.dialogUpdateYears = 6;
    p.restoreUpdateYears = 6;
    p.maxUpdateYears = 10;
    p.formulaGridWidths = {420, 2700, 500, 420, 600, 2600, 750, 700, 550, 800, 800, 800, 800, 0};
    p.calcValueForeColor = 0xFF0000; // blue
    p.calcValues = CalcValueRule::ChosenOnly;
    p.exportCalcValues = CalcValueRule::None;
    p.historyLineTwoDigits = true;
    p.procedures.entry.boxChars = 2;
    p.keepLimitText = QStringLiteral("6");
    p.keepLimitResetOnShow = false;
    p.procedures.votes.firstPlay = FirstPlayVotes::ChosenKind;
    p.rankingSummaryHeader = QStringLiteral("项目");
    p.detailColumns = 5;
    p.stepsIssueWidth = 1200;
    p.stepsDrawnWidth = 2600;
    p.searchQuotaDefault = QStringLiteral("200");
    p.searchForm.sectionOffset = 0;
    p.searchForm.addModeKeepsTermCount = true;
    p.procedures.texts.yearsRangeMessage =
        QStringLiteral("为了保证时效性和提高计算效率，软件只能统计10年以内的数据，请输入2到%1中的自然数。");
    p.procedures.texts.onlineButtonCaption = QStringLiteral("开奖历史号在线更新(&O)");
}

// Each of the three lists must hold at least one zone, since front() or back() is taken of it. The
// old kinds and export order are cleared first, so a second call rebuilds them instead of adding
// to them.
void buildZoneKinds(GameProfile& p, const std::vector<Zone>& zone1, const std::vector<Zone>& zone2,
                    const std::vector<Zone>& both) {
    p.kinds.clear();
    p.exportKindOrder.clear();
    const std::vector<Zone>* zones[] = {&zone1, &zone2, &both};
    for (int k = 1; k <= 3; ++k) {
        KindSpec kind;
        kind.table = QStringLiteral("Gongshi%1").arg(k);
        kind.caption = p.optionCaptions.value(k - 1);
        // A formula text names a zone kind by its caption's first two
        // characters: 前区, 后区, 前后.
        kind.classWord = kind.caption.left(2);
        kind.option = k;
        kind.play = 0;
        kind.searchNumber = k;
        for (const Zone& z : *zones[k - 1])
            kind.tested.push_back(z.tested());
        kind.voteRange = kind.tested.front().range;
        p.kinds.push_back(kind);
        p.exportKindOrder << kind.table;
    }
    // The past-results list opens on zone 2's last ball when zone 2 is chosen.
    p.pastList.startPositions = {1, zone2.back().last, 1};
    p.drawnSecondZone = zone2.front().first;
}

// Option 1..3 selects bounds[0..2], with kill at index 0 and keep at index 1. A kind with another
// option keeps the bounds it has.
void setZoneSearchBounds(GameProfile& p, const std::array<ZoneSearchBounds, 3>& bounds) {
    for (KindSpec& kind : p.kinds) {
        if (kind.option < 1 || kind.option > 3) continue;
        kind.searchKillBounds = bounds[size_t(kind.option - 1)][0];
        kind.searchKeepBounds = bounds[size_t(kind.option - 1)][1];
    }
}

// The order is binding: buildZoneCatalogue hands these names out one after another to the
// whole-draw columns, so a name added or removed here shifts every later one.
QStringList zoneWholeDrawNames(const QString& zone1, const QString& both, const QStringList& dateNames) {
    QStringList names{"连顺号", both + "和差", "连跳号", both + "差尾", "前期号", "上期号", "本期号"};
    names << dateNames;
    const QStringList sums{"和数",   "和尾",   "大数个",   "小数个",   "大数和",   "小数和",
                           "偶数个", "奇数个", "偶数和",   "奇数和",   "合数个",   "质数个",
                           "合数和", "质数和", "重上期个", "同上期个", "最大振幅", "总跨度"};
    for (const QString& s : sums)
        names << zone1 + s;
    // The first 16 sums apply to both zones; the last two, 最大振幅 and 总跨度, are left to zone 1.
    for (const QString& s : sums.mid(0, 16))
        names << both + s;
    return names;
}

void buildZoneCatalogue(GameProfile& p, int count, const QString& perBallLetters,
                        const QStringList& wholeDrawNames, const QStringList& letterWords) {
    static const QStringList zoneWords{"码",     "大小",   "单双", "5余",    "3余",    "5段", "平方",
                                       "互补数", "余位和", "立方", "邻号和", "邻号差", "3段", "码尾"};
    const QStringList& perBallWords = letterWords.isEmpty() ? zoneWords : letterWords;
    p.paramCode = QStringList{QString()};
    p.paramName = QStringList{QString()};
    // Advances only at a whole-draw column, so per-ball columns in between use up no name. Once
    // wholeDrawNames runs out, the remaining names are empty.
    int whole = 0;
    for (int i = 1; i <= count; ++i) {
        // The index runs through the balls before the letter changes. With 7 positions, entry 9
        // has ball 8 % 7 + 1 = 2 and letter 'A' + 8 / 7 = 'B', giving L2B.
        const int ball = (i - 1) % p.positions + 1;
        const QChar letter(char16_t(u'A' + (i - 1) / p.positions));
        p.paramCode << QStringLiteral("L%1%2").arg(ball).arg(letter);
        // The word is chosen by the letter's place in perBallLetters, not by the letter itself, so
        // both lists must be in the same order.
        const qsizetype word = perBallLetters.indexOf(letter);
        p.paramName << (word >= 0 ? p.positionNames.value(ball - 1) + perBallWords.value(word)
                                  : wholeDrawNames.value(whole++));
    }
}
