#include "support/ui_mouse.h"

#include "platform/widgets/flexGrid.h"

#include <QApplication>
#include <QMouseEvent>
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
