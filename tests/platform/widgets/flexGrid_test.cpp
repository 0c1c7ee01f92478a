// The grid view on the offscreen platform: scrolling by TopRow, widths in
// twips, fixed rows that stay drawn while the cells scroll, colours painted
// from &HBBGGRR, mouse releases that move the current cell first, and cut
// texts shown whole in their tool tips.
#include "platform/widgets/flexGrid.h"
#include "support/ui_mouse.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

class FlexGridTest : public ::testing::Test {
protected:
    void TearDown() override { FlexGrid::setWidthScale(0); }
    void SetUp() override {
        FlexGrid::setWidthScale(1.0);
        grid.resize(320, 200);
        grid.setRows(100);
        grid.setCols(8);
        for (int r = 0; r < 100; ++r)
            grid.setTextMatrix(r, 0, QString::number(r));
        for (int c = 1; c < 8; ++c)
            grid.setTextMatrix(0, c, QString("H%1").arg(c));
        grid.show();
        QApplication::processEvents();
    }

    // Sends a mouse event to `target` at `pos` (its own coordinates).
    static void mouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button) {
        QMouseEvent event(type, pos, target->mapToGlobal(pos), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    QPoint cellCenter(int row, int col) const {
        return grid.visualRect(grid.gridModel()->index(row, col)).center();
    }
    // The colour painted at `pos` of `on`, a child of the grid.
    QColor pixel(const QWidget* on, QPoint pos) {
        const QImage image = grid.grab().toImage();
        return image.pixelColor(on->mapTo(&grid, pos));
    }

    FlexGrid grid;
};

TEST_F(FlexGridTest, TopRowScrollsByWholeRows) {
    EXPECT_EQ(grid.topRow(), 1); // the first row under the fixed one

    grid.setTopRow(50);
    EXPECT_EQ(grid.topRow(), 50);
    EXPECT_EQ(grid.rowAt(0), 50);

    // The last row can only come as far up as the last page allows.
    grid.setTopRow(99);
    const int top = grid.topRow();
    EXPECT_GT(top, 50);
    EXPECT_LT(top, 99);
    const QRect last = grid.visualRect(grid.gridModel()->index(99, 1));
    EXPECT_LE(last.bottom(), grid.viewport()->height());

    grid.setTopRow(100); // past the last row: nothing happens
    EXPECT_EQ(grid.topRow(), top);
    grid.setTopRow(0); // a fixed row: the top of the scrollable rows
    EXPECT_EQ(grid.topRow(), 1);

    EXPECT_EQ(grid.leftCol(), 1);
    grid.setLeftCol(3);
    EXPECT_EQ(grid.leftCol(), 3);
    EXPECT_EQ(grid.columnAt(0), 3);
}

// A grid scrolled to its last row keeps it in view when it grows shorter, as
// a window does when the window manager frames it; a grid scrolled to a row
// of its own, or scrolled away from the end since, stays where it is.
TEST_F(FlexGridTest, TopRowPastTheLastPageStaysAtTheEndAsTheGridShrinks) {
    const struct {
        const char* what;
        int topRow;
        int scrolledTo; // -1: not scrolled after
        bool atEnd;
    } cases[] = {{"newest row asked for", 99, -1, true},
                 {"row of the middle asked for", 50, -1, false},
                 {"scrolled away from the end", 99, 20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        grid.resize(320, 200);
        QApplication::processEvents();
        grid.setTopRow(c.topRow);
        if (c.scrolledTo >= 0) grid.verticalScrollBar()->setValue(c.scrolledTo);
        const int top = grid.topRow();
        // Some steps shrink the view by less than a row: as many rows fit.
        for (const int height : {180, 177, 174, 120, 300, 90}) {
            grid.resize(320, height);
            QApplication::processEvents();
            const QRect last = grid.visualRect(grid.gridModel()->index(99, 1));
            if (c.atEnd) {
                EXPECT_TRUE(grid.viewport()->rect().contains(last)) << "height " << height;
            } else {
                EXPECT_EQ(grid.topRow(), top) << "height " << height;
            }
        }
    }
}

TEST_F(FlexGridTest, FixedRowStaysDrawnWhileCellsScroll) {
    grid.setCellBackColor(0, 2, 0x0000FF);  // red, in the fixed row
    grid.setCellBackColor(60, 2, 0xFF0000); // blue
    grid.setTopRow(55);
    QApplication::processEvents();

    const QHeaderView* header = grid.horizontalHeader();
    ASSERT_FALSE(header->isHidden());
    EXPECT_EQ(header->height(), grid.rowHeightTwips(0) / 15);
    EXPECT_TRUE(grid.isRowHidden(0)); // not among the scrolling rows
    // Probed right of the texts.
    const QPoint inHeader(header->sectionViewportPosition(3) - 6, header->height() / 2);
    EXPECT_EQ(pixel(header->viewport(), inHeader).name(), "#ff0000");
    const QRect cell = grid.visualRect(grid.gridModel()->index(60, 2));
    EXPECT_EQ(pixel(grid.viewport(), QPoint(cell.right() - 4, cell.center().y())).name(), "#0000ff");

    grid.setFixedRows(2);
    EXPECT_TRUE(grid.isRowHidden(1));
    EXPECT_EQ(grid.horizontalHeader()->height(), 2 * grid.rowHeightTwips(0) / 15);
    grid.setFixedRows(0);
    EXPECT_FALSE(grid.isRowHidden(0));
    EXPECT_TRUE(grid.horizontalHeader()->isHidden());
}

TEST_F(FlexGridTest, ColWidthTwipsToPixels) {
    const std::vector<std::tuple<int, int, int>> cases{// col, twips set (-2 = left alone), pixels
                                                       {2, -2, 64},
                                                       {2, 1500, 100},
                                                       {3, 0, 0},
                                                       {4, 1200, 80},
                                                       {4, -1, 64}};
    for (const auto& [col, twips, px] : cases) {
        if (twips != -2) grid.setColWidth(col, twips);
        EXPECT_EQ(grid.columnWidth(col), px) << col << " " << twips;
        EXPECT_EQ(grid.colWidth(col), twips >= 0 ? twips : 960) << col;
    }
    // A fixed column's width is the width of the row headers.
    grid.setColWidth(0, 1800);
    EXPECT_EQ(grid.verticalHeader()->width(), 120);
}

TEST_F(FlexGridTest, RightReleaseMovesCurrentCellBeforeMouseUp) {
    std::vector<std::tuple<Qt::MouseButton, int, int, int, int>> ups; // button, signal cell, row(), col()
    QObject::connect(&grid, &FlexGrid::mouseUp, [&](Qt::MouseButton b, int r, int c) {
        ups.emplace_back(b, r, c, grid.row(), grid.col());
    });
    grid.setTopRow(40);
    mouse(grid.viewport(), QEvent::MouseButtonRelease, cellCenter(42, 3), Qt::RightButton);

    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0], std::make_tuple(Qt::RightButton, 42, 3, 42, 3));
    EXPECT_EQ(grid.topRow(), 40); // no scrolling
}

