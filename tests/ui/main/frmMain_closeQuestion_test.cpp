// Closing the main window while online work runs, as a user meets it: the
// main window active, its close box clicked through the window system, and
// the real question answered by keys and clicks. 否 (the default, Enter,
// Esc, the question's own close box) lets the work go on to its end; 是
// stops it within a second, keeps what was read and closes the window. The
// history update, the formula update and each documentation button's check
// of its address ask alike, each naming its work.
#include "support/drawPage.h"
#include "support/formulaRows.h"
#include "support/loopbackServer.h"
#include "support/ui_mainWindowFixture.h"
#include "support/ui_openedDocuments.h"

#include "evaluation/formulaUpdate.h"
#include "games/registry.h"
#include "history/onlineUpdate.h"
#include "platform/settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

using namespace std::chrono_literals;

namespace {

// One way of answering the question.
struct Answering {
    const char* name;
    std::function<void(QMessageBox&)> answer;
    bool stops; // 是
};

void clickButton(QMessageBox& box, QMessageBox::StandardButton which) {
    QAbstractButton* button = box.button(which);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(box.windowHandle(), Qt::LeftButton, {}, button->mapTo(&box, button->rect().center()));
}

// 是 last: it closes the window.
const Answering kAnswerings[] = {
    {"Enter", [](QMessageBox& box) { QTest::keyClick(box.windowHandle(), Qt::Key_Return); }, false},
    {"Esc", [](QMessageBox& box) { QTest::keyClick(box.windowHandle(), Qt::Key_Escape); }, false},
    {"a click on 否", [](QMessageBox& box) { clickButton(box, QMessageBox::No); }, false},
    {"the question's close box", [](QMessageBox& box) { box.windowHandle()->close(); }, false},
    {"a click on 是", [](QMessageBox& box) { clickButton(box, QMessageBox::Yes); }, true},
};

// What the user met on closing the main window while work ran.
struct CloseSeen {
    bool tried = false;        // the close box was clicked while the work ran
    bool mainActive = false;   // the main window was active at the click on its close box
    bool closedAtOnce = false; // the window closed before the work ended
    QString question;          // the question shown; empty when none was
    bool noIsDefault = false;
    bool answerTaken = false;     // the question went away on the user's answer
    bool clearOfProgress = false; // the question and the work's progress window overlap nowhere
    QElapsedTimer sinceAnswer;
    qint64 answerToEnd = -1; // ms from the answer to the work's end
};

// The time a page may take: the held page never comes in it, so a work
// that ends sooner was ended by 是.
constexpr auto kPageLimit = 20000ms;

class CloseQuestionTest : public MainWindowFixture {
protected:
    // Runs `start`, which begins online work and returns when it has ended.
    // The work's page, served held, is held back while the main window is
    // activated and its close box clicked, and the question that shows is
    // answered by `answering`; after 是 it is let go only once the work has
    // ended, so that only the stop can have ended it.
    CloseSeen closeWhileWorking(frmMain& w, const Answering& answering, const std::function<void()>& start) {
        CloseSeen seen;
        const qsizetype requested = server.requests().size();
        QTimer asked;
        QObject::connect(&asked, &QTimer::timeout, &w, [&] {
            if (seen.tried || server.requests().size() == requested) return;
            seen.tried = true;
            w.activateWindow();
            QApplication::processEvents();
            seen.mainActive = QApplication::activeWindow() == &w;
            dialogs().showReal(true);
            QTimer poll;
            QPointer<QMessageBox> shown;
            bool hiddenUnanswered = false;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (shown) {
                    // An answer that is not taken would hold the test for
                    // good; hiding ends the question's loop even where a
                    // close request would be refused. Only a guard: an
                    // answer taken ends the question at once.
                    if (seen.sinceAnswer.elapsed() > 30000) {
                        hiddenUnanswered = true;
                        shown->hide();
                    }
                    return;
                }
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box || !box->isVisible()) return;
                shown = box;
                seen.question = box->text();
                if (const auto* progress = w.findChild<QProgressDialog*>(); progress && progress->isVisible())
                    seen.clearOfProgress = !box->frameGeometry().intersects(progress->frameGeometry());
                seen.noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
                seen.sinceAnswer.start();
                answering.answer(*box);
            });
            poll.start(20);
            seen.closedAtOnce = w.windowHandle()->close();
            seen.answerTaken = seen.sinceAnswer.isValid() && !hiddenUnanswered;
            dialogs().showReal(false);
            if (!answering.stops) server.release();
        });
        asked.start(20);
        start();
        if (seen.sinceAnswer.isValid()) seen.answerToEnd = seen.sinceAnswer.elapsed();
        asked.stop();
        if (answering.stops) server.release();
        return seen;
    }

    // The checks every command shares; `what` names the work.
    void expectAsked(const CloseSeen& seen, const frmMain& w, const Answering& answering,
                     const QString& what) {
        EXPECT_TRUE(seen.tried) << "the work ended before its page was asked for";
        EXPECT_TRUE(seen.mainActive);
        EXPECT_FALSE(seen.closedAtOnce) << "the window closes only once the work has ended";
        EXPECT_EQ(seen.question, QStringLiteral("%1正在进行，是否停止并关闭程序？").arg(what));
        EXPECT_TRUE(seen.noIsDefault);
        EXPECT_TRUE(seen.clearOfProgress) << "the question hides the progress window";
        EXPECT_TRUE(seen.answerTaken) << "the question took no input";
        QApplication::processEvents();
        EXPECT_EQ(w.isVisible(), !answering.stops);
        if (answering.stops) {
            EXPECT_LT(seen.answerToEnd, kPageLimit.count())
                << "the page's time limit, not 是, ended the work";
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    // Tarvik's window over draws 2018001..045, the history update reading
    // from the test's server.
    frmMain& openUpdatingWindow() {
        useGame(tarvikProfile());
        seedDraws(QStringLiteral("2018001"), 45, QDate(2018, 1, 1));
        writeSetting(kResultsAddressKey, server.address());
        frmMain& w = openWindow();
        w.setOnlineClock(2018, kPageLimit);
        return w;
    }

    LoopbackServer server;
};

TEST_F(CloseQuestionTest, HistoryUpdate) {
    ASSERT_TRUE(server.ok());
    frmMain& w = openUpdatingWindow();
    int serial = 45;
    for (const Answering& a : kAnswerings) {
        SCOPED_TRACE(a.name);
        // Each going on reads one draw more; 是 stops before its page is read.
        LoopbackServer::Response slow =
            LoopbackServer::Response::page(drawPage(yearDraws(2018, 1, serial + 1, 7)));
        slow.held = true;
        server.serve(tarvikTarget(2018), slow);
        const size_t asked = dialogs().prompts().size();
        const int verified = w.session().verificationCount();
        dialogs().answer(dlg::Answer::OK);
        const CloseSeen seen =
            closeWhileWorking(w, a, [&] { click(control<QPushButton>(QStringLiteral("Command21"))); });
        expectAsked(seen, w, a, QStringLiteral("在线更新"));
        // A program that closes stores what was read, and neither reloads nor verifies.
        EXPECT_EQ(w.session().verificationCount() > verified, !a.stops);
        if (!a.stops) ++serial;
        EXPECT_EQ(storedIssues().last(), QStringLiteral("2018%1").arg(serial, 3, 10, QLatin1Char('0')));
        // The closing message, but none after 是.
        EXPECT_EQ(dialogs().prompts().size(), asked + (a.stops ? 1 : 2));
    }
}

// The work ends while the question is open: the question, the same box,
// then says what the work read and asks only whether to close, 否 still the
// default. 否 by Enter keeps the program, which goes on to its closing
// message; 是 closes it, what was read stored.
TEST_F(CloseQuestionTest, AQuestionOpenAsTheWorkEndsAsksOnlyWhetherToClose) {
    ASSERT_TRUE(server.ok());
    frmMain& w = openUpdatingWindow();
    const struct {
        const char* name;
        std::function<void(QMessageBox&)> answer;
        bool closes;
    } answerings[] = {
        {"Enter", [](QMessageBox& box) { QTest::keyClick(box.windowHandle(), Qt::Key_Return); }, false},
        {"a click on 是", [](QMessageBox& box) { clickButton(box, QMessageBox::Yes); }, true},
    };
    int serial = 45;
    for (const auto& a : answerings) {
        SCOPED_TRACE(a.name);
        LoopbackServer::Response slow =
            LoopbackServer::Response::page(drawPage(yearDraws(2018, 1, ++serial, 7)));
        slow.held = true;
        server.serve(tarvikTarget(2018), slow);
        const qsizetype requested = server.requests().size();
        QString whileRunning, afterwards;
        bool noIsDefault = false, sameBox = false, windowClosedAtOnce = true;
        QTimer asked;
        QObject::connect(&asked, &QTimer::timeout, &w, [&] {
            if (!whileRunning.isEmpty() || server.requests().size() == requested) return;
            w.activateWindow();
            QApplication::processEvents();
            dialogs().showReal(true);
            QTimer poll;
            QPointer<QMessageBox> first;
            QElapsedTimer sinceRelease;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box || !box->isVisible()) return;
                if (whileRunning.isEmpty()) {
                    first = box;
                    whileRunning = box->text();
                    server.release();
                    sinceRelease.start();
                    return;
                }
                // Only a guard against a question that never changes.
                if (box->text() == whileRunning && sinceRelease.elapsed() < 10000) return;
                poll.stop();
                sameBox = box == first;
                afterwards = box->text();
                noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
                a.answer(*box);
            });
            poll.start(20);
            windowClosedAtOnce = w.windowHandle()->close();
            dialogs().showReal(false);
        });
        asked.start(20);
        const size_t prompts = dialogs().prompts().size();
        dialogs().answer(dlg::Answer::OK);
        click(control<QPushButton>(QStringLiteral("Command21")));
        asked.stop();
        EXPECT_EQ(whileRunning, QStringLiteral("在线更新正在进行，是否停止并关闭程序？"));
        EXPECT_EQ(afterwards, QStringLiteral("在线更新已完成，读到 1 期新的开奖号码。是否关闭程序？"));
        EXPECT_TRUE(sameBox) << "the open question changed in place";
        EXPECT_TRUE(noIsDefault);
        EXPECT_FALSE(windowClosedAtOnce);
        QApplication::processEvents();
        EXPECT_EQ(w.isVisible(), !a.closes);
        EXPECT_EQ(storedIssues().last(), QStringLiteral("2018%1").arg(serial, 3, 10, QLatin1Char('0')));
        // The confirmation, and the closing message of a program that stays.
        EXPECT_EQ(dialogs().prompts().size(), prompts + (a.closes ? 1 : 2));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(CloseQuestionTest, FormulaUpdate) {
    ASSERT_TRUE(server.ok());
    useGame(tarvikProfile());
    seedDraws(QStringLiteral("2016001"), 5);
    seedFormula(QStringLiteral("Gongshi1D"), true, QStringLiteral("L1A"));
    writeSetting(kFormulaAddressKey, server.url(QStringLiteral("/rozev.txt")));
    frmMain& w = openWindow();
    w.setOnlineClock(2018, kPageLimit);
    for (const Answering& a : kAnswerings) {
        SCOPED_TRACE(a.name);
        // Each going on replaces the formulas with the file's one formula.
        const QString formula = QStringLiteral("L%1A").arg(a.stops ? 7 : 2);
        LoopbackServer::Response slow = LoopbackServer::Response::page(
            formulaFile({QStringLiteral("第%1位码=下期杀第一位直选")
                             .arg(a.stops ? QStringLiteral("七") : QStringLiteral("二"))}),
            "text/plain");
        slow.held = true;
        server.serve(QStringLiteral("/rozev.txt"), slow);
        const QString before = dumpFormulaTables(w.session().formulaDb().db(), game());
        dialogs().answer(dlg::Answer::OK);
        const CloseSeen seen =
            closeWhileWorking(w, a, [&] { click(control<QPushButton>(QStringLiteral("cmdGsgx"))); });
        expectAsked(seen, w, a, formulaUpdateWork());
        const QString after = dumpFormulaTables(w.session().formulaDb().db(), game());
        if (a.stops)
            EXPECT_EQ(after, before) << "a stopped update changes no formula";
        else
            EXPECT_TRUE(after.contains(QStringLiteral("|L2A|"))) << after.toStdString();
    }
}

