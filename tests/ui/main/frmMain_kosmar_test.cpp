// Kosmar's main window: the choice of official game in the settings menu,
// which follows the stored "GsZl" and serves each game from its own
// database; the refusal of the short issue form; the update from the chosen
// game's pages, with the choice within reach while a page loads but waiting
// for the update's end; and the program's main work end to end.
#include "support/drawPage.h"
#include "support/formulaRows.h"
#include "support/loopbackServer.h"
#include "support/ui_mouse.h"
#include "support/ui_onlineWindowFixture.h"
#include "support/ui_searchStep.h"

#include "app/settingsMenu.h"
#include "evaluation/formulaUpdate.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "history/onlineUpdate.h"
#include "platform/database.h"
#include "platform/widgets/flexGrid.h"
#include "ui/results/frmErrarrLei.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace std::chrono_literals;

namespace {

class KosmarWindowTest : public OnlineWindowFixture {
protected:
    void SetUp() override { useGameOnline(kosmarProfile()); }
    QAction* gameItem(int i) { return control<QAction>(QStringLiteral("mnu3D(%1)").arg(i)); }
    // The ticks of mnu3D(0) and mnu3D(1), e.g. "10".
    std::string ticks() {
        return std::string(gameItem(0)->isChecked() ? "1" : "0") + (gameItem(1)->isChecked() ? "1" : "0");
    }
    // A history ending with the year's last draw, 2015358 on 2015-12-31.
    void seedYearEnd() {
        seedDraw(QStringLiteral("2015357"), {5, 0, 9}, QDate(2015, 12, 30));
        seedDraw(QStringLiteral("2015358"), {9, 0, 5}, QDate(2015, 12, 31));
    }
    // Starts the work of `command`, its question answered OK, and once
    // `target`, which the server holds back, is asked for, runs `meanwhile`
    // and lets it come; false when it was never asked for.
    bool whileHeld(const QString& target, const char* command, const std::function<void()>& meanwhile) {
        bool ran = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (ran || !server.requests().contains(target)) return;
            ran = true;
            meanwhile();
            server.release();
        });
        poll.start(10);
        dialogs().answer(dlg::Answer::OK);
        click(button(command));
        poll.stop();
        return ran;
    }
    // `held`: the page is held back until the server's release().
    void serveYear(const QString& target, int year, int first, int last, bool held = false) {
        LoopbackServer::Response page =
            LoopbackServer::Response::page(threeDigitPage(yearDraws(year, first, last, 3)));
        page.held = held;
        server.serve(target, page);
    }
    // Presses and releases the mouse over the action's item in `menu`.
    static void clickMenuItem(QMenu* menu, QAction* action) {
        clickAt(menu, menu->actionGeometry(action).center());
    }
    // Chooses game `i` with the mouse, through Command9's menu, as the user
    // does while work runs; the real message that shows is answered by
    // `key`. Returns its text, empty when none showed.
    QString chooseWithTheMouse(int i, Qt::Key key) {
        auto* setup = control<QMenu>(QStringLiteral("mnuSetup"));
        auto* games = control<QMenu>(QStringLiteral("mnuCaizhong"));
        EXPECT_TRUE(games->menuAction()->isEnabled());
        QPushButton* setupButton = button("Command9");
        clickAt(setupButton, setupButton->rect().center());
        EXPECT_TRUE(setup->isVisible());
        games->popup(setup->mapToGlobal(setup->actionGeometry(games->menuAction()).topRight()));
        QApplication::processEvents();
        QString shownText;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!shown || !shown->isVisible()) return;
            answer.stop();
            shownText = shown->text();
            QTest::keyClick(shown->windowHandle(), key);
        });
        dialogs().showReal(true);
        answer.start(20);
        clickMenuItem(games, gameItem(i));
        dialogs().showReal(false);
        return shownText;
    }
};