TEST_F(FlexGridTest, LeftClickEmitsMouseUpThenClick) {
    std::vector<QString> events;
    QObject::connect(&grid, &FlexGrid::mouseUp, [&](Qt::MouseButton, int r, int c) {
        events.push_back(QString("up %1,%2").arg(r).arg(c));
    });
    QObject::connect(&grid, &FlexGrid::cellClicked,
                     [&](int r, int c) { events.push_back(QString("click %1,%2").arg(r).arg(c)); });
    mouse(grid.viewport(), QEvent::MouseButtonPress, cellCenter(3, 2), Qt::LeftButton);
    mouse(grid.viewport(), QEvent::MouseButtonRelease, cellCenter(3, 2), Qt::LeftButton);
    EXPECT_EQ(events, (std::vector<QString>{"up 3,2", "click 3,2"}));
    EXPECT_EQ(grid.row(), 3);
    EXPECT_EQ(grid.col(), 2);
}

TEST_F(FlexGridTest, ClickOnFixedRowPicksItsColumn) {
    std::vector<std::pair<int, int>> clicks;
    QObject::connect(&grid, &FlexGrid::cellClicked, [&](int r, int c) { clicks.emplace_back(r, c); });
    grid.setTopRow(30);
    QHeaderView* header = grid.horizontalHeader();
    const QPoint onH4(header->sectionViewportPosition(4) + 5, header->height() / 2);
    mouse(header->viewport(), QEvent::MouseButtonPress, onH4, Qt::LeftButton);
    mouse(header->viewport(), QEvent::MouseButtonRelease, onH4, Qt::LeftButton);

    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{0, 4}}));
    EXPECT_EQ(grid.col(), 4);
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.rowSel(), 99); // the whole column
    EXPECT_EQ(grid.mouseRow(), 0);
    EXPECT_EQ(grid.topRow(), 30);
}

TEST_F(FlexGridTest, RowAndColSetTheCurrentCellWithoutScrolling) {
    grid.setTopRow(20);
    grid.setRow(80);
    grid.setCol(5);
    EXPECT_EQ(grid.currentIndex(), grid.gridModel()->index(80, 5));
    EXPECT_EQ(grid.topRow(), 20);
    grid.setRowSel(85);
    grid.setColSel(6);
    EXPECT_EQ(grid.rowSel(), 85);
    EXPECT_EQ(grid.colSel(), 6);
    EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 12);
    grid.setRow(81); // collapses the selection
    EXPECT_EQ(grid.rowSel(), 81);

    grid.setRows(50); // the current row goes with its row
    EXPECT_EQ(grid.row(), 49);
}

