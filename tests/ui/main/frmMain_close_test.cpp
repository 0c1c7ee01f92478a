// Ending the program while the search window is open: the main window's
// close box reaches it, closes the search window first and asks before it
// ends a run or leaves finds not stored; "no" keeps both windows and the run.
// The search window's own close box and Esc ask the same, naming the closing.
#include "support/ui_mouse.h"
#include "support/ui_searchWindowFixture.h"

#include "app/session.h"
#include "search/searchSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

// Drives the search window through its main window and checks what each way of closing does to
// both windows, to the run's timers and to the finds. Every test seeds the same draws, opens the
// main window and does its checks in a callback that runs while the search window is open.
// Questions are not shown: a test sets the answer first, triggers the closing, then reads the
// recorded prompts. The timers need the event loop, so a test that wants a run to end pumps events
// until its timer stops.
class program_close : public SearchWindowFixture {
protected:
    void SetUp() override {
        useProgram("tarvik");
        seedDraws("2016001", 30);
    }
    // Gives up after 30 seconds without reporting a failure, so a run that never ends shows up
    // only in the caller's later checks.
    static void waitWhile(const QTimer& timer) {
        QElapsedTimer waited;
        waited.start();
        while (timer.isActive() && waited.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

// Counts what a modal window does to the windows it blocks.
class BlockedCount : public QObject {
public:
    explicit BlockedCount(QWidget& window) { window.installEventFilter(this); }
    int count = 0;

protected:
    // Returning false passes the event on, so the watched window still behaves as usual while
    // being counted.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowBlocked) ++count;
        return false;
    }
};

TEST_F(program_close, TheSearchWindowClosesFirstAndTheMainWindowWaitsMeanwhile) {
    frmMain& w = openWindow();
    // Installed before the search window opens, since the block event would come at that moment
    // and be missed later.
    const BlockedCount blocked(w);
    bool inside = false;
    withSearchOpen([&](frmGSGL& search) {
        inside = true;
        EXPECT_EQ(blocked.count, 0) << "a blocked window's close box does nothing";
        // The main window takes no input meanwhile.
        auto* position = control<QRadioButton>("optXing(2)");
        // The click must have no effect, although no modal block is there to stop it.
        clickAt(position, position->rect().center());
        EXPECT_FALSE(position->isChecked());

        const size_t asked = dialogs().prompts().size();
        EXPECT_TRUE(w.close());
        EXPECT_FALSE(search.isVisible());
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(dialogs().prompts().size(), asked) << "nothing to lose, nothing asked";
    });
    // Without this flag a callback that never ran would skip the checks inside it and the test
    // would pass.
    EXPECT_TRUE(inside);
    EXPECT_EQ(w.findChild<frmGSGL*>(), nullptr);
}

TEST_F(program_close, ARunGoingOrFindsNotStoredAreAskedAboutAndNoKeepsThem) {
    const QStringList openBounds{"0", "100", "0", "32768", "0", "32768", "0", "32768", "0", "32768"};
    struct Case {
        const char* name;
        std::function<void(frmGSGL&)> start;
        QString says;
        // A pointer to member, because the table is built before any search window exists; it is
        // applied to the window of each round.
        QTimer frmGSGL::*running; // the run's timer, or nothing for the finds alone
    };
    const Case cases[] = {
        {"a manual run", [](frmGSGL& s) { s.Command1->click(); }, "公式搜索正在进行", &frmGSGL::Timer1},
        {"a plan",
         [](frmGSGL& s) {
             s.Option4[1]->click();
             s.Text5[1]->setText("30000");
             s.Command5->click();
         },
         "搜索方案正在进行", &frmGSGL::Timer2},
        {"finds not stored",
         [&](frmGSGL& s) {
             for (int i = 0; i < 10; ++i)
                 s.Text1[size_t(i)]->setText(openBounds[i]);
             s.Check1->setChecked(true);
             s.Text1[15]->setText("2");
             s.Command1->click();
             // The run has to be over before closing, so that the question is about the 2 finds
             // and not about a run in progress.
             waitWhile(s.Timer1);
         },
         "找到的 2 条公式还没有存入数据库", nullptr},
    };
    struct Ending {
        const char* name;
        std::function<void(frmMain&, frmGSGL&)> end;
        QString asks;
        bool program; // the main window closes too
    };
    const Ending endings[] = {
        {"the main window's close box", [](frmMain& w, frmGSGL&) { w.close(); }, "确实要退出程序吗？", true},
        {"the search window's close box", [](frmMain&, frmGSGL& s) { s.close(); },
         "确实要关闭公式搜索窗口吗？", false},
        {"Esc",
         [](frmMain&, frmGSGL& s) {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             // Sent straight to the search window, whichever widget has the focus, and handled
             // before the call returns.
             QApplication::sendEvent(&s, &esc);
         },
         "确实要关闭公式搜索窗口吗？", false},
    };
    for (const Ending& e : endings)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(e.name) + ", " + c.name);
            // A fresh window for each of the nine pairs, because the Yes at the end of a round
            // closes the search window and, for the first ending, the main window too.
            frmMain& w = openWindow();
            withSearchOpen([&](frmGSGL& search) {
                c.start(search);
                // The null test comes first, as a null member pointer must not be applied. A
                // failed ASSERT leaves only this callback, and the loop goes on to the next pair.
                ASSERT_TRUE(!c.running || (search.*c.running).isActive());
                const int found = w.session().search().foundCount();

                dialogs().answer(dlg::Answer::No);
                size_t asked = dialogs().prompts().size();
                e.end(w, search);
                // Exactly one new prompt; this is an ASSERT because the next line reads the last
                // one.
                ASSERT_EQ(dialogs().prompts().size(), asked + 1);
                const dlg::Prompt& question = dialogs().prompts().back();
                EXPECT_EQ(question.buttons, dlg::Buttons::YesNo);
                EXPECT_EQ(question.defaultAnswer, dlg::Answer::No) << "Enter keeps them";
                EXPECT_TRUE(question.text.contains(c.says)) << question.text.toStdString();
                EXPECT_TRUE(question.text.endsWith(e.asks)) << question.text.toStdString();
                EXPECT_TRUE(search.isVisible());
                EXPECT_TRUE(w.isVisible());
                if (c.running) {
                    EXPECT_TRUE((search.*c.running).isActive()) << "the run goes on";
                }
                // Not an equality: a run that goes on may find more in the meantime, but none may
                // be lost.
                EXPECT_GE(w.session().search().foundCount(), found);

                dialogs().answer(dlg::Answer::Yes);
                asked = dialogs().prompts().size();
                // The same ending again on the same windows, which shows that a refused closing
                // can be repeated and then goes through.
                e.end(w, search);
                EXPECT_EQ(dialogs().prompts().size(), asked + 1);
                EXPECT_FALSE(search.isVisible());
                EXPECT_EQ(w.isVisible(), !e.program);
                // All three timers are checked whichever case ran, so that no run outlives its
                // closed window.
                for (const QTimer* timer : {&search.Timer1, &search.Timer2, &search.Timer3})
                    EXPECT_FALSE(timer->isActive());
            });
        }
}

} // namespace