TEST_F(KosmarWindowTest, MenuFollowsTheStoredGame) {
    const struct {
        const char* stored; // nullptr: absent
        const char* ticks;
        const char* storedAfter;
    } cases[] = {
        {nullptr, "10", "53"}, {"3", "01", "3"},   {"7", "00", "7"},
        {"abc", "00", "0"},    {" 3 ", "01", "3"}, {"70000", "00", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        useGame(kosmarProfile());
        if (c.stored) writeSetting(QStringLiteral("GsZl"), QString::fromLatin1(c.stored));
        open();
        EXPECT_EQ(ticks(), c.ticks);
        EXPECT_EQ(readSetting(QStringLiteral("GsZl")).toStdString(), c.storedAfter);
        clearSettings();
    }
    // The submenu is item 6 of the settings menu, between the years and the restore.
    auto* setup = control<QMenu>(QStringLiteral("mnuSetup"));
    const QList<QAction*> items = setup->actions();
    ASSERT_EQ(items.size(), 8);
    EXPECT_EQ(items[5]->objectName(), QStringLiteral("mnuSetDay"));
    ASSERT_NE(items[6]->menu(), nullptr);
    EXPECT_EQ(items[6]->menu()->objectName(), QStringLiteral("mnuCaizhong"));
    EXPECT_EQ(items[6]->text(), QStringLiteral("彩种选择"));
    EXPECT_EQ(items[7]->objectName(), QStringLiteral("meuHfmr"));
    EXPECT_EQ(gameItem(0)->text(), QStringLiteral("福彩3D"));
    EXPECT_EQ(gameItem(1)->text(), QStringLiteral("体彩排列3"));
    EXPECT_EQ(gameItem(0)->parent(), items[6]->menu());
}

TEST_F(KosmarWindowTest, GamesOfOneOfficialGameHaveNoChoice) {
    useGame(tarvikProfile());
    openWindow();
    EXPECT_EQ(window().findChild<QMenu*>(QStringLiteral("mnuCaizhong")), nullptr);
    EXPECT_EQ(window().findChild<QAction*>(QStringLiteral("mnu3D(0)")), nullptr);
}

// A click on the game served asks nothing and stores its code again; a click
// on the other game asks first, and only 是 changes the game.
TEST_F(KosmarWindowTest, ClickTicksTheClickedItemOnlyAndStoresIt) {
    frmMain& w = open();
    size_t asked = 0;
    for (int i : {0, 1, 1, 0}) {
        SCOPED_TRACE(i);
        const bool other = i != w.session().servedGame();
        // Written again even when the item was ticked already.
        writeSetting(QStringLiteral("GsZl"), QStringLiteral("x"));
        if (other) dialogs().answer(dlg::Answer::Yes);
        gameItem(i)->trigger();
        asked += other ? 1 : 0;
        EXPECT_EQ(dialogs().prompts().size(), asked);
        EXPECT_EQ(ticks(), i == 0 ? "10" : "01");
        EXPECT_EQ(readSetting(QStringLiteral("GsZl")), i == 0 ? QStringLiteral("53") : QStringLiteral("3"));
        EXPECT_EQ(w.session().settings().lotteryKind, i == 0 ? 53 : 3);
        EXPECT_EQ(w.session().servedGame(), i);
    }
}

// Each game keeps its own history and formulas: 否 (the default) changes
// nothing; 是 reopens the window on the other game's database, and a draw
// typed there is not in the first game's, nor the first game's in it.
TEST_F(KosmarWindowTest, SwitchServesEachGameFromItsOwnDatabase) {
    seedYearEnd();
    frmMain& w = open();
    const GameProfile& p = game();
    const QStringList fucai = {"2015357", "2015358"};
    control<QLineEdit>(QStringLiteral("Text2"))
        ->setText(QStringLiteral("百位码+十位邻号和-1=下期杀个位单选"));
    click(button("Command1"));
    FlexGrid* formulas = control<FlexGrid>(QStringLiteral("MSFlexGrid2"));
    ASSERT_EQ(formulas->rows(), 2);
    const QString calcValue = formulas->textMatrix(1, 4);
    const QPointer<frmErrarrLei> ranking = openRanking();
    ASSERT_TRUE(ranking && ranking->isVisible());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("福彩3D - 3D彩票Quantilo"));

    dialogs().answer(dlg::Answer::No);
    gameItem(1)->trigger();
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    const dlg::Prompt& question = dialogs().prompts()[0];
    EXPECT_EQ(question.text, gameSwitchQuestion(p, 0, 1));
    EXPECT_TRUE(question.text.contains(QStringLiteral("formulaP3.mdb")));
    EXPECT_EQ(question.buttons, dlg::Buttons::YesNo);
    EXPECT_EQ(question.defaultAnswer, dlg::Answer::No);
    EXPECT_EQ(ticks(), "10");
    EXPECT_EQ(readSetting(QStringLiteral("GsZl")), QStringLiteral("53"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("福彩3D - 3D彩票Quantilo"));
    EXPECT_EQ(storedIssues(), fucai);
    EXPECT_TRUE(ranking && ranking->isVisible());

    const auto switchTo = [&](int i) {
        dialogs().answer(dlg::Answer::Yes);
        gameItem(i)->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ticks(), i == 0 ? "10" : "01");
        EXPECT_EQ(w.windowTitle(), p.subGames[size_t(i)].name + QStringLiteral(" - 3D彩票Quantilo"));
        // The other windows' titles and the messages end in the game served.
        EXPECT_EQ(QGuiApplication::applicationDisplayName(), w.windowTitle());
        EXPECT_EQ(QFileInfo(w.session().formulaDb().path()).fileName(), p.subGames[size_t(i)].databaseFile);
    };
    switchTo(1);
    EXPECT_EQ(readSetting(QStringLiteral("GsZl")), QStringLiteral("3"));
    EXPECT_EQ(storedIssues(), QStringList());
    EXPECT_EQ(historyGrid()->rows(), 1);
    EXPECT_EQ(formulas->rows(), 1);
    EXPECT_EQ(edit("Text1")->text(), QString());
    EXPECT_EQ(edit("Text3")->text(), QString());
    EXPECT_FALSE(ranking && ranking->isVisible()) << "the ranking of the other game's votes went";
    QApplication::setActiveWindow(&w);
    edit("Text1")->setText(QStringLiteral("2018001"));
    edit("Text4")->setText(QStringLiteral("2018-01-01"));
    focus(edit("txtIpt(1)"));
    typeText(QStringLiteral("246"));
    EXPECT_EQ(storedIssues(), QStringList{"2018001"});

    switchTo(0);
    EXPECT_EQ(storedIssues(), fucai);
    EXPECT_EQ(historyGrid()->rows(), 3);
    EXPECT_EQ(edit("Text1")->text(), QStringLiteral("2016001"));
    EXPECT_EQ(edit("Text3")->text(), QStringLiteral("2015358"));
    ASSERT_EQ(formulas->rows(), 2);
    EXPECT_EQ(formulas->textMatrix(1, 1), QStringLiteral("百位码+十位邻号和-1=下期杀个位单选"));
    EXPECT_EQ(formulas->textMatrix(1, 4), calcValue) << "verified again on this game's newest draw";

    switchTo(1);
    EXPECT_EQ(storedIssues(), QStringList{"2018001"});
    EXPECT_EQ(edit("Text1")->text(), QStringLiteral("2018002"));
    EXPECT_EQ(dialogs().prompts().size(), 4u) << "the questions only";
}

