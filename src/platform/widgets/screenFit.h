// Windows open inside the available area of their screen, their frame (title
// bar and borders) included, however large they were laid out, wide enough
// for their titles, and stay resizable there; each where it is meant to open,
// rather than where the window manager would put it.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// The available area (without panels) of the screen `window` shows on, else
// of the primary screen.
QRect availableArea(const QWidget* window);

// The geometry, frame excluded, that puts a window inside `area` when the
// window system adds `frame` around it: `client` shrunk, never below
// `least`, then moved. A window whose least size does not fit keeps its top
// left corner (of the frame) inside the area.
QRect fitIntoArea(const QRect& client, const QMargins& frame, const QRect& area, QSize least);

// The frame margins fitting reckons with for `window`: those its window
// system reports, and on each side at least those any window has had so far.
// A window manager frames a window only after it shows; until then the
// frames seen earlier stand in.
QMargins expectedFrame(const QWidget* window);
// Makes every later fit reckon with a frame of at least `frame`, as a window
// manager's title bar would add; the frames seen so far are forgotten.
void expectFrameAtLeast(const QMargins& frame);

// Where a window opens, each time it is shown.
enum class Opening {
    AsPlaced,       // where its own code or the window manager puts it
    OverMainWindow, // centred over the main window its owners lead to
    ScreenCentre,   // centred on its screen's available area
};

// Gives `window` the size `preferred`, cut to the available area less its
// frame, and each time it is shown places it as `opening` says and keeps its
// frame inside that area, at least as wide as its title needs where the area
// has the room.
void openOnScreen(QWidget* window, QSize preferred, Opening opening = Opening::AsPlaced);
