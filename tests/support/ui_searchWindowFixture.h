// A main window with the formula search window opened over its session, and
// the search window's controls found by name.
#pragma once

#include "ui/search/frmGSGL.h"
#include "support/ui_mainWindowFixture.h"

#include <QRadioButton>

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
