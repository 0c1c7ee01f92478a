/*
 * Builds a history by appending one draw per given digit from a single row of zeros in which only
 * L7A changes.
 */
#include "support/lastDigitHistory.h"

#include "model/gameProfile.h"
#include "games/registry.h"
#include "history/derive.h"

History lastDigitHistory(const std::vector<int>& lastDigits) {
    const GameProfile& p = tarvikProfile();
    History h(p);
    const int l7a = columnIndex(p, QStringLiteral("L7A"));
    std::vector<int> values(size_t(p.historyColumns().size()), 0);
    int n = 0;
    for (int d : lastDigits) {
        values[size_t(l7a)] = d;
        // n is raised before use, so the first draw is 001.
        h.append(QStringLiteral("2016%1").arg(++n, 3, 10, QLatin1Char('0')), values);
    }
    return h;
}
