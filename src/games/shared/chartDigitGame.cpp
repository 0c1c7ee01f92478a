#include "games/shared/chartDigitGame.h"

#include "games/shared/chartPages.h"
#include "history/derive.h"
#include "model/catalogue.h"

void fillChartDigitGame(GameProfile& p, const QString& chartPath) {
    p.letters = {{"I", "J", "K", "L", "M"}, QLatin1Char('P'), {}, QLatin1Char('Q'), QLatin1Char('L'), QLatin1Char('M')};
    p.repeatBase = 5;
    buildDigitCatalogue(p);
    GameProcedures& g = p.procedures;
    g.deriveDraw = digitDerivation(p);
    g.entry = {1, true};
    g.online = OnlineSource{2004, QStringLiteral("NF"), chartPath, nullptr, chartPageLayout()};
}