// A history of the versions that kept one for both games (a formula.mdb
// without a game's mark) stays with the game chosen when the program starts
// on it, here 体彩排列3; 福彩3D then starts a history of its own. A file of
// the other game's under the chosen game's name is refused, and the game
// served stays.
TEST_F(KosmarWindowTest, ExistingHistoryStaysWithTheGameChosenAtStart) {
    seedYearEnd();
    const QString folder = QFileInfo(formulaPath()).absolutePath();
    {
        auto shared = db::Database::open(formulaPath(), db::OpenMode::ReadWrite);
        ASSERT_TRUE(shared);
        ASSERT_TRUE((*shared)->exec(QStringLiteral("DROP TABLE Caizhong")));
    }
    writeSetting(QStringLiteral("GsZl"), QStringLiteral("3"));
    frmMain* w = startProgram();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("体彩排列3 - 3D彩票Quantilo"));
    EXPECT_EQ(storedIssues(), (QStringList{"2015357", "2015358"}));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("formula.mdb"))));

    dialogs().answer(dlg::Answer::Yes);
    gameItem(0)->trigger();
    EXPECT_EQ(storedIssues(), QStringList());
    dialogs().answer(dlg::Answer::Yes);
    gameItem(1)->trigger();
    EXPECT_EQ(storedIssues(), (QStringList{"2015357", "2015358"}));

    // 福彩3D's file under 排列3's name: the switch says why it failed.
    const QString pailie3 = QDir(folder).filePath(QStringLiteral("formulaP3.mdb"));
    const QString fucai = QDir(folder).filePath(QStringLiteral("formula.mdb"));
    dialogs().answer(dlg::Answer::Yes);
    gameItem(0)->trigger();
    ASSERT_TRUE(QFile::rename(fucai, QDir(folder).filePath(QStringLiteral("copy.mdb"))));
    ASSERT_TRUE(QFile::copy(pailie3, fucai));
    const size_t asked = dialogs().prompts().size();
    dialogs().answer(dlg::Answer::Yes);
    gameItem(1)->trigger();
    dialogs().answer(dlg::Answer::Yes);
    gameItem(0)->trigger();
    ASSERT_EQ(dialogs().prompts().size(), asked + 3) << "two questions and the failure";
    const dlg::Prompt& failed = dialogs().prompts().back();
    EXPECT_TRUE(failed.text.startsWith(QStringLiteral("无法切换到福彩3D：")) &&
                failed.text.endsWith(QStringLiteral("程序仍使用体彩排列3的开奖历史和公式。")))
        << failed.text.toStdString();
    EXPECT_EQ(failed.icon, dlg::Icon::Critical);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("体彩排列3 - 3D彩票Quantilo"));
    EXPECT_EQ(ticks(), "01");
    EXPECT_EQ(readSetting(QStringLiteral("GsZl")), QStringLiteral("3"));
    EXPECT_EQ(storedIssues(), (QStringList{"2015357", "2015358"}));
}

