/*
 * Routes Esc to QWidget::close(), so the window's closeEvent can still refuse.
 */
#include "platform/widgets/escapeKey.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

void closeOnEscape(QWidget* window) {
    // The window, as parent, deletes the shortcut.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
}
