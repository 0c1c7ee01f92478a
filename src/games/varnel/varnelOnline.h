// Varnel's results pages: one chart page a year, a row a draw.
#pragma once

#include "model/onlineSource.h"
#include "games/shared/chartPages.h"

// A stored draw's year is the year of its issue, its first four digits.
inline OnlineSource varnelSource() {
    OnlineSource source;
    source.firstYear = 2007;
    source.pathAndQuery = QStringLiteral("/kaijiang/xw?lotId=120029&chartType=zhfb&spanType=3&span=");
    source.layout = ballChartLayout();
    source.yearFromIssue = true;
    return source;
}