TEST_F(KosmarWindowTest, ShortIssueIsRefusedWithTheFormToType) {
    useGame(kosmarProfile(), 1);
    writeSetting(QStringLiteral("GsZl"), QStringLiteral("3"));
    seedYearEnd();
    open();
    const QString lishi = lishiState();
    edit("Text1")->setText(QStringLiteral("16001"));
    edit("Text4")->setText(QStringLiteral("2016-01-01"));
    focus(edit("txtIpt(1)"));
    typeText(QStringLiteral("055"));
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    EXPECT_TRUE(dialogs().prompts()[0].text.contains(QStringLiteral("2016001")))
        << dialogs().prompts()[0].text.toStdString();
    EXPECT_EQ(lishiState(), lishi);
    EXPECT_EQ(focused(), edit("Text1"));
}

TEST_F(KosmarWindowTest, StoredKindOfNeitherGameReadsThePailie3Pages) {
    writeSetting(QStringLiteral("GsZl"), QStringLiteral("7"));
    writeSetting(QStringLiteral("IniSerchDay"), QStringLiteral("2"));
    writeSetting(kResultsAddressKey, server.address());
    for (int y = 2016; y <= 2018; ++y)
        serveYear(pailie3Target(y), y, 1, 2);
    open();
    dialogs().answer(dlg::Answer::OK);
    click(button("Command21"));
    EXPECT_EQ(server.requests(),
              (QStringList{pailie3Target(2016), pailie3Target(2017), pailie3Target(2018)}));
    EXPECT_EQ(storedIssues().size(), 6);
    EXPECT_EQ(readSetting(QStringLiteral("GsZl")), QStringLiteral("7"));
    EXPECT_EQ(ticks(), "00");
    EXPECT_EQ(window().windowTitle(), QStringLiteral("体彩排列3 - 3D彩票Quantilo"))
        << "the game whose pages it reads";
}

