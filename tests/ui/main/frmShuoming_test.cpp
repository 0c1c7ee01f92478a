// The parameter window over a small history: the layout of each game, the
// values of the newest draw, the copy on click and the window's lifetime.
#include "ui/main/frmShuoming.h"

#include "games/registry.h"
#include "history/history.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/wheelHook.h"
#include "support/testHistory.h"
#include "support/ui_mouse.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Oldest draw first, so the newest holds 1 to 7. Both draws have the same digits in opposite
// order, and so the same sum (28) and prime count; row 1, with 1 first and 7 last, tells which of
// them is shown.
const std::vector<TestDraw> kTarvikDraws = {{{7, 6, 5, 4, 3, 2, 1}, "2016122", QDate(2016, 10, 16)},
                                            {{1, 2, 3, 4, 5, 6, 7}, "2016123", QDate(2016, 10, 18)}};

FlexGrid* gridOf(QWidget& window) {
    return window.findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1"));
}

// Focus needs a shown, active window. processEvents delivers the pending show and activation
// events before the test goes on.
void showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
}

struct Cell {
    int row, col;
    const char* text;
};

// EXPECT rather than ASSERT, so one wrong cell does not hide the others; the message names the
// cell because the loop reports from a single source line.
void expectCells(const FlexGrid& grid, const std::vector<Cell>& cells) {
    for (const Cell& c : cells)
        EXPECT_EQ(grid.textMatrix(c.row, c.col), QString::fromUtf8(c.text))
            << "cell " << c.row << "," << c.col;
}

TEST(param_window, TarvikShowsTheNewestDraw) {
    const History history = testHistory(tarvikProfile(), kTarvikDraws);
    frmShuoming window(tarvikProfile(), history);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("参数对照"));
    FlexGrid* grid = gridOf(window);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rows(), 48);
    EXPECT_EQ(grid->cols(), 9);
    EXPECT_EQ(grid->fixedRows(), 1);
    EXPECT_EQ(grid->fixedCols(), 1);

    // Worked from the draw 1 to 7: row 7 holds 7 times 7. Row 14 counts the numbers by remainder
    // after division by 3, in the order 1, 2, 0: 1, 4, 7, then 2, 5, then 3, 6 give 3, 2, 2. Row
    // 16 counts the primes 2, 3, 5 and 7, and row 38 is one past the 123 that ends the draw's
    // issue.
    expectCells(*grid, {{0, 0, ""},          {0, 1, "第一位"},
                        {0, 7, "第七位"},    {0, 8, "总位"},
                        {1, 0, "号码"},      {1, 1, "1"},
                        {1, 7, "7"},         {1, 8, ""},
                        {7, 7, "49"},        {10, 0, "2指数方(2作底值作指数）"},
                        {14, 1, "3"},        {14, 2, "2"},
                        {14, 3, "2"},        {14, 4, ""},
                        {14, 7, ""},         {14, 8, ""},
                        {15, 0, "最大振幅"}, {15, 1, ""},
                        {16, 0, "质数个"},   {16, 8, "4"},
                        {20, 0, "和数"},     {20, 8, "28"},
                        {38, 0, "期号"},     {38, 8, "124"},
                        {47, 0, "日期合"},   {47, 1, ""}});
    const char* const row8[] = {"2", "2", "1", "1", "1", "2", "2"};
    for (int c = 1; c <= 7; ++c)
        EXPECT_EQ(grid->textMatrix(8, c), QString::fromUtf8(row8[c - 1])) << "row 8 column " << c;

    EXPECT_EQ(grid->colWidth(0), 2000);
    EXPECT_EQ(grid->colWidth(7), 800);
    EXPECT_EQ(grid->colWidth(8), FlexGridModel::DefaultColWidthTwips);
}

