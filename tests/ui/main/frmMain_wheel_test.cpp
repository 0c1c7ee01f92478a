// The wheel in the main window: the grid that has the focus moves one row per
// event wherever the pointer is; with the focus elsewhere no grid moves.
#include "support/ui_mainWindowFixture.h"

#include "games/registry.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/wheelHook.h"

#include <QApplication>
#include <QPushButton>
#include <QWheelEvent>

namespace {

// ctest -R wheel selects the suite by this name.
class frmMain_wheel : public MainWindowFixture {
protected:
    void SetUp() override {
        useGame(tarvikProfile());
        seedDraws(QStringLiteral("2016001"), 100);
        // Enough formulas for the formula grid to scroll as well.
        for (int i = 0; i < 40; ++i)
            seedFormula(QStringLiteral("Gongshi1D"), true, QStringLiteral("L7A+%1").arg(i));
        openWindow();
        history = control<FlexGrid>(QStringLiteral("MSFlexGrid1"));
        formulas = control<FlexGrid>(QStringLiteral("MSFlexGrid2"));
        ASSERT_TRUE(history && formulas);
        ASSERT_EQ(history->rows(), 101);
        ASSERT_EQ(formulas->rows(), 41);
        for (FlexGrid* grid : {history, formulas}) {
            grid->setFixedHeight(160);
            QApplication::processEvents();
            grid->setTopRow(1);
            ASSERT_EQ(grid->topRow(), 1);
        }
    }

    // One wheel event with the pointer over the middle of `grid`.
    static void turn(FlexGrid* grid, int angleY) {
        QWidget* target = grid->viewport();
        const QPointF pos = QRectF(target->rect()).center();
        QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, angleY), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }

    // Top rows of the history grid and the formula grid.
    std::pair<int, int> tops() const { return {history->topRow(), formulas->topRow()}; }

    FlexGrid* history = nullptr;
    FlexGrid* formulas = nullptr;
};

TEST_F(frmMain_wheel, FocusedGridMovesOneRowPerEvent) {
    focus(history);
    ASSERT_EQ(wheelGrid(), history);

    turn(history, -120);
    EXPECT_EQ(tops(), std::make_pair(2, 1));
    // Three notches in one event, with the pointer over the other grid.
    turn(formulas, -360);
    EXPECT_EQ(tops(), std::make_pair(3, 1));
    turn(history, 120);
    turn(history, 120);
    EXPECT_EQ(tops(), std::make_pair(1, 1));
    turn(history, 120);
    EXPECT_EQ(tops(), std::make_pair(1, 1)) << "nothing above the first row";

    focus(formulas);
    turn(history, -120);
    EXPECT_EQ(tops(), std::make_pair(1, 2));
}

TEST_F(frmMain_wheel, NoGridMovesWithTheFocusElsewhere) {
    focus(history);
    focus(control<QPushButton>(QStringLiteral("Command1")));
    ASSERT_EQ(wheelGrid(), nullptr);
    for (FlexGrid* over : {formulas, history}) {
        turn(over, -120);
        turn(over, -360);
    }
    EXPECT_EQ(tops(), std::make_pair(1, 1));
}

} // namespace
