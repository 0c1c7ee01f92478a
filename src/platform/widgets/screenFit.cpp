#include "platform/widgets/screenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// Shrinks `window` to the area, its frame included, and moves it inside.
void fitInside(QWidget* window) {
    const QRect area = availableArea(window);
    if (area.isEmpty()) return;
    // Zero until the window system has framed the window once.
    const QSize frame = window->frameGeometry().size() - window->size();
    const QSize most = (area.size() - frame).expandedTo(window->minimumSize());
    if (window->width() > most.width() || window->height() > most.height())
        window->resize(window->size().boundedTo(most));
    const QRect outer = window->frameGeometry();
    const int x = std::clamp(outer.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int y = std::clamp(outer.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    if (x != outer.x() || y != outer.y()) window->move(x, y);
}

// Fits its window on every show, and once more when the frame is known.
class ScreenKeeper : public QObject {
public:
    explicit ScreenKeeper(QWidget* window) : QObject(window), m_window(window) {
        setObjectName(QStringLiteral("screenKeeper"));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Show) {
            fitInside(m_window);
            QTimer::singleShot(0, this, [this] {
                if (m_window && m_window->isVisible()) fitInside(m_window);
            });
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

QRect availableArea(const QWidget* window) {
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void openOnScreen(QWidget* window, QSize preferred) {
    const QRect area = availableArea(window);
    window->resize(area.isEmpty() ? preferred : preferred.boundedTo(area.size()));
    if (!window->findChild<QObject*>(QStringLiteral("screenKeeper"), Qt::FindDirectChildrenOnly))
        new ScreenKeeper(window);
}
