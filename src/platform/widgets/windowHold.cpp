#include "platform/widgets/windowHold.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QWindow>

#include <utility>

namespace {

// A window opened over a hold or a held window: a modal one (a question, a
// message, an input box), a menu or a tool tip. It takes input as it would
// without the hold, and Qt's modality holds the windows behind it.
bool opensOver(const QWidget& window) {
    return window.isModal() || window.windowType() == Qt::Popup || window.windowType() == Qt::ToolTip;
}

// Whether an event to `watched` is meant for such a window.
bool meantForWindowOver(const QObject& watched) {
    if (watched.isWindowType()) {
        const auto& window = static_cast<const QWindow&>(watched);
        return window.modality() != Qt::NonModal || window.type() == Qt::Popup ||
               window.type() == Qt::ToolTip;
    }
    const QWidget* target = qobject_cast<const QWidget*>(&watched);
    // A shortcut goes to its action or the widget that owns it, in the
    // active window.
    if (!target) target = QApplication::activeWindow();
    if (!target) return false;
    return opensOver(*target->window());
}

bool isPress(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
           type == QEvent::TouchBegin || type == QEvent::TabletPress;
}

class OthersHeld : public QObject {
public:
    explicit OthersHeld(QDialog& open) : m_open(&open) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~OthersHeld() override { QCoreApplication::instance()->removeEventFilter(this); }
    OthersHeld(const OthersHeld&) = delete;
    OthersHeld& operator=(const OthersHeld&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_open || !isUserInput(event->type())) return false;
        const QWidget* target = qobject_cast<QWidget*>(watched);
        if (!target) {
            // A window hands its input on to its widgets, which decide; a
            // shortcut goes to its action, in the active window.
            if (watched->isWindowType()) return false;
            target = QApplication::activeWindow();
            if (!target) return false;
        }
        if (!held(*target->window())) return false;
        if (isPress(event->type())) {
            m_open->raise();
            m_open->activateWindow();
        }
        return true;
    }

private:
    bool held(const QWidget& window) const { return &window != m_open && !opensOver(window); }

    QPointer<QDialog> m_open;
};

} // namespace

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::ToolTip:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

InputHold::InputHold(std::function<bool(const QObject*)> reachable,
                     std::function<bool(const QObject*)> closable)
    : m_reachable(std::move(reachable)), m_closable(std::move(closable)) {
    QCoreApplication::instance()->installEventFilter(this);
}

InputHold::~InputHold() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool InputHold::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close) {
        // The window system's request goes on to the window's widget.
        if (watched->isWindowType() || meantForWindowOver(*watched) || (m_closable && m_closable(watched)))
            return false;
        // Ignored, not swallowed: a swallowed request counts as granted, and
        // the widget would hide.
        event->ignore();
        return true;
    }
    if (!isUserInput(event->type())) return false;
    // A question asked while the hold lasts must be answerable, or its
    // modal loop would keep the work from ever returning.
    if (meantForWindowOver(*watched)) return false;
    if (m_reachable && watched->isWindowType()) return false;
    return !(m_reachable && m_reachable(watched));
}

int execHoldingOthers(QDialog& dialog) {
    const OthersHeld held(dialog);
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.setWindowModality(Qt::NonModal);
    dialog.show();
    loop.exec(QEventLoop::DialogExec);
    return dialog.result();
}