// A column is as wide as its widest text, header included, and never below
// its width in twips; a width of 0 keeps it hidden. A column of numbers
// stands right, one that holds any other text left.
TEST_F(FlexGridTest, ColumnsWidenToTheirTextsAndAlignByContent) {
    const QString wide = QStringLiteral("第七位直选第七位直选第七位直选");
    const QString header = QStringLiteral("杀留Err值（公式错误值）");
    grid.setTextMatrix(5, 2, wide);
    grid.setTextMatrix(0, 3, header);
    grid.setTextMatrix(7, 6, QStringLiteral("hidden text"));
    grid.setColWidth(6, 0);
    grid.setColWidth(4, 3000);
    grid.setTextMatrix(1, 5, QStringLiteral("12"));
    grid.setTextMatrix(2, 5, QStringLiteral("7 "));
    grid.setTextMatrix(3, 4, QStringLiteral("7"));
    grid.setTextMatrix(4, 4, QStringLiteral("0 3 "));
    QApplication::processEvents();

    EXPECT_GE(grid.columnWidth(2), grid.fontMetrics().horizontalAdvance(wide) + 6);
    EXPECT_GE(grid.columnWidth(3), grid.horizontalHeader()->fontMetrics().horizontalAdvance(header) + 6);
    EXPECT_EQ(grid.columnWidth(4), 200) << "the least width holds its short texts";
    EXPECT_EQ(grid.columnWidth(6), 0);
    EXPECT_EQ(grid.colWidth(2), 960) << "the least width stays as set";

    EXPECT_TRUE(grid.isNumericColumn(5));
    EXPECT_FALSE(grid.isNumericColumn(4)) << "a list of numbers is text";
    EXPECT_FALSE(grid.isNumericColumn(2));
    EXPECT_FALSE(grid.isNumericColumn(7)) << "no text at all";

    // A longer text later widens the column again.
    grid.setTextMatrix(9, 4, wide + wide);
    QApplication::processEvents();
    EXPECT_GE(grid.columnWidth(4), grid.fontMetrics().horizontalAdvance(wide + wide) + 6);

    // A hidden column given a width again widens to its text.
    grid.setColWidth(6, 150);
    QApplication::processEvents();
    EXPECT_GE(grid.columnWidth(6), grid.fontMetrics().horizontalAdvance(QStringLiteral("hidden text")) + 6);
    grid.setTextMatrix(3, 6, QStringLiteral("-12"));
    grid.setTextMatrix(7, 6, QStringLiteral("1.5"));
    QApplication::processEvents();
    EXPECT_TRUE(grid.isNumericColumn(6));
    grid.setTextMatrix(8, 6, QStringLiteral("-"));
    QApplication::processEvents();
    EXPECT_FALSE(grid.isNumericColumn(6)) << "a sign alone is no number";
}

TEST_F(FlexGridTest, KeptColumnCutsLongTextsAndYieldsToTheOthers) {
    // 320 pixels: column 1 of 100 pixels, kept, and six of 64 after it.
    grid.setColKeepsWidth(1, true);
    grid.setColWidth(1, 1500);
    const QString longText = QStringLiteral("第七位单双+质数和+第六位平方+第六位邻号差+第一位大小+第一位5段");
    grid.setTextMatrix(2, 1, longText);
    grid.setTextMatrix(3, 1, QStringLiteral("L1A"));
    grid.resize(grid.fullWidth() + 200, 200);
    QApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(1), 100) << "a long text leaves the width as set";
    EXPECT_EQ(grid.cutText(2, 1), longText);
    EXPECT_EQ(grid.cutText(3, 1), QString()) << "a text shown whole";
    grid.setColKeepsWidth(1, false);
    grid.setTextMatrix(4, 1, QStringLiteral("x")); // any change fits the columns again
    QApplication::processEvents();
    EXPECT_GE(grid.columnWidth(1), grid.fontMetrics().horizontalAdvance(longText)) << "no longer kept";
    grid.setColKeepsWidth(1, true);
    QApplication::processEvents();

    // Narrower than every column: the kept one gives up what the last one
    // needs to be in view, down to half its width.
    const auto lastRight = [this] { return grid.columnViewportPosition(7) + grid.columnWidth(7); };
    grid.resize(grid.width() - 200 - 30, 200);
    QApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(1), 70);
    EXPECT_LE(lastRight(), grid.viewport()->width());
    grid.resize(grid.width() - 200, 200);
    QApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(1), 50);
    EXPECT_EQ(grid.cutText(3, 1), QString());
    grid.resize(grid.width() + 400, 200);
    QApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(1), 100);
}

