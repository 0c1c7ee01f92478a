// Qt delivers a wheel event to the widget under the pointer, not to the
// window, so a hook filters the whole application and keeps the events whose
// receiver lies in its window. The hook and the focus watchers are children
// of what they watch: they go when it goes, and Qt drops their filters then.
#include "platform/widgets/wheelHook.h"

#include "platform/widgets/flexGrid.h"

#include <QApplication>
#include <QPointer>
#include <QWheelEvent>

namespace {

// WheelGrid, shared by every hooked window.
QPointer<QWidget> g_wheelGrid;

// Names of the helper objects, by which a second registration finds the first.
const QString kHookName = QStringLiteral("WheelHook");
const QString kWatcherName = QStringLiteral("WheelFocusWatcher");

// The grid that `widget` is part of (viewport, header, scroll bar), if any.
FlexGrid* enclosingGrid(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (auto* grid = qobject_cast<FlexGrid*>(w)) return grid;
    return nullptr;
}

// One row per event: towards the user down, away up, never above the first
// scrollable row nor beyond the last one.
void scrollOneRow(FlexGrid& grid, int angleY) {
    const int top = grid.topRow();
    if (angleY < 0) {
        if (top + 1 < grid.rows()) grid.setTopRow(top + 1);
    } else if (angleY > 0) {
        if (top > grid.fixedRows()) grid.setTopRow(top - 1);
    }
}

class WindowHook : public QObject {
public:
    explicit WindowHook(QWidget* window) : QObject(window), m_window(window) {
        setObjectName(kHookName);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel) return false;
        auto* target = qobject_cast<QWidget*>(watched);
        if (!target || (target != m_window && !m_window->isAncestorOf(target))) return false;
        if (auto* grid = qobject_cast<FlexGrid*>(g_wheelGrid.data())) {
            scrollOneRow(*grid, static_cast<QWheelEvent*>(event)->angleDelta().y());
            return true;
        }
        // A grid that is not WheelGrid does not scroll; anything else does as it likes.
        return enclosingGrid(target) != nullptr;
    }

private:
    QWidget* m_window;
};

class FocusWatcher : public QObject {
public:
    FocusWatcher(QWidget* control, bool clearsOnLeave)
        : QObject(control), m_control(control), m_clearsOnLeave(clearsOnLeave) {
        setObjectName(kWatcherName);
        control->installEventFilter(this);
        if (control->hasFocus()) g_wheelGrid = control;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_control) {
            if (event->type() == QEvent::FocusIn)
                g_wheelGrid = m_control;
            else if (event->type() == QEvent::FocusOut && m_clearsOnLeave && g_wheelGrid == m_control)
                g_wheelGrid = nullptr;
        }
        return false;
    }

private:
    QWidget* m_control;
    bool m_clearsOnLeave;
};

bool hasChild(QObject* parent, const QString& name) {
    return parent->findChild<QObject*>(name, Qt::FindDirectChildrenOnly) != nullptr;
}

} // namespace

void HookWheel(QWidget* window) {
    if (window && !hasChild(window, kHookName)) new WindowHook(window);
}

void registerWheelGrid(FlexGrid* grid) {
    if (grid && !hasChild(grid, kWatcherName)) new FocusWatcher(grid, true);
}

void registerWheelList(QWidget* list) {
    if (list && !hasChild(list, kWatcherName)) new FocusWatcher(list, false);
}

QWidget* wheelGrid() {
    return g_wheelGrid.data();
}
