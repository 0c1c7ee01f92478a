#include "platform/widgets/screenFit.h"

#include "platform/widgets/wholeText.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// On each side, the widest frame any window has had or was expected to have.
QMargins g_frameSeen;

QMargins widest(const QMargins& a, const QMargins& b) {
    return {std::max(a.left(), b.left()), std::max(a.top(), b.top()), std::max(a.right(), b.right()),
            std::max(a.bottom(), b.bottom())};
}

// The frame the window system reports; none until it has framed the window.
QMargins reportedFrame(const QWidget* window) {
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// The geometry, frame excluded, that centres a window of client size `size`,
// framed by `frame`, over `over`.
QRect centredOver(QSize size, const QMargins& frame, const QRect& over) {
    QRect outer(QPoint(), size.grownBy(frame));
    outer.moveCenter(over.center());
    return outer.marginsRemoved(frame);
}

// The main window `window` belongs to: the window of its last owner.
const QWidget* mainWindowOf(const QWidget* window) {
    const QWidget* owner = window->parentWidget();
    while (owner && owner->window()->parentWidget())
        owner = owner->window()->parentWidget();
    return owner ? owner->window() : nullptr;
}

// Shrinks `window` to the area, its frame included, widens it to show its
// title, and moves it inside; first centred as `opening` says.
void fitInside(QWidget* window, Opening opening = Opening::AsPlaced) {
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QRect area = availableArea(window);
    if (area.isEmpty()) return;
    const QMargins reported = reportedFrame(window);
    g_frameSeen = widest(g_frameSeen, reported);
    // As wide as its title needs, where the screen has the room.
    const int titleWidth =
        std::min(widthForTitle(*window), area.width() - g_frameSeen.left() - g_frameSeen.right());
    const QSize least = window->minimumSize().expandedTo(QSize(titleWidth, 0));
    QRect client = window->geometry();
    if (opening != Opening::AsPlaced) {
        const QWidget* main = opening == Opening::OverMainWindow ? mainWindowOf(window) : nullptr;
        client =
            centredOver(client.size().expandedTo(least), g_frameSeen, main ? main->frameGeometry() : area);
    }
    const QRect target = fitIntoArea(client, g_frameSeen, area, least);
    if (target.size() != window->size()) window->resize(target.size());
    // A window's position is that of the frame its window system knows.
    if (target.topLeft() != window->geometry().topLeft())
        window->move(target.topLeft() - QPoint(reported.left(), reported.top()));
}

// Fits its window on every show, and again when the window manager frames
// it, which happens a little after the show; a frame known by then leaves
// the window where the user puts it.
class ScreenKeeper : public QObject {
public:
    ScreenKeeper(QWidget* window, Opening opening) : QObject(window), m_window(window), m_opening(opening) {
        setObjectName(QStringLiteral("screenKeeper"));
        window->installEventFilter(this);
        m_watch.setInterval(kWatchMs);
        connect(&m_watch, &QTimer::timeout, this, &ScreenKeeper::watchFrame);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A window the window manager shows again, restored from an icon,
        // stays where it was.
        if (watched == m_window && event->type() == QEvent::Show) {
            fitInside(m_window, event->spontaneous() ? Opening::AsPlaced : m_opening);
            m_fitFrame = reportedFrame(m_window);
            m_watchTicks = 0;
            m_watch.start();
        }
        return false;
    }

private:
    static constexpr int kWatchMs = 50;
    static constexpr int kWatchTicks = 60;

    void watchFrame() {
        if (!m_window || !m_window->isVisible() || ++m_watchTicks > kWatchTicks) {
            m_watch.stop();
            return;
        }
        const QMargins frame = reportedFrame(m_window);
        if (frame == m_fitFrame) return;
        m_fitFrame = frame;
        fitInside(m_window);
    }

    QPointer<QWidget> m_window;
    const Opening m_opening;
    QTimer m_watch;
    QMargins m_fitFrame;
    int m_watchTicks = 0;
};

} // namespace

QRect availableArea(const QWidget* window) {
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QRect fitIntoArea(const QRect& client, const QMargins& frame, const QRect& area, QSize least) {
    const QSize size = client.size().boundedTo(area.size().shrunkBy(frame)).expandedTo(least);
    const QRect outer = QRect(client.topLeft(), size).marginsAdded(frame);
    const int x = std::clamp(outer.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int y = std::clamp(outer.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    return {QPoint(x + frame.left(), y + frame.top()), size};
}

QMargins expectedFrame(const QWidget* window) {
    return window ? widest(g_frameSeen, reportedFrame(window)) : g_frameSeen;
}

void expectFrameAtLeast(const QMargins& frame) {
    g_frameSeen = frame;
}

void openOnScreen(QWidget* window, QSize preferred, Opening opening) {
    const QRect area = availableArea(window);
    window->resize(area.isEmpty() ? preferred
                                  : preferred.boundedTo(area.size().shrunkBy(expectedFrame(window))));
    if (!window->findChild<QObject*>(QStringLiteral("screenKeeper"), Qt::FindDirectChildrenOnly))
        new ScreenKeeper(window, opening);
}
