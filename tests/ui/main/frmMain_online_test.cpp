// The online history update from the main window: the question, the results
// address asked once and kept, the refresh at the end, and the window while
// a page loads: busy pointer, events served, input and a second start held
// back, one message at the end.
#include "support/drawPage.h"
#include "support/loopbackServer.h"
#include "support/sanitizer.h"
#include "support/ui_mouse.h"
#include "support/ui_onlineWindowFixture.h"
#include "support/ui_progressStops.h"

#include "app/sharedState.h"
#include "games/registry.h"
#include "history/onlineUpdate.h"
#include "platform/lazyLibrary.h"
#include "platform/pageLoader.h"
#include "platform/settings.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/wholeText.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

// The main window beside a results server, its clock in 2018.
class OnlineWindowTest : public OnlineWindowFixture {
protected:
    QPushButton* command21() { return control<QPushButton>(QStringLiteral("Command21")); }
};

class frmMainOnlineTest : public OnlineWindowTest {
protected:
    void SetUp() override {
        useGameOnline(tarvikProfile());
        seedDraws(QStringLiteral("2018001"), 45, QDate(2018, 1, 1));
        server.serve(tarvikTarget(2018), LoopbackServer::Response::page(drawPage(yearDraws(2018, 1, 50, 7))));
    }
    std::string lastIssue() { return storedIssues().last().toStdString(); }
};

TEST_F(frmMainOnlineTest, CancelAtTheQuestionSendsNoRequest) {
    writeSetting(kResultsAddressKey, server.address());
    open();
    QPushButton* button = command21();
    EXPECT_EQ(button->text(), QStringLiteral("开奖历史在线更新(&O)"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("从官方服务器更新历史号码"));
    dialogs().answer(dlg::Answer::Cancel);
    click(button);
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    const dlg::Prompt& question = dialogs().prompts()[0];
    EXPECT_EQ(question.text, onlineUpdateQuestion());
    EXPECT_EQ(question.title, QStringLiteral("在线更新"));
    EXPECT_EQ(question.buttons, dlg::Buttons::OKCancel);
    EXPECT_EQ(question.icon, dlg::Icon::Question);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(lastIssue(), "2018045");
}

TEST_F(frmMainOnlineTest, AsksForTheAddressOnceThenUpdatesAndRefreshes) {
    frmMain& w = open();
    dialogs().answer(dlg::Answer::OK);
    dialogs().type(server.address() + QLatin1Char('/'));
    click(command21());
    ASSERT_EQ(dialogs().prompts().size(), 3u);
    EXPECT_EQ(dialogs().prompts()[1].kind, dlg::Prompt::Input);
    EXPECT_EQ(dialogs().prompts()[1].text, resultsAddressPrompt());
    EXPECT_EQ(readSetting(kResultsAddressKey), server.address() + QLatin1Char('/'));
    EXPECT_EQ(server.requests(), QStringList{tarvikTarget(2018)});
    EXPECT_EQ(lastIssue(), "2018050");
    EXPECT_EQ(w.session().historyByIssue().count(), 50);
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("Text3"))->text(), QStringLiteral("2018050"));
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("Text1"))->text(), QStringLiteral("2018051"));
    // The end says what came; the date box follows the newest draw, the 50th day.
    EXPECT_EQ(dialogs().prompts()[2].text, QStringLiteral("本次更新新增 5 期历史号码，删除 0 期历史号码。"));
    EXPECT_EQ(dialogs().prompts()[2].icon, dlg::Icon::Information);
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("Text4"))->text(),
              QDate(2018, 2, 19).addDays(game().drawStepDays).toString(Qt::ISODate));

    // The address is kept: the second update asks only the question, and
    // says that nothing new came.
    click(command21());
    ASSERT_EQ(dialogs().prompts().size(), 5u);
    EXPECT_EQ(dialogs().prompts()[3].kind, dlg::Prompt::Message);
    EXPECT_EQ(dialogs().prompts()[4].text,
              QStringLiteral("没有读到新的开奖号码。\n本次更新新增 0 期历史号码，删除 0 期历史号码。"));
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(frmMainOnlineTest, NoAddressNoUpdate) {
    const struct {
        const char* name;
        std::optional<QString> answer;
        bool message;
    } cases[] = {
        {"cancel", std::nullopt, false},
        {"empty", QString(), false},
        {"no scheme", QStringLiteral("www.example.com"), true},
        {"other scheme", QStringLiteral("ftp://127.0.0.1/"), true},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = dialogs().prompts().size();
        dialogs().answer(dlg::Answer::OK);
        dialogs().push(dlg::Reply{dlg::Answer::OK, c.answer});
        click(command21());
        ASSERT_EQ(dialogs().prompts().size(), before + (c.message ? 3 : 2));
        if (c.message) {
            EXPECT_TRUE(dialogs().prompts().back().text.contains(QStringLiteral("http://")));
        }
        EXPECT_EQ(readSetting(kResultsAddressKey), QString());
    }
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(lastIssue(), "2018045");
}

