/*
 * Averages the scores of a search's finds and words the means as one line of text. One pass adds
 * up the searched rates of every find and the held-out rates of the finds that had draws held out,
 * while two ranges follow how many draws were measured. Each sum is then divided by its own count,
 * and the wording depends on whether anything was held out and whether the two baselines read the
 * same.
 */
#include "search/findScore.h"

#include <algorithm>

namespace {

QString percent(double x) {
    return QString::number(x, 'f', 1) + QLatin1Char('%');
}

// The fewest and the most of a count over the finds, as the line shows them.
class CountRange {
public:
    void add(int n) {
        // The first count sets both ends, so the initial zeros stay out of the range: 200 then 210
        // gives 200 to 210, not 0 to 210.
        m_fewest = m_seen ? std::min(m_fewest, n) : n;
        m_most = m_seen ? std::max(m_most, n) : n;
        m_seen = true;
    }
    QString text() const {
        return m_fewest == m_most ? QString::number(m_most)
                                  : QStringLiteral("%1～%2").arg(m_fewest).arg(m_most);
    }

private:
    bool m_seen = false;
    int m_fewest = 0;
    int m_most = 0;
};

} // namespace

QString findScoreSummary(const std::vector<FindScore>& scores) {
    if (scores.empty()) return {};
    double searched = 0, searchedBase = 0, heldOut = 0, heldOutBase = 0;
    int held = 0;
    CountRange searchedDraws, heldDraws;
    for (const FindScore& s : scores) {
        searched += s.searched;
        searchedBase += s.searchedBase;
        searchedDraws.add(s.searchedDraws);
        // A find without held-out draws also stays out of the divisor `held`, so its zero rates
        // don't pull that mean down.
        if (s.heldOutDraws <= 0) continue;
        heldDraws.add(s.heldOutDraws);
        heldOut += s.heldOut;
        heldOutBase += s.heldOutBase;
        ++held;
    }
    const double n = double(scores.size());
    const QString searchedText = percent(searched / n);
    const QString searchedBaseText = percent(searchedBase / n);
    const QString draws = searchedDraws.text();
    if (held == 0)
        return QStringLiteral("搜索的 %1 期平均 %2，基准 %3").arg(draws, searchedText, searchedBaseText);
    const QString heldText = percent(heldOut / held);
    const QString heldBaseText = percent(heldOutBase / held);
    // The rounded texts are compared, not the doubles: 90.04 and 89.96 both read 90.0%, so one
    // baseline serves both parts.
    if (heldBaseText == searchedBaseText)
        return QStringLiteral("搜索的 %1 期平均 %2，留出的 %3 期平均 %4，基准 %5")
            .arg(draws, searchedText, heldDraws.text(), heldText, heldBaseText);
    return QStringLiteral("搜索的 %1 期平均 %2（基准 %3），留出的 %4 期平均 %5（基准 %6）")
        .arg(draws, searchedText, searchedBaseText, heldDraws.text(), heldText, heldBaseText);
}
