/*
 * Builds mouse and help events by hand and delivers them with sendEvent, so the target has handled
 * each one before the next is made. The cell functions turn a row and column into the centre of
 * the cell's visual rectangle and pass that point to clickAt or toolTipAt. Only clickCell scrolls;
 * cellToolTip needs the cell already in view.
 */
#include "support/ui_mouse.h"

#include "platform/widgets/flexGrid.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTextDocument>
#include <QToolTip>
#include <gtest/gtest.h>

#include <algorithm>

void clickAt(QWidget* target, QPoint pos, Qt::MouseButton button, bool twice) {
    auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        // `button` is the one that changed and `buttons` those still held afterwards, hence none
        // on a release.
        QMouseEvent e(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    };
    send(QEvent::MouseButtonPress, button);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    if (twice) {
        // Qt reports the second press of a double click as MouseButtonDblClick, in place of
        // another MouseButtonPress.
        send(QEvent::MouseButtonDblClick, button);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
    QApplication::processEvents();
}

void clickCell(FlexGrid* grid, int row, int col, Qt::MouseButton button, bool twice) {
    ASSERT_NE(grid, nullptr);
    const QModelIndex index = grid->gridModel()->index(row, col);
    grid->scrollTo(index);
    // visualRect() is in viewport coordinates, so the viewport has to receive the event, not the
    // grid itself.
    QWidget* target = grid->viewport();
    const QPoint pos = grid->visualRect(index).center();
    ASSERT_TRUE(target->rect().contains(pos)) << "cell " << row << "," << col << " is not in view";
    clickAt(target, pos, button, twice);
}

QString cellToolTip(FlexGrid* grid, int row, int col) {
    const QPoint pos = grid->visualRect(grid->gridModel()->index(row, col)).center();
    // ASSERT_TRUE would not compile here, as it returns without a value; after a failure the tip
    // is still asked for.
    EXPECT_TRUE(grid->viewport()->rect().contains(pos)) << "cell " << row << "," << col << " is not in view";
    return toolTipAt(grid->viewport(), pos);
}

QString toolTipAt(QWidget* target, QPoint pos) {
    QHelpEvent help(QEvent::ToolTip, pos, target->mapToGlobal(pos));
    QApplication::sendEvent(target, &help);
    const QString shown = QToolTip::text();
    if (shown.isEmpty()) return shown;
    // Qt names the label it shows a tool tip in.
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto tip = std::find_if(windows.begin(), windows.end(), [](const QWidget* w) {
        return w->isVisible() && w->objectName() == QLatin1String("qtooltip_label");
    });
    EXPECT_NE(tip, windows.end()) << "no tool tip shown";
    // EXPECT_NE lets the function run on, so the iterator needs its own guard before it is
    // dereferenced.
    if (tip != windows.end()) {
        const QRect screen = (*tip)->screen()->availableGeometry();
        EXPECT_LE((*tip)->width(), screen.width()) << "a tool tip wider than the screen";
    }
    QToolTip::hideText();
    // The text as the tip reads: a rich one without its markup and its
    // invisible break opportunities.
    if (!Qt::mightBeRichText(shown)) return shown;
    QTextDocument read;
    read.setHtml(shown);
    return read.toPlainText().remove(QChar(0x200B));
}
