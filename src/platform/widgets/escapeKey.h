// Esc closes a window the way its close box does. A dialog has this of its
// own; a top-level window built on a plain widget gets it here.
#pragma once

class QWidget;

// Esc pressed anywhere in `window` closes it, as its close box would.
void closeOnEscape(QWidget* window);
