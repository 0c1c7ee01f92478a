// Varnel: the two-zone game of five balls of 35 and two of 12.
#include "games/registry.h"
#include "games/shared/twoZoneGame.h"
#include "games/varnel/varnelDerive.h"
#include "games/varnel/varnelOnline.h"
#include "model/gameNames.h"

namespace {

// A keep formula of the front zone or of both zones votes for every front
// number but its own; the other votes count at their number.
void varnelChosenVote(const KindSpec& kind, bool kill, int number, std::vector<int>& counts) {
    if (kill || kind.option == 2) {
        ++counts[size_t(number)];
        return;
    }
    for (int n = kind.voteRange.low; n <= kind.voteRange.high; ++n)
        if (n != number) ++counts[size_t(n)];
}

} // namespace

const GameProfile& varnelProfile() {
    static const GameProfile profile = [] {
        GameProfile p = namedProfile({"varnel", "大乐透", "大乐透", "VIZIV", "VIZIV.txt"},
                                     {"前一", "前二", "前三", "前四", "前五", "后一", "后二"},
                                     {"前区", "后区", "前后区"});
        const Zone front{1, 5, 35};
        const Zone back{6, 7, 12};
        QStringList whole = zoneWholeDrawNames(QStringLiteral("前区"), QStringLiteral("前后"), {"年份简"});
        whole << QStringList{"后区和数", "后区和尾", "后区跨度", "后区跨尾", "年份", "月份", "日期"};
        fillTwoZoneGame(
            p, {front, back, QStringLiteral("前区"), QStringLiteral("后区"), 147, whole, {"前区", "前后"}});
        setZoneSearchBounds(
            p,
            {{{{{88, 100, 0, 2, 36, 32768, 0, 0, 12, 32768}, {22.8f, 100, 0, 16, 4, 32768, 0, 0, 1, 32768}}},
              {{{88, 100, 0, 2, 36, 32768, 0, 0, 20, 32768}, {8.8f, 100, 0, 24, 3, 32768, 0, 0, 1, 32768}}},
              {{{78, 100, 0, 4, 12, 32768, 0, 0, 8, 32768}, {26, 100, 0, 12, 4, 32768, 0, 0, 3, 32768}}}}});
        p.exampleIssue = QStringLiteral("16001");
        p.startIssue = QStringLiteral("2016001");
        p.lookbackItems = 11; // with "前指定期", set in the issue-range dialog
        p.yearsMenuCaption = QStringLiteral("历史号码更新检索年(&D)");
        p.procedures.entry = {2, true};
        p.procedures.distinctRuns = {{front.first, front.last}, {back.first, back.last}};
        p.procedures.deriveDraw = varnelDerivation(p);
        p.procedures.chosenVote = varnelChosenVote;
        p.procedures.online = varnelSource();
        return p;
    }();
    return profile;
}
