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

// Letters and digits in a row that a tool tip keeps on one line; a longer run
// may break after each such stretch.
constexpr int kLongestUnbrokenRun = 16;
constexpr QChar kBreakHere(0x200B); // zero width space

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

QString wrappingToolTip(const QString& text) {
    // Qt wraps a tool tip only when it is rich text, and only where the text
    // may break: after each sign of a formula, and inside long numbers.
    QString breakable;
    breakable.reserve(text.size() + text.size() / 4);
    int run = 0;
    for (const QChar ch : text) {
        breakable += ch;
        if (ch.isHighSurrogate()) continue;
        if (ch.isSpace()) {
            run = 0;
        } else if (!(ch.isLetterOrNumber() || ch == u'.') || ++run == kLongestUnbrokenRun) {
            breakable += kBreakHere;
            run = 0;
        }
    }
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + breakable.toHtmlEscaped() +
           QStringLiteral("</p>");
}
