// A main window with the formula search window opened over its session, and
// the search window's controls found by name.
#pragma once

#include "ui/search/frmGSGL.h"
#include "support/ui_mainWindowFixture.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <memory>

class SearchWindowFixture : public MainWindowFixture {
protected:
    // Opens the main window first unless it is open.
    frmGSGL& openSearch() {
        if (!m_open) openWindow();
        m_open = true;
        m_search = std::make_unique<frmGSGL>(window().session(), QStringLiteral("2016124"), &window());
        m_search->show();
        return *m_search;
    }
    // Opens the search window as the user does, by the main window's
    // Command22, and runs `inside` on it once it shows; returns once it has
    // closed, closing it unasked when `inside` left it open.
    void withSearchOpen(const std::function<void(frmGSGL&)>& inside) {
        QTimer shown;
        shown.setInterval(5);
        QObject::connect(&shown, &QTimer::timeout, [&] {
            auto* w = window().findChild<frmGSGL*>();
            if (!w || !w->isVisible()) return;
            shown.stop();
            inside(*w);
            if (w->isVisible()) w->done(QDialog::Rejected);
        });
        shown.start();
        click(control<QPushButton>(QStringLiteral("Command22")));
    }
    template <class T> T* in(const QString& name) {
        T* found = m_search->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QRadioButton* radio(const QString& name) { return in<QRadioButton>(name); }
    void choose(const QString& name) { click(radio(name)); }

    std::unique_ptr<frmGSGL> m_search;
    bool m_open = false;
};
