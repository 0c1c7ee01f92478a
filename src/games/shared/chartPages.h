// The results sites' chart pages, one a year, a row a draw: the digit games'
// chart and its form with balls of two digits.
#pragma once

#include "model/onlineSource.h"

// At the issue marker "yyyynnn" p: the date's year at p + 7, month at p + 12,
// day at p + 15, and the digit of position i (from 1) at p + 18 + 2i.
inline PageLayout chartPageLayout() {
    PageLayout layout;
    layout.yearAt = 7;
    layout.monthAt = 12;
    layout.dayAt = 15;
    layout.firstNumberAt = 20;
    layout.numberStep = 2;
    layout.numberChars = 1;
    return layout;
}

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
