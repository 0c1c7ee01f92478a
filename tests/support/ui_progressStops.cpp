/*
 * Stops a progress dialog through its own widgets and events, leaving the caller to check that the
 * work ended.
 */
#include "support/ui_progressStops.h"

#include "support/ui_mouse.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <gtest/gtest.h>

void clickProgressStop(QProgressDialog& progress) {
    auto* stop = progress.findChild<QPushButton*>();
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->text(), QStringLiteral("停止"));
    clickAt(stop, stop->rect().center());
}

void closeProgressBox(QProgressDialog& progress) {
    // close() returns false when the dialog ignores the close event.
    EXPECT_FALSE(progress.close());
}

void pressProgressEsc(QProgressDialog& progress) {
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the dialog, so the keyboard focus does not matter.
    QApplication::sendEvent(&progress, &esc);
}
