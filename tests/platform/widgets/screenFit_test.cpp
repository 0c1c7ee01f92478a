// Fitting a window's frame into the screen's available area, the title bar
// and borders a window manager adds included.
#include "platform/widgets/screenFit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Table-driven checks of fitIntoArea, which takes a client rectangle, the frame margins around it,
// the available area and a least size, and returns the client rectangle to use. One test runs a
// table of cases against a 1366 by 768 area at the origin, the other shifts the area away from it.
// The results are client rectangles, so a frame margin shows up as an offset: top margin 24 gives
// y = 24.
struct FitCase {
    const char* what;
    QRect client;
    QMargins frame;
    QSize least;
    QRect fitted;
};

TEST(ScreenFit, FrameFitsInsideTheAvailableArea) {
    const QRect area(0, 0, 1366, 768);
    const QMargins titleBar(0, 20, 0, 0);
    const QMargins framed(4, 24, 4, 4);
    const std::vector<FitCase> cases{
        {"placed under a title bar, too high", {0, 20, 1360, 768}, titleBar, {600, 500}, {0, 20, 1360, 748}},
        {"too wide and too high", {0, 0, 1400, 820}, framed, {600, 500}, {4, 24, 1358, 740}},
        {"fits, left alone", {100, 120, 758, 600}, framed, {600, 500}, {100, 120, 758, 600}},
        {"fits, moved in from the bottom right", {900, 500, 700, 400}, framed, {}, {662, 364, 700, 400}},
        {"frame above the top, moved down", {10, 5, 700, 400}, framed, {600, 500}, {10, 24, 700, 500}},
        {"least size too high: top of the frame kept inside",
         {0, 50, 800, 900},
         titleBar,
         {600, 800},
         {0, 20, 800, 800}},
        {"no frame known", {0, 0, 1360, 820}, {}, {}, {0, 0, 1360, 768}},
    };
    for (const FitCase& c : cases) {
        const QRect fitted = fitIntoArea(c.client, c.frame, area, c.least);
        EXPECT_EQ(fitted, c.fitted) << c.what;
        // The whole frame can lie inside only if the least height leaves room for it: 800 + 20
        // exceeds 768, so that case skips the containment check.
        if (c.least.height() + c.frame.top() + c.frame.bottom() <= area.height()) {
            EXPECT_TRUE(area.contains(fitted.marginsAdded(c.frame))) << c.what;
        }
    }
}

TEST(ScreenFit, AreaOffTheOrigin) {
    // A panel on the left and on top: the area starts at 48,30.
    const QRect area(48, 30, 1318, 738);
    // The frame's corner goes to 48,30, so the client starts at 48 + 2 = 50 and 30 + 22 = 52.
    EXPECT_EQ(fitIntoArea({0, 0, 800, 600}, {2, 22, 2, 2}, area, {}), QRect(50, 52, 800, 600));
}

} // namespace