// A kept column that takes the room fills the view as it widens, shows
// then whole what it cut before, and yields like any kept column as the
// view narrows.
TEST_F(FlexGridTest, KeptColumnTakingTheRoomFillsTheView) {
    grid.setColTakesRoom(1, true);
    EXPECT_TRUE(grid.colKeepsWidth(1));
    grid.setColWidth(1, 1500); // 100 pixels
    const QString text = QStringLiteral("第七位单双+质数和+第六位平方+第六位邻号差");
    grid.setTextMatrix(2, 1, text);
    const auto lastRight = [this] { return grid.columnViewportPosition(7) + grid.columnWidth(7); };
    const int others = grid.fullWidth() - grid.fullWidth(0) - 100;

    grid.resize(grid.fullWidth() + 300, 200);
    QApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(1), 400);
    EXPECT_EQ(lastRight(), grid.viewport()->width());
    EXPECT_EQ(grid.cutText(2, 1), QString()) << "whole in the room taken";

    grid.resize(grid.fullWidth() - 30, 200);
    QApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(1), 70);
    EXPECT_EQ(lastRight(), grid.viewport()->width());
    EXPECT_EQ(grid.cutText(2, 1), text);
    EXPECT_EQ(grid.columnWidth(1) + others, grid.viewport()->width());

    grid.setColTakesRoom(1, false);
    QApplication::processEvents();
    grid.resize(grid.fullWidth() + 300, 200);
    QApplication::processEvents();
    EXPECT_TRUE(grid.colKeepsWidth(1)) << "still kept";
    EXPECT_EQ(grid.columnWidth(1), 100);
}

// At its end the grid shows its last row whole and, in a view that is not a
// whole number of rows high, part of a row above: TopRow is the first row
// shown whole, so that a refill, which keeps TopRow, keeps the end in view.
TEST_F(FlexGridTest, RefillAtTheEndKeepsTheLastRowWhole) {
    for (const int height : {200, 205, 211}) {
        SCOPED_TRACE(height);
        grid.resize(320, height);
        QApplication::processEvents();
        grid.setTopRow(99);
        const int top = grid.topRow();
        EXPECT_GE(grid.rowViewportPosition(top), 0);
        grid.setRedraw(false);
        grid.setTextMatrix(99, 1, QStringLiteral("refilled"));
        grid.setRedraw(true);
        QApplication::processEvents();
        EXPECT_EQ(grid.topRow(), top);
        EXPECT_TRUE(grid.viewport()->rect().contains(grid.visualRect(grid.gridModel()->index(99, 1))));
    }
}

// A cut text of any length, with spaces or none, shows whole in a tool tip
// no wider than the screen, over its cell as over its column's header.
TEST_F(FlexGridTest, CutTextShowsWholeInAToolTipWithinTheScreen) {
    grid.setColKeepsWidth(1, true);
    QString expansion;
    for (int term = 0; term < 64; ++term)
        expansion += QString::number(term * 37 % 101) + QStringLiteral("+");
    expansion += QStringLiteral("L1A*2.5");
    const QString texts[] = {
        expansion,
        QString(300, u'7'),
        QStringLiteral("第七位单双 + <b>质数和</b> & \"第六位\"  ").repeated(12),
    };
    QHeaderView* header = grid.horizontalHeader();
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(20).toStdString());
        grid.setTextMatrix(0, 1, text);
        grid.setTextMatrix(2, 1, text);
        QApplication::processEvents();
        ASSERT_EQ(grid.cutText(2, 1), text);
        EXPECT_EQ(cellToolTip(&grid, 2, 1), text);
        const QPoint overHeader(header->sectionViewportPosition(1) + 4, header->height() / 2);
        EXPECT_EQ(toolTipAt(header->viewport(), overHeader), text);
    }
}

TEST_F(FlexGridTest, RedrawOffRebuildsOnceAndKeepsPlace) {
    grid.setTopRow(30);
    grid.setRedraw(false);
    grid.setRows(3000);
    grid.setCols(300);
    grid.setColWidth(299, 300);
    for (int r = 1; r < 3000; r += 100)
        grid.setTextMatrix(r, 299, "v");
    EXPECT_FALSE(grid.updatesEnabled());
    grid.setRedraw(true);

    EXPECT_TRUE(grid.updatesEnabled());
    EXPECT_EQ(grid.verticalHeader()->count(), 3000);
    EXPECT_EQ(grid.columnWidth(299), 20);
    EXPECT_TRUE(grid.isRowHidden(0));
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_EQ(grid.topRow(), 30);
    EXPECT_EQ(grid.textMatrix(2901, 299), "v");
}

} // namespace