// A wrong address is mended from the failure message: the input box holds
// it, and the new one is kept and tried at once.
TEST_F(frmMainOnlineTest, AFailedUpdateOffersToChangeTheAddress) {
    const QString wrong = QStringLiteral("http://127.0.0.1:1/");
    writeSetting(kResultsAddressKey, wrong);
    open();
    const struct {
        const char* name;
        std::vector<dlg::Reply> replies; // after the question
        QString stored;
    } cases[] = {
        {"no", {{dlg::Answer::No, std::nullopt}}, wrong},
        {"cancel", {{dlg::Answer::Yes, std::nullopt}, {dlg::Answer::Cancel, std::nullopt}}, wrong},
        {"no web address",
         {{dlg::Answer::Yes, std::nullopt}, {dlg::Answer::OK, QStringLiteral("127.0.0.1")}},
         wrong},
        {"new address",
         {{dlg::Answer::Yes, std::nullopt}, {dlg::Answer::OK, server.address()}},
         server.address()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = dialogs().prompts().size();
        dialogs().answer(dlg::Answer::OK);
        for (const dlg::Reply& r : c.replies)
            dialogs().push(r);
        click(command21());
        ASSERT_GE(dialogs().prompts().size(), before + 2);
        const dlg::Prompt& failure = dialogs().prompts()[before + 1];
        EXPECT_EQ(failure.buttons, dlg::Buttons::YesNo);
        EXPECT_EQ(failure.title, QStringLiteral("在线更新"));
        EXPECT_TRUE(failure.text.contains(QStringLiteral("无法读取 2018 年的开奖页面")))
            << failure.text.toStdString();
        EXPECT_TRUE(failure.text.contains(wrong)) << failure.text.toStdString();
        if (c.replies.size() > 1) {
            const dlg::Prompt& box = dialogs().prompts()[before + 2];
            EXPECT_EQ(box.kind, dlg::Prompt::Input);
            EXPECT_EQ(box.defaultText, wrong);
        }
        EXPECT_EQ(readSetting(kResultsAddressKey), c.stored);
        EXPECT_EQ(lastIssue(), c.stored == wrong ? "2018045" : "2018050");
    }
    EXPECT_EQ(dialogs().prompts().back().buttons, dlg::Buttons::OK);
    EXPECT_EQ(dialogs().prompts().back().text,
              QStringLiteral("本次更新新增 5 期历史号码，删除 0 期历史号码。"));
    EXPECT_EQ(server.requests(), QStringList{tarvikTarget(2018)});
}

// The page is held back until the window has been tried, then fails.
TEST_F(frmMainOnlineTest, WindowStaysAliveButTakesNoInputWhileAPageLoads) {
    LoopbackServer::Response held = LoopbackServer::Response::error(404, "gone");
    held.held = true;
    server.serve(tarvikTarget(2018), held);
    writeSetting(kResultsAddressKey, server.address());
    open();
    QLineEdit* box = control<QLineEdit>(QStringLiteral("txtIpt(1)"));
    bool ranDuringLoad = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (server.requests().isEmpty() || ranDuringLoad) return;
        ranDuringLoad = true;
        const QCursor* pointer = QApplication::overrideCursor();
        EXPECT_TRUE(pointer && pointer->shape() == Qt::WaitCursor);
        command21()->click();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
        QApplication::sendEvent(box, &key);
        server.release();
    });
    poll.start(20);
    click(command21());
    poll.stop();
    EXPECT_TRUE(ranDuringLoad);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(server.requests().size(), 1);
    // The question, then the one message, naming the year.
    ASSERT_EQ(dialogs().prompts().size(), 2u);
    EXPECT_TRUE(dialogs().prompts()[1].text.contains(QStringLiteral("2018")))
        << dialogs().prompts()[1].text.toStdString();
    EXPECT_EQ(lastIssue(), "2018045");
}

