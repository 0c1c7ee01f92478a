/*
 * Drives a whole search from a timer callback that runs while the click on Command22 is still
 * processing events. The callback fills in the SearchStep, which keeps its defaults (not opened,
 * foundAfter -1) when no search window shows. expectSearchStored() then checks that result and the
 * prompts recorded meanwhile.
 */
#include "support/ui_searchStep.h"

#include "app/session.h"
#include "ui/main/frmMain.h"
#include "platform/widgets/scriptedDialogs.h"
#include "ui/search/frmGSGL.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

SearchStep searchAndStore(frmMain& window, QPushButton* command22) {
    SearchStep step;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* w = window.findChild<frmGSGL*>();
        if (!w || !w->isVisible()) return;
        // Stopped before the event loop below, which would otherwise fire the timer again and
        // re-enter this callback.
        poll.stop();
        step.opened = true;
        const QStringList open{"0", "100", "0", "32768", "0", "32768", "0", "32768", "0", "32768"};
        for (int i = 0; i < 10; ++i)
            w->Text1[size_t(i)]->setText(open[i]);
        w->Command1->click();
        // At least 100 ms, and on a busy machine until the first find (at
        // most 10 s), so that a slow run still has something to store.
        QElapsedTimer ran;
        ran.start();
        SearchSession& running = window.session().search();
        // With a find at 40 ms the loop ends at 100 ms; with the first at 3 s it ends then.
        while (ran.elapsed() < 100 || (running.foundCount() == 0 && ran.elapsed() < 10000))
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        w->Command2->click();
        step.tested = w->Text3->text().toLongLong();
        SearchSession& search = window.session().search();
        // Read before Command3, since the store is expected to empty the list.
        step.found = search.foundCount();
        w->Command3->click();
        step.foundAfter = search.foundCount();
        w->close();
    });
    poll.start();
    command22->click();
    poll.stop();
    return step;
}

SearchStep expectSearchStored(frmMain& window, QPushButton* command22, const ScriptedDialogs& dialogs) {
    // Earlier prompts stay recorded, so only the growth is checked.
    const size_t asked = dialogs.prompts().size();
    const SearchStep step = searchAndStore(window, command22);
    EXPECT_TRUE(step.opened);
    EXPECT_GT(step.tested, 0);
    EXPECT_GT(step.found, 0);
    EXPECT_EQ(step.foundAfter, 0);
    EXPECT_EQ(dialogs.prompts().size(), asked + 1);
    // Without a new prompt, back() would be an older one or, on an empty list, undefined.
    if (dialogs.prompts().size() > asked) {
        EXPECT_TRUE(dialogs.prompts().back().text.startsWith(QStringLiteral("公式追加完毕！\n")))
            << dialogs.prompts().back().text.toStdString();
    }
    return step;
}
