#include "search/findScore.h"

#include <algorithm>

namespace {

QString percent(double x) {
    return QString::number(x, 'f', 1) + QLatin1Char('%');
}

} // namespace

QString findScoreSummary(const std::vector<FindScore>& scores) {
    if (scores.empty()) return {};
    double searched = 0, searchedBase = 0, heldOut = 0, heldOutBase = 0;
    int held = 0, fewestHeld = 0, mostHeld = 0;
    for (const FindScore& s : scores) {
        searched += s.searched;
        searchedBase += s.searchedBase;
        if (s.heldOutDraws <= 0) continue;
        fewestHeld = held == 0 ? s.heldOutDraws : std::min(fewestHeld, s.heldOutDraws);
        mostHeld = std::max(mostHeld, s.heldOutDraws);
        heldOut += s.heldOut;
        heldOutBase += s.heldOutBase;
        ++held;
    }
    const double n = double(scores.size());
    const QString searchedText = percent(searched / n);
    const QString searchedBaseText = percent(searchedBase / n);
    if (held == 0) return QStringLiteral("搜索期内平均 %1，基准 %2").arg(searchedText, searchedBaseText);
    const QString draws = fewestHeld == mostHeld ? QString::number(mostHeld)
                                                 : QStringLiteral("%1～%2").arg(fewestHeld).arg(mostHeld);
    const QString heldText = percent(heldOut / held);
    const QString heldBaseText = percent(heldOutBase / held);
    if (heldBaseText == searchedBaseText)
        return QStringLiteral("搜索期内平均 %1，留出的 %2 期平均 %3，基准 %4")
            .arg(searchedText, draws, heldText, heldBaseText);
    return QStringLiteral("搜索期内平均 %1（基准 %2），留出的 %3 期平均 %4（基准 %5）")
        .arg(searchedText, searchedBaseText, draws, heldText, heldBaseText);
}