// The update works on the served game's database to its end: the choice of
// the other game, within reach while a page is held back, says so in a real
// message answered by Enter and changes nothing. Once the update has ended,
// the other game is chosen and its next update fills its own history.
TEST_F(KosmarWindowTest, ChoiceWhileTheUpdateRunsWaitsForItsEnd) {
    useGame(kosmarProfile(), 1);
    writeSetting(QStringLiteral("GsZl"), QStringLiteral("3"));
    writeSetting(QStringLiteral("IniSerchDay"), QStringLiteral("2"));
    writeSetting(kResultsAddressKey, server.address());
    serveYear(pailie3Target(2016), 2016, 1, 5);
    serveYear(pailie3Target(2017), 2017, 1, 4, true);
    serveYear(pailie3Target(2018), 2018, 1, 3);
    frmMain& w = open();
    QLineEdit* box = edit("txtIpt(1)");

    QString refusal;
    const bool chosen = whileHeld(pailie3Target(2017), "Command21", [&] {
        // Every other item of the menu waits for the update.
        EXPECT_FALSE(control<QAction>(QStringLiteral("mnuZqlJq"))->isEnabled());
        EXPECT_FALSE(control<QAction>(QStringLiteral("meuHfmr"))->isEnabled());
        // The entry row takes no input meanwhile.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
        QApplication::sendEvent(box, &key);
        refusal = chooseWithTheMouse(0, Qt::Key_Return);
        EXPECT_EQ(ticks(), "01");
        EXPECT_EQ(readSetting(QStringLiteral("GsZl")), QStringLiteral("3"));
        EXPECT_EQ(w.session().servedGame(), 1);
    });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(refusal, gameSwitchRefused(game(), onlineUpdateTitle(), 0));
    EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(server.requests(),
              (QStringList{pailie3Target(2016), pailie3Target(2017), pailie3Target(2018)}));
    const QStringList pailie3 = {"2016001", "2016002", "2016003", "2016004", "2016005", "2017001",
                                 "2017002", "2017003", "2017004", "2018001", "2018002", "2018003"};
    EXPECT_EQ(storedIssues(), pailie3);
    FlexGrid* grid = historyGrid();
    ASSERT_EQ(grid->rows(), 13);
    EXPECT_EQ(grid->textMatrix(12, 0), QStringLiteral("2018003"));
    const std::vector<int> newest = digitsOf(QStringLiteral("2018003"), 3);
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(grid->textMatrix(12, c), QString::number(newest[size_t(c - 1)]));
    EXPECT_EQ(w.session().prevDraw(), newest);
    EXPECT_EQ(edit("Text3")->text(), QStringLiteral("2018003"));
    EXPECT_EQ(edit("Text1")->text(), QStringLiteral("2018004"));
    EXPECT_EQ(dialogs().prompts().size(), 2u) << "the question and the closing counts only";
    EXPECT_TRUE(control<QAction>(QStringLiteral("mnuZqlJq"))->isEnabled());
    EXPECT_TRUE(control<QAction>(QStringLiteral("meuHfmr"))->isEnabled());

    // Chosen now, 福彩3D's update reads its own pages into its own history.
    dialogs().answer(dlg::Answer::Yes);
    gameItem(0)->trigger();
    EXPECT_EQ(ticks(), "10");
    EXPECT_EQ(storedIssues(), QStringList());
    serveYear(fucai3dTarget(2018), 2018, 1, 5);
    serveYear(fucai3dTarget(2017), 2017, 1, 2);
    serveYear(fucai3dTarget(2016), 2016, 1, 2);
    dialogs().answer(dlg::Answer::OK);
    click(button("Command21"));
    EXPECT_EQ(server.requests().last(), fucai3dTarget(2018));
    EXPECT_EQ(storedIssues(), (QStringList{"2016001", "2016002", "2017001", "2017002", "2018001", "2018002",
                                           "2018003", "2018004", "2018005"}));
    dialogs().answer(dlg::Answer::Yes);
    gameItem(1)->trigger();
    EXPECT_EQ(storedIssues(), pailie3);
}