// Without libcurl no page can be asked for: the message names the library
// and why, and no address is to blame, so none is offered for mending.
TEST_F(frmMainOnlineTest, AMissingLibraryIsNamedAndNoAddressIsBlamed) {
    const LazyLibrary::Withhold withhold(QStringLiteral("curl"));
    writeSetting(kResultsAddressKey, server.address());
    open();
    dialogs().answer(dlg::Answer::OK);
    click(command21());
    ASSERT_EQ(dialogs().prompts().size(), 2u);
    const dlg::Prompt& closing = dialogs().prompts()[1];
    EXPECT_TRUE(
        closing.text.startsWith(QStringLiteral("无法读取 2018 年的开奖页面（无法载入程序库 libcurl.so.4（")))
        << closing.text.toStdString();
    EXPECT_EQ(closing.buttons, dlg::Buttons::OK);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(lastIssue(), "2018045");
}

// A page that used to take the program down with it (the parser freed its
// tree recursively, past the stack) ends the update with its message; the
// window lives on and nothing of the year is stored.
TEST_F(frmMainOnlineTest, APageThatBrokeTheParserEndsTheUpdateWithTheWindowAlive) {
    server.serve(tarvikTarget(2018), LoopbackServer::Response::page(QByteArray("<nextid>").repeated(300000)));
    writeSetting(kResultsAddressKey, server.address());
    frmMain& w = open();
    w.setOnlineClock(2018, 20000ms);
    dialogs().answer(dlg::Answer::OK);
    click(command21());
    ASSERT_EQ(dialogs().prompts().size(), 2u);
    // What the parser made of it lists no draw of the year: the address may be wrong.
    EXPECT_TRUE(dialogs().prompts()[1].text.startsWith(
        QStringLiteral("2018 年的开奖页面中没有这一年的开奖号码。没有读到新的开奖号码。\n"
                       "本次更新新增 0 期历史号码，删除 0 期历史号码。\n\n网址 ")))
        << dialogs().prompts()[1].text.toStdString();
    EXPECT_EQ(dialogs().prompts()[1].buttons, dlg::Buttons::YesNo);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(lastIssue(), "2018045");
}