TEST(param_window, OtherGamesByLabel) {
    // Five positions put 总位 in column 6, where the sum 15 lands. Of 1 to 5 just the 3 divides by
    // 3, hence the 1 in row 14, column 3.
    const History brenok = testHistory(brenokProfile(), {{{1, 2, 3, 4, 5}, "2016123", QDate(2016, 10, 18)}});
    frmShuoming five(brenokProfile(), brenok);
    FlexGrid* grid = gridOf(five);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rows(), 48);
    EXPECT_EQ(grid->cols(), 7);
    expectCells(*grid, {{0, 1, "万位"},
                        {0, 5, "个位"},
                        {0, 6, "总位"},
                        {1, 5, "5"},
                        {8, 5, "1"},
                        {13, 0, "邻号差"},
                        {14, 0, "除3余N(对应120)个数"},
                        {14, 3, "1"},
                        {14, 4, ""},
                        {16, 0, "质数个"},
                        {20, 0, "和数"},
                        {20, 6, "15"},
                        {47, 0, "日期合"}});
    EXPECT_EQ(grid->colWidth(0), 2000);
    EXPECT_EQ(grid->colWidth(1), FlexGridModel::DefaultColWidthTwips);

    // Four rows more than the other games: from 质数个 down the labels checked here sit four rows
    // lower, such as 和数 at 24 instead of 20. Of 1, 2 and 3 just the 1 leaves 1 when divided by 5,
    // so row 14 shows 1 under 总位.
    const History kosmar = testHistory(kosmarProfile(), {{{1, 2, 3}, "2016123", QDate(2016, 10, 18)}});
    frmShuoming three(kosmarProfile(), kosmar);
    grid = gridOf(three);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rows(), 52);
    EXPECT_EQ(grid->cols(), 5);
    expectCells(*grid, {{0, 1, "百位"},
                        {0, 3, "个位"},
                        {0, 4, "总位"},
                        {1, 3, "3"},
                        {7, 3, "9"},
                        {8, 0, "互补数"},
                        {11, 0, "除3余N(对应120)个数"},
                        {13, 0, "邻号差"},
                        {14, 0, "除5余1"},
                        {14, 4, "1"},
                        {14, 1, ""},
                        {18, 0, "除5余0"},
                        {19, 0, "最大振幅"},
                        {20, 0, "质数个"},
                        {24, 0, "和数"},
                        {24, 4, "6"},
                        {41, 0, "同上期数"},
                        {42, 0, "期号"},
                        {42, 4, "124"},
                        {51, 0, "日期合"}});
}

TEST(param_window, EmptyHistoryShowsTheCardOnly) {
    // Without a draw the header and the labels are still filled, and the value cells stay empty.
    frmShuoming window(tarvikProfile(), History(tarvikProfile()));
    FlexGrid* grid = gridOf(window);
    ASSERT_NE(grid, nullptr);
    expectCells(*grid, {{0, 8, "总位"}, {1, 0, "号码"}, {1, 1, ""}, {20, 8, ""}, {47, 0, "日期合"}});
}

TEST(param_window, ClickCopiesTheCell) {
    const History history = testHistory(tarvikProfile(), kTarvikDraws);
    frmShuoming window(tarvikProfile(), history);
    showActive(window);
    FlexGrid* grid = gridOf(window);
    ASSERT_NE(grid, nullptr);
    QClipboard* clipboard = QGuiApplication::clipboard();

    // Known text goes in first, so a click that copies nothing cannot pass on what was on the
    // clipboard before.
    clipboard->setText(QStringLiteral("before"));
    clickCell(grid, 20, 8);
    EXPECT_EQ(clipboard->text(), QStringLiteral("28"));
    // An empty cell is copied as well: the 28 of the last click has to give way to empty text.
    clickCell(grid, 20, 1);
    EXPECT_EQ(clipboard->text(), QString());
    clickCell(grid, 8, 3);
    EXPECT_EQ(clipboard->text(), QStringLiteral("1"));
}

TEST(param_window, GridIsTheWheelTarget) {
    const History history = testHistory(tarvikProfile(), kTarvikDraws);
    frmShuoming window(tarvikProfile(), history);
    showActive(window);
    FlexGrid* grid = gridOf(window);
    ASSERT_NE(grid, nullptr);
    grid->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(wheelGrid(), grid);

    const int top = grid->topRow();
    const QPointF pos = QRectF(grid->viewport()->rect()).center();
    // A wheel notch is 120 in Qt's angle delta, so -360 is three notches in one event; the grid is
    // expected to move by one row, not three.
    QWheelEvent turn(pos, grid->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, -360), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &turn);
    EXPECT_EQ(grid->topRow(), top + 1);
}

// Open again while open: the same window with the values of its load. Closed
// and opened again: the newest draw now.
TEST(param_window, KeepsItsDrawWhileOpen) {
    QWidget owner;
    History history = testHistory(tarvikProfile(), kTarvikDraws);
    // The window is deleted during the test, so a QPointer holds it: it turns null with the object
    // instead of dangling.
    QPointer<frmShuoming> first = frmShuoming::showFor(tarvikProfile(), history, &owner);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());

    std::vector<TestDraw> three = kTarvikDraws;
    three.push_back({{9, 9, 9, 9, 9, 9, 9}, "2016124", QDate(2016, 10, 20)});
    // Assigns into the same History object the open window was given: a window that read it again
    // would show 7 times 9, or 63, instead of 28.
    history = testHistory(tarvikProfile(), three);
    EXPECT_EQ(frmShuoming::showFor(tarvikProfile(), history, &owner), first.data());
    EXPECT_EQ(gridOf(*first)->textMatrix(20, 8), QStringLiteral("28"));

    first->close();
    // Closing leaves the deletion as a posted event and no event loop runs here to take it, so it
    // is sent by hand; without this step the pointer would not be null yet.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    frmShuoming* second = frmShuoming::showFor(tarvikProfile(), history, &owner);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(gridOf(*second)->textMatrix(20, 8), QStringLiteral("63"));
}

} // namespace