// Each documentation button checks its address before the browser is
// asked to open it.
TEST_F(CloseQuestionTest, DocumentationButtons) {
    ASSERT_TRUE(server.ok());
    OpenedDocuments documents;
    std::vector<QUrl>& opened = documents.urls;
    const struct {
        const char* button;
        const char* key;
        const char* what;
    } buttons[] = {{"Command139", "DocSlidesUrl", "幻灯图示说明"},
                   {"Command18", "DocManualUrl", "使用说明文档"},
                   {"Command6", "DocVideoUrl", "演示说明录像"}};
    useGame(tarvikProfile());
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        const QString key = QString::fromLatin1(b.key);
        LoopbackServer::Response slow = LoopbackServer::Response::page("document", "application/pdf");
        slow.held = true;
        server.serve(QLatin1Char('/') + key, slow);
        writeSetting(key, server.url(QLatin1Char('/') + key));
        frmMain& w = openWindow();
        w.setOnlineClock(2018, kPageLimit);
        for (const Answering& a : kAnswerings) {
            SCOPED_TRACE(a.name);
            opened.clear();
            const CloseSeen seen =
                closeWhileWorking(w, a, [&] { click(control<QPushButton>(QString::fromLatin1(b.button))); });
            expectAsked(seen, w, a, QStringLiteral("%1下载").arg(QString::fromUtf8(b.what)));
            EXPECT_EQ(opened.size(), a.stops ? 0u : 1u);
        }
    }
}