// Only a failure the address may be to blame for offers to change it: a page
// that came but was refused unread or too large ends the update with its
// message alone; one that came (HTTP 200) without a draw of its year, the
// year's draws stored, offers it.
TEST_F(frmMainOnlineTest, OnlyAFailureOfTheAddressOffersToChangeIt) {
    writeSetting(kResultsAddressKey, server.address());
    open();
    const struct {
        const char* name;
        LoopbackServer::Response page;
        bool offered;
        bool timesOut = false; // needs a short limit, which it meets
    } cases[] = {
        {"not read within its time",
         LoopbackServer::Response::page("<body>" + QByteArray("<div>").repeated(100000)), false, true},
        {"too large", LoopbackServer::Response::page(QByteArray(web::kMaxBytes + 1, 'a')), false},
        {"an HTTP error", LoopbackServer::Response::error(404, "gone"), true},
        {"no answer", LoopbackServer::Response::none(), true, true},
        {"no draw of the year", LoopbackServer::Response::page("<body>2017-001 1 2 3 4 5 6 7</body>"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window().setOnlineClock(2018, c.timesOut ? 1000ms : web::kDefaultTimeLimit);
        server.serve(tarvikTarget(2018), c.page);
        const size_t asked = dialogs().prompts().size();
        dialogs().answer(dlg::Answer::OK);
        dialogs().answer(dlg::Answer::No);
        click(command21());
        ASSERT_EQ(dialogs().prompts().size(), asked + 2);
        const dlg::Prompt& last = dialogs().prompts().back();
        EXPECT_EQ(last.buttons, c.offered ? dlg::Buttons::YesNo : dlg::Buttons::OK);
        EXPECT_EQ(last.text.contains(QStringLiteral("可能有误")), c.offered) << last.text.toStdString();
        EXPECT_EQ(lastIssue(), "2018045");
    }
}

// Each year's page may take its whole time limit, to come and again to be
// read: a progress window names the year being read, and its stop (the
// button, the close box or Esc) ends the update at once, whether the page is
// coming or being read. The window stays, saying so, until the update has
// ended; the years read before are stored, nothing of the year stopped.
TEST_F(OnlineWindowTest, ProgressNamesTheYearAndItsStopEndsTheUpdateAtOnce) {
    ASSERT_NO_FATAL_FAILURE(useGameOnline(tarvikProfile()));
    seedDraws(QStringLiteral("2016001"), 10, QDate(2016, 1, 1));
    writeSetting(kResultsAddressKey, server.address());
    frmMain& w = openWindow();
    w.setOnlineClock(2018, 20000ms);
    // Held back until the update has ended.
    LoopbackServer::Response slowToCome = LoopbackServer::Response::page(drawPage(yearDraws(2017, 1, 5, 7)));
    slowToCome.held = true;
    const LoopbackServer::Response slowToRead =
        LoopbackServer::Response::page("<body>" + QByteArray("<div>").repeated(100000) + "</body>");
    const struct {
        const char* name;
        LoopbackServer::Response page;
        std::function<void(QProgressDialog&)> stop;
    } cases[] = {
        {"close box while the page is read", slowToRead, closeProgressBox},
        {"Esc while the page is read", slowToRead, pressProgressEsc},
        {"停止 while the page comes", slowToCome, clickProgressStop},
    };
    int stored = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each run reads one more draw of 2016, then stops in 2017.
        ++stored;
        server.serve(tarvikTarget(2016),
                     LoopbackServer::Response::page(drawPage(yearDraws(2016, 1, stored, 7))));
        server.serve(tarvikTarget(2017), c.page);
        const qsizetype asked = server.requests().size();
        QString label;
        bool shown = false, stopping = false, titleWhole = false, stopped = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* progress = w.findChild<QProgressDialog*>();
            if (!progress || server.requests().size() < asked + 2 || stopped) return;
            QApplication::processEvents(); // the year's label, posted before its page was asked for
            shown = progress->isVisible();
            label = progress->labelText();
            titleWhole = progress->width() >= widthForTitle(*progress) &&
                         progress->windowFlags().testFlag(Qt::WindowCloseButtonHint);
            // The page coming, or being read.
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 300)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            stopped = true;
            c.stop(*progress);
            stopping = progress->isVisible() && progress->labelText() == QStringLiteral("正在停止……") &&
                       !progress->findChild<QPushButton*>()->isEnabled();
        });
        poll.start(20);
        dialogs().answer(dlg::Answer::OK);
        click(command21());
        poll.stop();
        if (c.page.held) server.release();

        ASSERT_TRUE(stopped);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(titleWhole);
        EXPECT_TRUE(stopping);
        EXPECT_EQ(label, onlineUpdateProgress(2017));
        EXPECT_EQ(w.findChild<QProgressDialog*>(), nullptr);
        EXPECT_EQ(server.requests().mid(asked), (QStringList{tarvikTarget(2016), tarvikTarget(2017)}));
        EXPECT_EQ(storedIssues().last(), QStringLiteral("2016%1").arg(stored, 3, 10, QLatin1Char('0')));
        EXPECT_EQ(
            dialogs().prompts().back().text,
            QStringLiteral("更新已按要求停止，2017 年及以后的开奖页面没有读取。此前读到的 1 期已经保存。\n"
                           "本次更新新增 1 期历史号码，删除 0 期历史号码。"));
    }
}

