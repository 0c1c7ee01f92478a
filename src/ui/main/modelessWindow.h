// The main window's modeless windows: each opened once and brought forward
// after, so that a second click never makes a second one.
#pragma once

#include "platform/widgets/screenFit.h"

#include <QPointer>

// Opens the window `pointer` holds, building it with `make` when it is not
// open, as large as it asks to be.
template <class Window, class Make> Window* openModeless(QPointer<Window>& pointer, Make make) {
    if (!pointer) {
        pointer = make();
        pointer->setAttribute(Qt::WA_DeleteOnClose);
        // The size it asks for, cut to the screen, centred over the main
        // window with its frame.
        openOnScreen(pointer, pointer->sizeHint(), Opening::OverMainWindow);
    }
    pointer->show();
    pointer->raise();
    pointer->activateWindow();
    return pointer;
}
