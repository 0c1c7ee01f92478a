// The chart pages of the seven- and five-position digit games, shared by
// Tarvik and Brenok.
#pragma once

#include "common/OnlineSource.h"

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
