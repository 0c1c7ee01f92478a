#include "platform/widgets/wholeText.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// A line edit keeps this much room either side of its text, and one pixel
// for the cursor after it.
constexpr int kLineEditTextMargin = 2;
constexpr int kCursorWidth = 1;

// Room for the window manager's icon and buttons beside the title.
constexpr int kTitleBarButtons = 160;

} // namespace

int lineEditWidthFor(const QLineEdit& edit, const QString& text) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.rect();
    option.lineWidth =
        edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QMargins textMargins = edit.textMargins();
    const QMargins contents = edit.contentsMargins();
    const int width = edit.fontMetrics().horizontalAdvance(text) + 2 * kLineEditTextMargin + kCursorWidth +
                      textMargins.left() + textMargins.right() + contents.left() + contents.right();
    return edit.style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, edit.fontMetrics().height()), &edit)
        .width();
}

int widthForTitle(const QWidget& window) {
    QString shown = window.windowTitle();
    const QString caption = QGuiApplication::applicationDisplayName();
    if (!caption.isEmpty() && !shown.endsWith(caption))
        shown += (shown.isEmpty() ? QString() : QStringLiteral(" \u2014 ")) + caption;
    return window.fontMetrics().horizontalAdvance(shown) + kTitleBarButtons;
}
