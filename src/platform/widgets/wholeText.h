// The widths at which a control or a window shows a text whole, and the tool
// tip that shows a text whole within the screen.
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

// A tool tip that shows `text` as it stands, wrapped within the screen
// however long it is and whether or not it has spaces.
QString wrappingToolTip(const QString& text);