// 公式在线更新 alike: the choice made while the file comes, answered by Esc,
// changes nothing, and the file's formulas go into the served game's library only.
TEST_F(KosmarWindowTest, ChoiceWhileTheFormulaUpdateRunsWaitsForItsEnd) {
    seedDraws(QStringLiteral("2016001"), 5);
    seedFormula(QStringLiteral("Gongshi1D"), true, QStringLiteral("L2A"));
    writeSetting(kFormulaAddressKey, server.url(QStringLiteral("/3REV.txt")));
    LoopbackServer::Response slow =
        LoopbackServer::Response::page(formulaFile({QStringLiteral("百位码=下期杀个位单选")}), "text/plain");
    slow.held = true;
    server.serve(QStringLiteral("/3REV.txt"), slow);
    frmMain& w = open();
    QString refusal;
    EXPECT_TRUE(whileHeld(QStringLiteral("/3REV.txt"), "cmdGsgx",
                          [&] { refusal = chooseWithTheMouse(1, Qt::Key_Escape); }));

    EXPECT_EQ(refusal, gameSwitchRefused(game(), formulaUpdateWork(), 1));
    EXPECT_EQ(w.session().servedGame(), 0);
    EXPECT_EQ(ticks(), "10");
    EXPECT_EQ(readSetting(QStringLiteral("GsZl")), QStringLiteral("53"));
    const QString fucai = dumpFormulaTables(w.session().formulaDb().db(), game());
    EXPECT_TRUE(fucai.contains(QStringLiteral("|L1A|")) && !fucai.contains(QStringLiteral("|L2A|")))
        << fucai.toStdString();

    dialogs().answer(dlg::Answer::Yes);
    gameItem(1)->trigger();
    EXPECT_EQ(w.session().servedGame(), 1);
    EXPECT_FALSE(dumpFormulaTables(w.session().formulaDb().db(), game()).contains(QStringLiteral("|L1A|")));
}

// Typed draws older than the kept years go with the update only when the
// user says so: the question says how many and up to which issue and offers
// to keep them, 取消 asks for nothing, 更新并删除 deletes them, and the end
// says how many draws came and went; the date box follows the newest draw for
// the next typed one.
TEST_F(KosmarWindowTest, UpdatePurgingTypedDrawsSaysSoBeforeAndAfter) {
    writeSetting(QStringLiteral("IniSerchDay"), QStringLiteral("2"));
    writeSetting(kResultsAddressKey, server.address());
    for (int n = 1; n <= 9; ++n)
        seedDraw(QStringLiteral("2015%1").arg(n, 3, 10, QLatin1Char('0')), {n, 1, 2}, QDate(2015, 3, n));
    for (int y = 2016; y <= 2018; ++y)
        serveYear(fucai3dTarget(y), y, 1, 3);
    open();
    const QString purge = QStringLiteral("已存的历史号码中有 2016 年以前的 9 期（到第 2015009 期为止）");

    dialogs().answer(dlg::Answer::Cancel);
    click(button("Command21"));
    ASSERT_EQ(dialogs().prompts().size(), 1u);
    const dlg::Prompt& question = dialogs().prompts()[0];
    EXPECT_TRUE(question.text.startsWith(onlineUpdateQuestion()));
    EXPECT_TRUE(question.text.contains(purge)) << question.text.toStdString();
    EXPECT_EQ(question.buttons, dlg::Buttons::YesNoCancel);
    EXPECT_EQ(question.buttonTexts, onlineUpdateKeepChoices());
    EXPECT_EQ(question.defaultAnswer, dlg::Answer::Yes) << "Enter keeps the old draws";
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(storedIssues().size(), 9);

    dialogs().answer(dlg::Answer::No);
    click(button("Command21"));
    ASSERT_EQ(dialogs().prompts().size(), 3u);
    EXPECT_TRUE(dialogs().prompts()[1].text.contains(purge));
    EXPECT_EQ(dialogs().prompts()[2].text, QStringLiteral("本次更新新增 9 期历史号码，删除 9 期历史号码。"));
    EXPECT_EQ(storedIssues(), (QStringList{"2016001", "2016002", "2016003", "2017001", "2017002", "2017003",
                                           "2018001", "2018002", "2018003"}));

    // The newest draw came on 2018-01-03.
    EXPECT_EQ(edit("Text4")->text(), QStringLiteral("2018-01-04"));
    focus(edit("txtIpt(1)"));
    typeText(QStringLiteral("123"));
    const History& h = window().session().historyByIssue();
    ASSERT_EQ(h.issues().last(), QStringLiteral("2018004"));
    EXPECT_EQ(QDate(h.value(h.count() - 1, QStringLiteral("NF")),
                    h.value(h.count() - 1, QStringLiteral("YF")),
                    h.value(h.count() - 1, QStringLiteral("RQ"))),
              QDate(2018, 1, 4));
}

