// Varnel's results pages: one chart page a year, a row a draw.
#pragma once

#include "common/OnlineSource.h"
#include "games/tarvik/tarvik_online.h"

// The digit games' chart with balls of two digits: ball i (from 1) at
// p + 17 + 3i. A row of a draw still to come lists no balls. The layout holds
// for any number of balls.
inline PageLayout ballChartLayout() {
    PageLayout layout = chartPageLayout();
    layout.numberStep = 3;
    layout.numberChars = 2;
    layout.comingDrawsEndYear = true;
    return layout;
}

// A stored draw's year is the year of its issue, its first four digits.
inline OnlineSource varnelSource() {
    OnlineSource source;
    source.firstYear = 2007;
    source.pathAndQuery = QStringLiteral("/kaijiang/xw?lotId=120029&chartType=zhfb&spanType=3&span=");
    source.layout = ballChartLayout();
    source.yearFromIssue = true;
    return source;
}