// The main window's close box during an update asks whether to stop it and
// close: 否 (Enter) lets the update go on, 是 stops it at once and closes the
// window once it has ended, with the years read kept and no closing message.
TEST_F(OnlineWindowTest, CloseBoxDuringAnUpdateAsksAndNoLetsItGoOn) {
    ASSERT_NO_FATAL_FAILURE(useGameOnline(tarvikProfile()));
    seedDraws(QStringLiteral("2018001"), 45, QDate(2018, 1, 1));
    writeSetting(kResultsAddressKey, server.address());
    frmMain& w = open();
    w.setOnlineClock(2018, 20000ms);
    for (const dlg::Answer answer : {dlg::Answer::No, dlg::Answer::Yes}) {
        SCOPED_TRACE(answer == dlg::Answer::No ? "no" : "yes");
        // Held back until the question has been answered: after 否 it
        // comes, after 是 only once the update has ended.
        LoopbackServer::Response slow = LoopbackServer::Response::page(
            drawPage(yearDraws(2018, 1, answer == dlg::Answer::No ? 50 : 55, 7)));
        slow.held = true;
        server.serve(tarvikTarget(2018), slow);
        const size_t asked = dialogs().prompts().size();
        const qsizetype requested = server.requests().size();
        bool closed = true, triedToClose = false;
        QElapsedTimer sinceClose;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (server.requests().size() == requested || triedToClose) return;
            triedToClose = true;
            dialogs().answer(answer);
            sinceClose.start();
            closed = w.close();
            if (answer == dlg::Answer::No) server.release();
        });
        poll.start(20);
        dialogs().answer(dlg::Answer::OK);
        click(command21());
        const qint64 closeToEnd = sinceClose.isValid() ? sinceClose.elapsed() : -1;
        poll.stop();
        if (answer == dlg::Answer::Yes) server.release();
        QApplication::processEvents();
        ASSERT_TRUE(triedToClose);
        EXPECT_FALSE(closed) << "the window closes only once the update has ended";
        ASSERT_GE(dialogs().prompts().size(), asked + 2);
        const dlg::Prompt& question = dialogs().prompts()[asked + 1];
        EXPECT_EQ(question.text, QStringLiteral("在线更新正在进行，是否停止并关闭程序？"));
        EXPECT_EQ(question.buttons, dlg::Buttons::YesNo);
        EXPECT_EQ(question.defaultAnswer, dlg::Answer::No);
        if (answer == dlg::Answer::No) {
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(storedIssues().last(), QStringLiteral("2018050"));
            EXPECT_EQ(dialogs().prompts().size(), asked + 3) << "the update's closing message";
        } else {
            // The page never came in its time limit: 是 ended the update.
            EXPECT_LT(closeToEnd, 20000) << "the page's time limit, not 是, ended the update";
            EXPECT_FALSE(w.isVisible());
            EXPECT_EQ(storedIssues().last(), QStringLiteral("2018050"));
            EXPECT_EQ(dialogs().prompts().size(), asked + 2) << "no closing message";
        }
    }
}

// Varnel's button runs the same update over its own pages and settings.
class frmMainVarnelOnlineTest : public OnlineWindowTest {
protected:
    void SetUp() override {
        useGameOnline(varnelProfile());
        for (const PageDraw& d : yearDraws(2018, 1, 45, game()))
            seedDraw(d.issue, d.digits, d.date);
        serveYear(LoopbackServer::Response{});
    }
    // The 2018 page, serials 1 to 50, answered as `response` says.
    void serveYear(LoopbackServer::Response response) {
        response.body = drawPage(yearDraws(2018, 1, 50, game()), 2);
        server.serve(varnelTarget(2018), response);
    }
    QString text(const char* box) { return control<QLineEdit>(QString::fromLatin1(box))->text(); }
};

TEST_F(frmMainVarnelOnlineTest, CaptionQuestionAndCancel) {
    writeSetting(kResultsAddressKey, server.address());
    open();
    EXPECT_EQ(command21()->text(), QStringLiteral("开奖历史号在线更新(&O)"));
    EXPECT_EQ(command21()->toolTip(), QStringLiteral("从官方服务器更新历史号码"));
    dialogs().answer(dlg::Answer::Cancel);
    click(command21());
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    EXPECT_EQ(dialogs().prompts()[0].text, onlineUpdateQuestion());
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(storedIssues().size(), 45);
}

