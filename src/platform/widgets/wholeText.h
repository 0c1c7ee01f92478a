// The widths at which a control or a window shows a text whole.
#pragma once

class QLineEdit;
class QString;
class QWidget;

// The least width at which `edit`, in its font, style and margins, shows
// `text` whole without scrolling it.
int lineEditWidthFor(const QLineEdit& edit, const QString& text);

// The least width at which `window` shows its title whole: the window
// manager shows it with the program's caption after it (unless it ends
// with it) and its buttons beside it, and cuts what does not fit.
int widthForTitle(const QWidget& window);