// Older draws imported beside the newest ones reach back before the years
// the update keeps. The real question, answered as the user does: Enter
// keeps them (the update reads on from the newest draw and deletes nothing),
// Esc asks for nothing, and only a click on 更新并删除 deletes them.
TEST_F(KosmarWindowTest, EnterAtTheUpdateQuestionKeepsImportedOlderDraws) {
    const QStringList imported{"2012001", "2012002", "2012003", "2012004"};
    const QStringList recent{"2018001", "2018002", "2018003"};
    const struct {
        const char* name;
        std::function<void(QMessageBox&)> answer;
        QStringList requested;
        QStringList stored;
        QString closing; // empty: the update did not run
    } cases[] = {
        {"Enter",
         [](QMessageBox& box) { QTest::keyClick(box.windowHandle(), Qt::Key_Return); },
         {pailie3Target(2018)},
         imported + recent + QStringList{"2018004", "2018005"},
         QStringLiteral("本次更新新增 2 期历史号码，删除 0 期历史号码。")},
        {"Esc",
         [](QMessageBox& box) { QTest::keyClick(box.windowHandle(), Qt::Key_Escape); },
         {},
         imported + recent,
         {}},
        {"a click on 更新并删除",
         [](QMessageBox& box) {
             QAbstractButton* purge = box.button(QMessageBox::No);
             QTest::mouseClick(box.windowHandle(), Qt::LeftButton, {},
                               purge->mapTo(&box, purge->rect().center()));
         },
         {pailie3Target(2016), pailie3Target(2017), pailie3Target(2018)},
         QStringList{"2016001", "2016002", "2016003", "2017001", "2017002", "2017003"} + recent +
             QStringList{"2018004", "2018005"},
         QStringLiteral("本次更新新增 8 期历史号码，删除 4 期历史号码。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useGame(kosmarProfile(), 1);
        writeSetting(QStringLiteral("GsZl"), QStringLiteral("3"));
        writeSetting(QStringLiteral("IniSerchDay"), QStringLiteral("2"));
        writeSetting(kResultsAddressKey, server.address());
        seedDraws(imported.front(), int(imported.size()), QDate(2012, 1, 1));
        seedDraws(recent.front(), int(recent.size()), QDate(2018, 1, 1));
        serveYear(pailie3Target(2016), 2016, 1, 3);
        serveYear(pailie3Target(2017), 2017, 1, 3);
        serveYear(pailie3Target(2018), 2018, 1, 5);
        open();
        const qsizetype requested = server.requests().size();
        const size_t asked = dialogs().prompts().size();

        QString text;
        QStringList buttons;
        bool keepIsDefault = false;
        QPointer<QMessageBox> answered;
        int waited = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (answered) {
                // Only a guard: an answer taken ends the question at once.
                if (answered->isVisible() && ++waited == 500) {
                    ADD_FAILURE() << "the question took no answer";
                    answered->reject();
                }
                return;
            }
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) answered = box;
            if (!answered) return;
            text = answered->text();
            for (const auto which : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                buttons << (answered->button(which) ? answered->button(which)->text() : QString());
            keepIsDefault = answered->defaultButton() == answered->button(QMessageBox::Yes);
            answered->activateWindow();
            c.answer(*answered);
            // What follows the answer is scripted, and recorded.
            dialogs().showReal(false);
        });
        dialogs().showReal(true);
        poll.start(20);
        click(button("Command21"));
        poll.stop();
        dialogs().showReal(false);

        EXPECT_TRUE(text.contains(QStringLiteral("2016 年以前的 4 期（到第 2012004 期为止）")))
            << text.toStdString();
        EXPECT_EQ(buttons, onlineUpdateKeepChoices());
        EXPECT_TRUE(keepIsDefault);
        EXPECT_EQ(server.requests().mid(requested), c.requested);
        EXPECT_EQ(storedIssues(), c.stored);
        if (c.closing.isEmpty()) {
            EXPECT_EQ(dialogs().prompts().size(), asked);
        } else {
            ASSERT_EQ(dialogs().prompts().size(), asked + 1);
            EXPECT_EQ(dialogs().prompts().back().text, c.closing);
        }
    }
}

