// The wheel in a hooked window: one row per event for the grid that has the
// focus, wherever the pointer is, and no grid scrolling on its own.
#include "platform/widgets/wheelHook.h"

#include "platform/widgets/flexGrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Drives wheel events through a window that holds two grids, a button and a list box, and checks
// which of them scrolls. SetUp registers the grids and the list as wheel targets, hooks the window
// and activates it; a test then moves the focus with focus(), sends events with turn() and reads
// the top rows. wheelGrid() reports the current target, which follows the focus and not the
// pointer.
class wheel_hook : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QHBoxLayout(&window);
        for (FlexGrid*& grid : grids) {
            grid = new FlexGrid(&window);
            grid->setRows(100);
            grid->setCols(3);
            for (int r = 0; r < 100; ++r)
                grid->setTextMatrix(r, 0, QString::number(r));
            layout->addWidget(grid);
            registerWheelGrid(grid);
        }
        button = new QPushButton(QStringLiteral("OK"), &window);
        layout->addWidget(button);
        list = new QListWidget(&window);
        for (int i = 0; i < 100; ++i)
            list->addItem(QString::number(i));
        layout->addWidget(list);
        registerWheelList(list);
        window.resize(600, 240);
        HookWheel(&window);
        window.show();
        window.activateWindow();
        // The tests depend on focus changes, which need an active window; the events are processed
        // at once so that the activation has taken effect before the test body runs.
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }

    void focus(QWidget* widget) {
        widget->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }

    // A wheel event with the pointer over the middle of `over`.
    static void turn(QWidget* over, int angleY, int angleX = 0) {
        QWidget* target = over;
        // A scroll area gets its wheel events on the viewport, so the event is sent there and not
        // to the outer widget.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(over)) target = area->viewport();
        const QPointF pos = QRectF(target->rect()).center();
        // Only the angle delta is filled in, with 120 for one notch; the pixel delta stays null.
        QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(angleX, angleY), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }

    QWidget window;
    FlexGrid* grids[2] = {};
    QPushButton* button = nullptr;
    QListWidget* list = nullptr;
};

TEST_F(wheel_hook, FocusedGridMovesOneRowPerEvent) {
    focus(grids[0]);
    ASSERT_EQ(wheelGrid(), grids[0]);
    // Starts from a known top row; row 0 is the header, so 1 is the topmost position.
    grids[0]->setTopRow(1);
    ASSERT_EQ(grids[0]->topRow(), 1);

    turn(grids[0], -120);
    EXPECT_EQ(grids[0]->topRow(), 2);
    // The size of the delta does not count, only its sign: -360 moves from row 2 to row 3, not to
    // row 5.
    turn(grids[0], -360); // three notches in one event
    EXPECT_EQ(grids[0]->topRow(), 3);
    turn(grids[0], 120);
    EXPECT_EQ(grids[0]->topRow(), 2);
    turn(grids[0], 0, -120); // no vertical turn
    EXPECT_EQ(grids[0]->topRow(), 2);
    EXPECT_EQ(grids[1]->topRow(), 1);
}

TEST_F(wheel_hook, StopsAtBothEnds) {
    focus(grids[0]);
    grids[0]->setTopRow(1);
    turn(grids[0], 120);
    EXPECT_EQ(grids[0]->topRow(), 1);

    grids[0]->setTopRow(99); // as far as the last page allows
    // The last reachable top row depends on how many rows fit in the window, so it is read back
    // rather than written as a number.
    const int last = grids[0]->topRow();
    turn(grids[0], -120);
    EXPECT_EQ(grids[0]->topRow(), last);
}

TEST_F(wheel_hook, PointerElsewhereStillMovesFocusedGrid) {
    focus(grids[0]);
    // The pointer is over the second grid but the first has the focus: the first goes from 1 to 2,
    // and the turn over the list below takes it to 3.
    turn(grids[1], -120);
    EXPECT_EQ(grids[0]->topRow(), 2);
    EXPECT_EQ(grids[1]->topRow(), 1);
    turn(list, -120);
    EXPECT_EQ(grids[0]->topRow(), 3);
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
}

TEST_F(wheel_hook, FocusLeavingTheGridsMovesNoGrid) {
    focus(grids[1]);
    ASSERT_EQ(wheelGrid(), grids[1]);
    focus(button);
    EXPECT_EQ(wheelGrid(), nullptr);
    // With no target, a turn over a grid must not fall through to that grid's own scrolling
    // either.
    turn(grids[1], -120);
    turn(grids[0], -360);
    EXPECT_EQ(grids[0]->topRow(), 1);
    EXPECT_EQ(grids[1]->topRow(), 1);
}

TEST_F(wheel_hook, ListBoxKeepsItsOwnScrolling) {
    focus(list);
    ASSERT_EQ(wheelGrid(), list);
    // The list is the target now, so a turn over a grid is not passed to that grid, although it is
    // registered too.
    turn(grids[0], -120);
    EXPECT_EQ(grids[0]->topRow(), 1);
    turn(list, -120);
    EXPECT_GT(list->verticalScrollBar()->value(), 0);
    // Losing the focus leaves the list box as the target.
    focus(button);
    EXPECT_EQ(wheelGrid(), list);
}

TEST_F(wheel_hook, UnhookedWindowIsLeftAlone) {
    // This window is not given to HookWheel, so its list should scroll by Qt's own handling even
    // while a grid in the hooked window is the target.
    QWidget other;
    auto* layout = new QHBoxLayout(&other);
    auto* list2 = new QListWidget(&other);
    for (int i = 0; i < 100; ++i)
        list2->addItem(QString::number(i));
    layout->addWidget(list2);
    other.resize(200, 200);
    other.show();
    QApplication::processEvents();
    // Showing the second window may take the activation away, so the hooked one is activated again
    // before its grid gets the focus.
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    focus(grids[0]);
    ASSERT_EQ(wheelGrid(), grids[0]);
    turn(list2, -120);
    EXPECT_EQ(grids[0]->topRow(), 1);
    EXPECT_GT(list2->verticalScrollBar()->value(), 0);
}

} // namespace
