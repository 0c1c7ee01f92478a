// Windows open inside the available area of their screen, however large they
// were laid out, and stay resizable there.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// The available area (without panels) of the screen `window` shows on, else
// of the primary screen.
QRect availableArea(const QWidget* window);

// Gives `window` the size `preferred`, cut to the available area, and keeps
// its frame inside that area each time it is shown.
void openOnScreen(QWidget* window, QSize preferred);