TEST_F(frmMainVarnelOnlineTest, AddressIsAskedAndKeptUnderTheGamesName) {
    open();
    dialogs().answer(dlg::Answer::OK);
    dialogs().type(server.address());
    click(command21());
    ASSERT_EQ(dialogs().prompts().size(), 3u);
    EXPECT_EQ(dialogs().prompts()[1].text, resultsAddressPrompt());
    EXPECT_EQ(SettingsStore(QStringLiteral("VIZIV")).text(kIniSetting, QStringLiteral("LsUrl"), QString()),
              server.address());
    EXPECT_EQ(server.requests(), QStringList{varnelTarget(2018)});
    EXPECT_EQ(storedIssues().last(), QStringLiteral("2018050"));
}

// The deletion compacts the database under the window; the update then
// stores over the new file, and the grid and both issue boxes follow.
TEST_F(frmMainVarnelOnlineTest, UpdateAfterACompactionStoresAndShowsItsDraws) {
    writeSetting(kResultsAddressKey, server.address());
    frmMain& w = open();
    dialogs().type(QStringLiteral("3"));
    control<QAction>(QStringLiteral("mnuEszhzd"))->trigger();
    QApplication::processEvents();
    ASSERT_EQ(lishiState(), QStringLiteral("42 2018042"));
    ASSERT_EQ(w.session().formulaDb().compactionCount(), 1);

    dialogs().answer(dlg::Answer::OK);
    click(command21());
    EXPECT_EQ(dialogs().prompts().back().text,
              QStringLiteral("本次更新新增 8 期历史号码，删除 0 期历史号码。"));
    EXPECT_EQ(lishiState(), QStringLiteral("50 2018050"));
    FlexGrid* grid = historyGrid();
    EXPECT_EQ(grid->textMatrix(grid->rows() - 1, 0), QStringLiteral("2018050"));
    EXPECT_EQ(grid->textMatrix(grid->rows() - 8, 0), QStringLiteral("2018043"));
    EXPECT_EQ(text("Text3"), QStringLiteral("2018050"));
    EXPECT_EQ(text("Text1"), QStringLiteral("2018051"));
}

TEST_F(frmMainVarnelOnlineTest, WindowRepaintsDuringASlowPageAndIgnoresASecondStart) {
    LoopbackServer::Response slow;
    slow.held = true;
    serveYear(slow);
    writeSetting(kResultsAddressKey, server.address());
    frmMain& w = open();
    int paints = 0;
    struct PaintCounter : QObject {
        int* count;
        explicit PaintCounter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++*count;
            return false;
        }
    } counter(&paints);
    w.installEventFilter(&counter);
    // While the page is held back: the pointer, a repaint asked for, a
    // second start; once the window has painted, the page comes.
    bool busy = false, updated = false;
    int paintsDuringLoad = -1;
    QElapsedTimer sinceUpdate;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (server.requests().isEmpty() || paintsDuringLoad >= 0) return;
        if (!updated) {
            updated = true;
            const QCursor* pointer = QApplication::overrideCursor();
            busy = pointer && pointer->shape() == Qt::WaitCursor;
            paints = 0;
            w.update();
            command21()->click();
            sinceUpdate.start();
            return;
        }
        // Only a guard against waiting for ever for a paint that never comes.
        if (paints == 0 && sinceUpdate.elapsed() < 30000) return;
        paintsDuringLoad = paints;
        server.release();
    });
    poll.start(20);
    dialogs().answer(dlg::Answer::OK);
    click(command21());
    poll.stop();
    w.removeEventFilter(&counter);
    EXPECT_TRUE(busy);
    EXPECT_GT(paintsDuringLoad, 0);
    EXPECT_EQ(server.requests().size(), 1);
    ASSERT_EQ(dialogs().prompts().size(), 2u);
    EXPECT_EQ(storedIssues().last(), QStringLiteral("2018050"));
}

} // namespace