// 停止, then at once the main window's close box: the message that says the
// work stopped does not swallow the close request, which ends the program
// (the message goes with the window); with the message answered first, the
// program stays. Real dialogs, a real click on 停止.
TEST_F(CloseQuestionTest, TheCloseBoxJustAfterStopIsNotSwallowed) {
    ASSERT_TRUE(server.ok());
    const struct {
        const char* name;
        const char* button;
        const char* key;
        QString target;
    } commands[] = {
        {"history update", "Command21", "LsUrl", tarvikTarget(2018)},
        {"formula update", "cmdGsgx", "GsUrl", QStringLiteral("/rozev.txt")},
    };
    for (const auto& c : commands) {
        for (const bool closeFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (closeFirst ? ", close box" : ", message answered"));
            useGame(tarvikProfile());
            seedDraws(QStringLiteral("2018001"), 45, QDate(2018, 1, 1));
            const QString key = QString::fromLatin1(c.key);
            writeSetting(key, key == QLatin1String("LsUrl") ? server.address() : server.url(c.target));
            LoopbackServer::Response slow = LoopbackServer::Response::page("<body>late</body>");
            slow.delay = 3000ms;
            server.serve(c.target, slow);
            frmMain& w = openWindow();
            w.setOnlineClock(2018, 20000ms);
            bool stopClicked = false, messageSeen = false, messageModal = true, closeTaken = false;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (!stopClicked) {
                    auto* progress = w.findChild<QProgressDialog*>();
                    if (!progress || !progress->isVisible()) return;
                    auto* stop = progress->findChild<QPushButton*>();
                    ASSERT_NE(stop, nullptr);
                    dialogs().showReal(true);
                    QTest::mouseClick(progress->windowHandle(), Qt::LeftButton, {},
                                      stop->mapTo(progress, stop->rect().center()));
                    stopClicked = true;
                    return;
                }
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeWindow());
                if (messageSeen || !box || !box->isVisible()) return;
                messageSeen = true;
                // Qt refuses the window system's close request to a window a
                // modal one blocks (QWindow::close() below is let through).
                messageModal = QGuiApplication::modalWindow() != nullptr;
                w.activateWindow();
                if (closeFirst) closeTaken = w.windowHandle()->close();
                // A message that swallowed the close request would wait for good.
                if (box->isVisible()) QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            });
            poll.start(20);
            dialogs().answer(dlg::Answer::OK);
            click(control<QPushButton>(QString::fromLatin1(c.button)));
            poll.stop();
            dialogs().showReal(false);
            EXPECT_TRUE(stopClicked);
            EXPECT_TRUE(messageSeen) << "the stop is told";
            EXPECT_FALSE(messageModal) << "the message blocks the main window's close box";
            EXPECT_EQ(closeTaken, closeFirst);
            EXPECT_EQ(w.isVisible(), !closeFirst);
            EXPECT_EQ(storedIssues().last(), QStringLiteral("2018045"));
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            QApplication::processEvents();
            for (QWidget* top : QApplication::topLevelWidgets())
                EXPECT_FALSE(qobject_cast<QMessageBox*>(top) && top->isVisible()) << "a message stays behind";
        }
    }
}

