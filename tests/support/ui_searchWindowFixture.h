// A main window with the formula search window opened over its session, and
// the search window's controls found by name.
#pragma once

#include "ui/search/frmGSGL.h"
#include "support/ui_mainWindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

// The ten bounds of a kind that let every candidate through.
inline const QStringList kOpenBounds{"0", "100", "0", "32768", "0", "32768", "0", "32768", "0", "32768"};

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
    // The bound boxes of the kind shown set to kOpenBounds.
    void openBounds() {
        for (int i = 0; i < 10; ++i)
            in<QLineEdit>(QStringLiteral("Text1(%1)").arg(i))->setText(kOpenBounds[i]);
    }
    // A manual run of the kind shown that stops itself at `finds` finds in
    // the list, waited for.
    void runUntilFound(int finds) {
        m_search->Check1->setChecked(true);
        m_search->Text1[15]->setText(QString::number(finds));
        click(m_search->Command1);
        waitWhile(m_search->Timer1);
    }
    static void waitWhile(const QTimer& timer) {
        QElapsedTimer waited;
        waited.start();
        while (timer.isActive() && waited.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    std::unique_ptr<frmGSGL> m_search;
    bool m_open = false;
};
