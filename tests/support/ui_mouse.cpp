#include "support/ui_mouse.h"

#include "platform/widgets/flexGrid.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <gtest/gtest.h>

void clickAt(QWidget* target, QPoint pos, Qt::MouseButton button, bool twice) {
    auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    };
    send(QEvent::MouseButtonPress, button);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    if (twice) {
        send(QEvent::MouseButtonDblClick, button);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
    QApplication::processEvents();
}

void clickCell(FlexGrid* grid, int row, int col, Qt::MouseButton button, bool twice) {
    ASSERT_NE(grid, nullptr);
    const QModelIndex index = grid->gridModel()->index(row, col);
    grid->scrollTo(index);
    QWidget* target = grid->viewport();
    const QPoint pos = grid->visualRect(index).center();
    ASSERT_TRUE(target->rect().contains(pos)) << "cell " << row << "," << col << " is not in view";
    clickAt(target, pos, button, twice);
}

QString cellToolTip(FlexGrid* grid, int row, int col) {
    const QPoint pos = grid->visualRect(grid->gridModel()->index(row, col)).center();
    EXPECT_TRUE(grid->viewport()->rect().contains(pos)) << "cell " << row << "," << col << " is not in view";
    QHelpEvent help(QEvent::ToolTip, pos, grid->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(grid->viewport(), &help);
    const QString shown = QToolTip::text();
    QToolTip::hideText();
    return shown;
}