// The program's main work over a fresh program folder, by control names:
// update, a typed draw with the proposed issue, a typed formula and its rate.
using kosmar_complete = KosmarWindowTest;

TEST_F(kosmar_complete, UpdateTypeAndVerify) {
    writeSetting(QStringLiteral("IniSerchDay"), QStringLiteral("2"));
    for (int y = 2016; y <= 2017; ++y)
        serveYear(fucai3dTarget(y), y, 1, 358);
    serveYear(fucai3dTarget(2018), 2018, 1, 40);
    frmMain& w = open();
    dialogs().answer(dlg::Answer::OK);
    dialogs().type(server.address());
    click(button("Command21"));
    ASSERT_EQ(storedIssues().size(), 358 * 2 + 40);
    EXPECT_EQ(historyGrid()->rows(), 358 * 2 + 41);
    ASSERT_EQ(edit("Text1")->text(), QStringLiteral("2018041"));

    edit("Text4")->setText(QStringLiteral("2018-02-10"));
    focus(edit("txtIpt(1)"));
    typeText(QStringLiteral("055"));
    EXPECT_EQ(dialogs().prompts().size(), 3u) << "the question, the address and the closing counts only";
    EXPECT_EQ(storedIssues().last(), QStringLiteral("2018041"));
    EXPECT_EQ(
        w.session().historyByIssue().value(w.session().historyByIssue().count() - 1, QStringLiteral("L2P")),
        5);
    EXPECT_EQ(edit("Text1")->text(), QStringLiteral("2018042"));

    control<QLineEdit>(QStringLiteral("Text2"))
        ->setText(QStringLiteral("百位码+十位邻号和-1=下期杀个位单选"));
    click(button("Command1"));
    EXPECT_EQ(dialogs().prompts().size(), 3u);
    const std::vector<FormulaRecord> stored = FormulaStore(w.session().formulaDb().db(), game())
                                                  .modeFormulas(QStringLiteral("Gongshi1D"), true)
                                                  .value();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].gongshi, QStringLiteral("L1A+L2P-1"));
    FlexGrid* formulas = control<FlexGrid>(QStringLiteral("MSFlexGrid2"));
    ASSERT_EQ(formulas->rows(), 2);
    EXPECT_TRUE(
        formulas->textMatrix(1, 5).contains(QRegularExpression(QStringLiteral("^[0-9.]+% \\(\\d+/\\d+\\)$"))))
        << formulas->textMatrix(1, 5).toStdString();
    // On the newest draw 0 5 5 the formula gives 0 + 5 - 1.
    EXPECT_EQ(formulas->textMatrix(1, 4), QStringLiteral("4"));

    // The chosen formula's kill vote for the next draw, ranked by position.
    click(control<QRadioButton>(QStringLiteral("Option6(1)")));
    click(button("Command23"));
    const std::vector<int>& kills = w.session().voteTallies().at(1).err;
    for (int n = 0; n <= 9; ++n)
        EXPECT_EQ(kills.at(size_t(n)), n == 4 ? 1 : 0) << n;
    EXPECT_EQ(dialogs().prompts().size(), 3u);

    // A search of the first kind, stopped by hand, its finds stored after the typed formula.
    const SearchStep step = searchAndStore(w, button("Command22"));
    ASSERT_TRUE(step.opened);
    EXPECT_GT(step.tested, 0);
    EXPECT_GT(step.found, 0);
    EXPECT_EQ(step.foundAfter, 0);
    ASSERT_EQ(dialogs().prompts().size(), 4u);
    EXPECT_TRUE(dialogs().prompts().back().text.startsWith(QStringLiteral("公式追加完毕！\n")));
    const FormulaStore tables(w.session().formulaDb().db(), game());
    EXPECT_GT(tables.count(QStringLiteral("Gongshi1D")), 1);
    EXPECT_EQ(tables.allFormulas(QStringLiteral("Gongshi1D")).value()[0].gongshi,
              QStringLiteral("L1A+L2P-1"));
}

} // namespace