// Each documentation button's check of its address shows the shared
// progress window: its 停止 (a real click), its close box and Esc end the
// check at once, open nothing and say nothing.
TEST_F(CloseQuestionTest, TheDocumentationCheckShowsItsProgressAndStops) {
    ASSERT_TRUE(server.ok());
    OpenedDocuments documents;
    std::vector<QUrl>& opened = documents.urls;
    useGame(tarvikProfile());
    LoopbackServer::Response slow = LoopbackServer::Response::page("document", "application/pdf");
    slow.delay = 3000ms;
    server.serve(QStringLiteral("/manual.pdf"), slow);
    writeSetting(QStringLiteral("DocManualUrl"), server.url(QStringLiteral("/manual.pdf")));
    frmMain& w = openWindow();
    w.setOnlineClock(2018, 20000ms);
    const struct {
        const char* name;
        std::function<void(QProgressDialog&)> stop;
    } stops[] = {
        {"停止",
         [](QProgressDialog& p) {
             auto* stop = p.findChild<QPushButton*>();
             ASSERT_NE(stop, nullptr);
             EXPECT_EQ(stop->text(), QStringLiteral("停止"));
             QTest::mouseClick(p.windowHandle(), Qt::LeftButton, {}, stop->mapTo(&p, stop->rect().center()));
         }},
        {"close box", [](QProgressDialog& p) { EXPECT_FALSE(p.windowHandle()->close()); }},
        {"Esc", [](QProgressDialog& p) { QTest::keyClick(p.windowHandle(), Qt::Key_Escape); }},
    };
    for (const auto& s : stops) {
        SCOPED_TRACE(s.name);
        opened.clear();
        QString title, label;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* progress = w.findChild<QProgressDialog*>();
            if (!title.isEmpty() || !progress || !progress->isVisible()) return;
            title = progress->windowTitle();
            label = progress->labelText();
            s.stop(*progress);
        });
        poll.start(20);
        const size_t asked = dialogs().prompts().size();
        click(control<QPushButton>(QStringLiteral("Command18")));
        poll.stop();
        EXPECT_EQ(title, QStringLiteral("使用说明文档下载"));
        EXPECT_EQ(label, QStringLiteral("正在检查使用说明文档的下载地址……"));
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(dialogs().prompts().size(), asked) << "a stopped check says nothing";
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

} // namespace
