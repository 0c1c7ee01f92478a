/*
 * Completes a digit game whose draws come from a chart page: the columns are filled with a repeat
 * base of 5, then the online source is set from the caller's path and the shared layout.
 */
#include "games/shared/chartDigitGame.h"

#include "games/shared/chartPages.h"
#include "games/shared/digitGame.h"

void fillChartDigitGame(GameProfile& p, const QString& chartPath) {
    fillDigitColumns(p,
                     {{"I", "J", "K", "L", "M"},
                      QLatin1Char('P'),
                      {},
                      QLatin1Char('Q'),
                      QLatin1Char('L'),
                      QLatin1Char('M')},
                     5);
    p.procedures.online = OnlineSource{2004, QStringLiteral("NF"), chartPath, nullptr, chartPageLayout()};
}
