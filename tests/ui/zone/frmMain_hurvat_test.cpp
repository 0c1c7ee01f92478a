// Hurvat's main window: the typed draw (two digits a box, the blue's second
// digit stores it, a refused draw stores nothing), the history grid's scroll
// after a keystroke in the blue box, and the online update from the red/blue
// pages served on the loopback interface.
#include "support/drawPage.h"
#include "support/loopbackServer.h"
#include "support/ui_onlineWindowFixture.h"
#include "support/ui_searchStep.h"

#include "app/session.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "history/onlineUpdate.h"
#include "platform/widgets/flexGrid.h"
#include "ui/results/frmErrarrLei.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>

using namespace std::chrono_literals;

namespace {

// Types draws into the main window and runs its online update against a local server, then reads
// the stored issues, the history columns, the grid and the prompts. Tests seed the history before
// they open the window, so that the grid and the proposed next issue reflect it. For an update,
// the page of each year is served first, the answer to the question and the server's address are
// set next, and the button is clicked last. Prompts and requests pile up over a test, so loops
// compare with a count taken beforehand.
class HurvatWindowTest : public OnlineWindowFixture {
protected:
    // Chooses the game but opens no window, which leaves each test free to seed draws and settings
    // first.
    void SetUp() override { useGameOnline(hurvatProfile()); }
    // Seeds the draws of `year` from serial `first` to `last` as the page lists them.
    void seedYear(int year, int first, int last) {
        for (const PageDraw& d : redBlueDraws(year, first, last))
            seedDraw(d.issue, d.digits, d.date);
    }
    // Serving a year again puts the new page in place of the old one, which the loop over spoilt
    // pages relies on.
    void servePage(int year, const std::vector<PageDraw>& draws) {
        server.serve(redBlueTarget(year), LoopbackServer::Response::page(redBluePage(draws)));
    }
    // Confirms the update with the server's address and waits for its end.
    void update() {
        // The answer and the address have to be in place before the click, because the update asks
        // and fetches while the click is handled. The callers check the results right after it.
        dialogs().answer(dlg::Answer::OK);
        writeSetting(kResultsAddressKey, server.address());
        click(control<QPushButton>(QStringLiteral("Command21")));
    }
    const History& history() { return window().session().historyByIssue(); }
    // Reads the last row, so the history must hold at least one draw.
    int newest(const char* column) {
        return history().value(history().count() - 1, QString::fromLatin1(column));
    }
};

// ---------------------------------------------------------------- typed draw

TEST_F(HurvatWindowTest, KeysMoveTheFocusAfterTwoDigits) {
    seedYear(2016, 1, 2);
    open();
    EXPECT_EQ(window().findChild<QLineEdit*>(QStringLiteral("Text4")), nullptr) << "no date box";
    focus(box(1));
    typeText(QStringLiteral("0"));
    EXPECT_EQ(focused(), box(1));
    // The 2 completes box 1 and moves the focus, so the x already lands in box 2.
    typeText(QStringLiteral("2x"));
    EXPECT_EQ(focused(), box(2)) << "a letter moves no focus";
    EXPECT_EQ(box(2)->text(), QStringLiteral("x"));

    // The digit is put in by code, so the single key typed next is the box's second digit and must
    // move the focus as if both had been typed.
    box(3)->setText(QStringLiteral("0"));
    focus(box(3));
    typeText(QStringLiteral("8"));
    EXPECT_EQ(focused(), box(4));
    EXPECT_EQ(box(3)->text(), QStringLiteral("08"));

    // The first digit in the empty blue box completes nothing.
    focus(box(7));
    typeText(QStringLiteral("1"));
    EXPECT_EQ(box(7)->text(), QStringLiteral("1"));
    EXPECT_TRUE(dialogs().prompts().empty());
    // Still the two seeded draws.
    EXPECT_EQ(storedIssues().size(), 2);
}

TEST_F(HurvatWindowTest, DrawTypedAtTheYearsEndIsStoredAndTheRowMovesOn) {
    seedYear(2007, 152, 153);
    frmMain& w = open();
    ASSERT_EQ(edit("Text1")->text(), QStringLiteral("2007154"));
    const int rowsBefore = historyGrid()->rows();
    focus(box(1));
    // Seven pairs without separators: 02 03 08 17 29 33 for the reds and 13 for the blue. The
    // focus moves by itself after each pair, and the last digit stores the draw.
    typeText(QStringLiteral("02030817293313"));
    EXPECT_TRUE(dialogs().prompts().empty());
    ASSERT_EQ(storedIssues().last(), QStringLiteral("2007154"));
    EXPECT_EQ(w.session().historyByIssue().lastDraw(), (std::vector<int>{2, 3, 8, 17, 29, 33, 13}));
    EXPECT_EQ(newest("L1N"), 2007);
    // The sum of all seven numbers: 2+3+8+17+29+33+13 = 105.
    EXPECT_EQ(newest("L6P"), 105);
    // The serials before, of and after this draw. Serial 154 closes the year, so the one after it
    // is 1 and not 155.
    EXPECT_EQ((std::vector<int>{newest("L5M"), newest("L6M"), newest("L7M")}),
              (std::vector<int>{153, 154, 1}));
    EXPECT_EQ(historyGrid()->rows(), rowsBefore + 1);
    EXPECT_EQ(edit("Text3")->text(), QStringLiteral("2007154"));
    // The proposed issue turns the year as well: 2007154 is followed by 2008001.
    EXPECT_EQ(edit("Text1")->text(), QStringLiteral("2008001"));
    EXPECT_EQ(focused(), box(1));
    // Seven empty boxes, ready for the next draw.
    EXPECT_EQ(numberBoxTexts(), QStringList(7, QString()));
}

TEST_F(HurvatWindowTest, RefusedDrawStoresNothingAndKeepsTheBoxes) {
    seedYear(2007, 1, 1);
    open();
    const QStringList good{"02", "03", "08", "17", "29", "33", "13"};
    // The good draw with one box replaced; boxes count from 1, the list from 0.
    auto with = [&](int box, const char* text) {
        QStringList boxes = good;
        boxes[box - 1] = QString::fromLatin1(text);
        return boxes;
    };
    // Six rows spoil one box: empty, a letter, zero, a red over 33, a blue over 16 and a red given
    // twice. Four rows keep the good numbers and spoil the issue: a short year, serial 000, no
    // digits, and an issue already stored.
    const struct {
        const char* issue;
        QStringList boxes;
        int focusBox; // 0: Text1
    } cases[] = {
        {"2007002", with(3, ""), 3},
        {"2007002", with(2, "a"), 2},
        {"2007002", with(1, "00"), 1},
        {"2007002", with(6, "34"), 6},
        {"2007002", with(7, "17"), 7},
        {"2007002", with(5, "08"), 5},
        {"07001", good, 0},
        {"2007000", good, 0},
        {"abc", good, 0},
        {"2007001", good, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boxes.join(',').toStdString() + " " + c.issue);
        // Prompts of the earlier rows stay in the list, so each row must add exactly one.
        const size_t promptsBefore = dialogs().prompts().size();
        edit("Text1")->setText(QString::fromLatin1(c.issue));
        completeDraw(c.boxes);
        ASSERT_EQ(dialogs().prompts().size(), promptsBefore + 1);
        EXPECT_EQ(dialogs().prompts().back().title, QStringLiteral("输入有误"));
        // The message has to name the box at fault by its number; for a bad issue only the title
        // and the focus are checked.
        if (c.focusBox > 0) {
            EXPECT_TRUE(dialogs().prompts().back().text.contains(QString::number(c.focusBox)));
        }
        // For a number given twice the focus goes to the later box: 08 stands in boxes 3 and 5,
        // and 5 gets it.
        EXPECT_EQ(focused(), c.focusBox > 0 ? static_cast<QWidget*>(box(c.focusBox)) : edit("Text1"));
        // One draw, the seeded one: a refusal neither adds nor replaces a row.
        EXPECT_EQ(lishiState(), QStringLiteral("1 2007001"));
        EXPECT_EQ(numberBoxTexts(), c.boxes);
    }
}

// A keystroke in the blue box that completes nothing scrolls the history to
// its last row from 30 grid rows on (29 draws and the header).
TEST_F(HurvatWindowTest, BlueBoxKeyScrollsFromThirtyRows) {
    // The two sides of the limit: 28 draws make 29 rows and must not scroll, 29 draws make 30 and
    // must.
    for (const int draws : {28, 29}) {
        SCOPED_TRACE(draws);
        // Starts each pass over, so the row count below is that of this pass's draws alone.
        useGame(hurvatProfile());
        seedYear(2016, 1, draws);
        open();
        FlexGrid* grid = historyGrid();
        ASSERT_EQ(grid->rows(), draws + 1);
        // A short grid, so that 29 rows scroll.
        grid->setMaximumHeight(200);
        // Lets the new height take effect before scroll positions are read.
        QApplication::processEvents();
        // The grid cannot bring its last row to the top while more rows fit below, so the position
        // it really reaches is read back and used as the expected end.
        grid->setTopRow(grid->rows() - 1);
        const int end = grid->topRow();
        grid->setTopRow(2);
        const int top = grid->topRow();
        // If all rows fitted, both positions would be equal and the check below would pass without
        // a scroll.
        ASSERT_LT(top, end) << "the grid must scroll for this test";
        focus(box(7));
        typeText(QStringLiteral("1"));
        EXPECT_EQ(grid->topRow(), draws + 1 >= 30 ? end : top);
    }
}

// ---------------------------------------------------------------- online update

TEST_F(HurvatWindowTest, EmptyHistoryFetchesTheKeptYearsInIssueOrder) {
    // Two years back from 2018, so the update starts with 2016.
    writeSetting(QStringLiteral("IniSerchDay"), QStringLiteral("2"));
    servePage(2016, redBlueDraws(2016, 1, 5));
    // A year without draws must not end the update: 2018 is still asked for.
    servePage(2017, {});
    servePage(2018, redBlueDraws(2018, 1, 3));
    open();
    EXPECT_EQ(control<QPushButton>(QStringLiteral("Command21"))->text(),
              QStringLiteral("开奖历史号在线更新(&O)"));
    update();
    // One request for each year, oldest first, so that the draws are appended in issue order.
    EXPECT_EQ(server.requests(),
              (QStringList{redBlueTarget(2016), redBlueTarget(2017), redBlueTarget(2018)}));
    EXPECT_TRUE(server.requests().front().contains(QStringLiteral("span=2016001_2016365&r=")));
    EXPECT_EQ(storedIssues(), (QStringList{"2016001", "2016002", "2016003", "2016004", "2016005", "2018001",
                                           "2018002", "2018003"}));
    // The question and the closing counts; the address comes from the settings and is not asked
    // for.
    ASSERT_EQ(dialogs().prompts().size(), 2u);
    // Five draws of 2016 and three of 2018.
    EXPECT_EQ(dialogs().prompts()[1].text, QStringLiteral("本次更新新增 8 期历史号码，删除 0 期历史号码。"));
    const History& h = history();
    EXPECT_EQ(h.lastDraw(), redBlueDraws(2018, 3, 3).front().digits);
    for (const char* column : {"L2P", "L3P", "L6R", "L7R"})
        EXPECT_EQ(h.value(0, QString::fromLatin1(column)), 0) << column;
    EXPECT_EQ(h.value(0, QStringLiteral("L1N")), 2016);
    // The serials before, of and after 2016001. The one before is given as 154 although no draw of
    // 2015 is stored.
    EXPECT_EQ((std::vector<int>{h.value(0, QStringLiteral("L5M")), h.value(0, QStringLiteral("L6M")),
                                h.value(0, QStringLiteral("L7M"))}),
              (std::vector<int>{154, 1, 2}));
    // The grid, the newest issue and the next follow.
    EXPECT_EQ(historyGrid()->rows(), 9);
    EXPECT_EQ(edit("Text3")->text(), QStringLiteral("2018003"));
    EXPECT_EQ(edit("Text1")->text(), QStringLiteral("2018004"));
}

TEST_F(HurvatWindowTest, UpdateEndsAtTheFirstSerialThatDoesNotRead) {
    const struct {
        const char* name;
        int serial;          // the serial spoilt
        const char* numbers; // in place of its seven numbers; empty: listed without numbers
        bool removed;        // not listed at all
        bool last;           // the page ends with it
        // Whether the update stops at the spoilt serial and names it in its closing message;
        // otherwise it goes on to the next year.
        bool message;
    } cases[] = {
        {"4x as the fourth number", 3, "02 03 08 4x 29 33 13", false, false, true},
        {"coming draw listed last", 3, "", false, true, false},
        {"coming draw before a drawn one", 3, "", false, false, true},
        {"missing serial before a listed one", 3, "", true, false, true},
        {"red 34", 3, "02 03 08 17 29 34 13", false, false, true},
        {"red 00", 3, "00 03 08 17 29 33 13", false, false, true},
        {"blue 17", 3, "02 03 08 17 29 33 17", false, false, true},
        {"a blank before a single digit", 3, " 2  3  8 17 29 33 13", false, false, false},
    };
    writeSetting(QStringLiteral("IniSerchDay"), QStringLiteral("2"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh start for each row, so that the stored issues are those of this row's update
        // alone.
        useGame(hurvatProfile());
        std::vector<PageDraw> draws = redBlueDraws(2016, 1, c.last ? c.serial : 5);
        // A reference into the vector, so the texts are changed before the erase below, which
        // would leave it pointing at another draw.
        PageDraw& spoilt = draws[size_t(c.serial - 1)];
        spoilt.digitText = QString::fromLatin1(c.numbers);
        // With both the text and the digits empty, the page lists the issue without numbers.
        if (spoilt.digitText.isEmpty()) spoilt.digits.clear();
        if (c.removed) draws.erase(draws.begin() + (c.serial - 1));
        servePage(2016, draws);
        servePage(2017, redBlueDraws(2017, 1, 2));
        servePage(2018, {});
        open();
        // The server keeps the requests of the earlier rows.
        const qsizetype requestsBefore = server.requests().size();
        update();
        const QString closing = dialogs().prompts().back().text;
        if (c.message) {
            // The two draws before the spoilt one stay stored. Those after it are left out even if
            // they read well, so the history gets no gap.
            EXPECT_EQ(storedIssues(), (QStringList{"2016001", "2016002"}));
            EXPECT_TRUE(closing.contains(QStringLiteral("2016003"))) << closing.toStdString();
            // Exactly one request: the years after the stop are not fetched.
            EXPECT_EQ(server.requests().mid(requestsBefore).join(' ').toStdString(),
                      redBlueTarget(2016).toStdString());
        } else if (c.last) {
            // A last listed issue without numbers is a draw still to come and no error. The two
            // draws before it and the two of 2017 make the 4 reported.
            EXPECT_EQ(storedIssues(), (QStringList{"2016001", "2016002", "2017001", "2017002"}));
            EXPECT_TRUE(closing.startsWith(QStringLiteral("本次更新新增 4 期"))) << closing.toStdString();
        } else {
            // Five draws of 2016 and two of 2017: a blank in place of the leading zero reads well.
            ASSERT_EQ(storedIssues().size(), 7);
            // Row 2 is the third draw, the one written with blanks.
            EXPECT_EQ(history().value(2, QStringLiteral("L1A")), 2);
            EXPECT_EQ(history().value(2, QStringLiteral("L2A")), 3);
            EXPECT_EQ(history().value(2, QStringLiteral("L3A")), 8);
        }
    }
}

TEST_F(HurvatWindowTest, YearListingNothingAfterOneThatAppendedAppendsNothing) {
    seedYear(2018, 1, 10);
    servePage(2018, redBlueDraws(2018, 1, 12));
    open();
    update();
    // The page repeats the ten stored draws; only serials 11 and 12 are added.
    EXPECT_EQ(storedIssues().size(), 12);
    // The next year's page lists nothing: the year before appended, this one does not.
    window().setOnlineClock(2019, web::kDefaultTimeLimit);
    servePage(2019, {});
    update();
    EXPECT_EQ(storedIssues().size(), 12);
    EXPECT_EQ(server.requests().last(), redBlueTarget(2019));
    // The closing text depends on this update alone, not on the two draws the one before it added.
    EXPECT_TRUE(dialogs().prompts().back().text.startsWith(QStringLiteral("没有读到新的开奖号码。")));
}

TEST_F(HurvatWindowTest, DuePurgeWithASilentServerKeepsEveryDraw) {
    // Keeping two years back from 2018 makes the draws of 2010 due for removal.
    writeSetting(QStringLiteral("IniSerchDay"), QStringLiteral("2"));
    seedYear(2010, 1, 3);
    // The server accepts requests but sends no answer, so the fetch can end only by its time
    // limit.
    server.serveOthers(LoopbackServer::Response::none());
    frmMain& w = openWindow();
    // A short limit, so that the test does not sit out the usual one.
    w.setOnlineClock(2018, 300ms);
    // 更新并删除: the purge is asked for, and still waits for the fetch.
    dialogs().answer(dlg::Answer::No);
    writeSetting(kResultsAddressKey, server.address());
    click(control<QPushButton>(QStringLiteral("Command21")));
    // The first prompt has to be the question that offers the removal, or the No above would have
    // answered something else.
    EXPECT_EQ(dialogs().prompts().front().buttonTexts, onlineUpdateKeepChoices());
    // The removal comes after a successful fetch. Without new draws the old ones are all there is,
    // so they must stay.
    EXPECT_EQ(storedIssues(), (QStringList{"2010001", "2010002", "2010003"}));
    EXPECT_EQ(dialogs().prompts().back().icon, dlg::Icon::Exclamation);
    EXPECT_TRUE(dialogs().prompts().back().text.contains(QStringLiteral("历史记录没有改动")))
        << dialogs().prompts().back().text.toStdString();
}

} // namespace

namespace {

// The program's main work over a fresh program folder, by control names:
// the update, a typed draw under the proposed issue, a formula verified and
// ranked, and a search stored.
using hurvat_complete = HurvatWindowTest;

TEST_F(hurvat_complete, UpdateTypeVerifyRankAndSearch) {
    // Two full years of 154 draws and a third that stops at 40, which leaves 2018041 as the next
    // issue to type.
    for (int y = 2016; y <= 2017; ++y)
        servePage(y, redBlueDraws(y, 1, 154));
    servePage(2018, redBlueDraws(2018, 1, 40));
    frmMain& w = openAndUpdate(2018, server.address());
    ASSERT_EQ(storedIssues().size(), 154 * 2 + 40);
    // 348 draws and the header row.
    EXPECT_EQ(historyGrid()->rows(), 154 * 2 + 41);
    ASSERT_EQ(edit("Text1")->text(), QStringLiteral("2018041"));

    focus(box(1));
    typeText(QStringLiteral("02030817293313"));
    // All three belong to the update; storing the typed draw raises no prompt.
    EXPECT_EQ(dialogs().prompts().size(), 3u) << "the question, the address and the closing counts only";
    EXPECT_EQ(storedIssues().last(), QStringLiteral("2018041"));
    EXPECT_EQ(edit("Text1")->text(), QStringLiteral("2018042"));

    // The typed formula is stored and verified over the new history: its rate is shown.
    typeFormula(QStringLiteral("[红球杀]红一码+红蓝和尾+3"));
    FlexGrid* formulas = control<FlexGrid>(QStringLiteral("MSFlexGrid2"));
    ASSERT_EQ(formulas->rows(), 2);
    EXPECT_EQ(formulas->textMatrix(1, 1), QStringLiteral("[红球杀]红一码+红蓝和尾+3"));
    auto* tabs = control<QTabBar>(QStringLiteral("TabStrip1"));
    // The press is sent to the middle of the second tab, so the tab bar handles it as it would a
    // user's click.
    const QPoint at = tabs->tabRect(1).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, tabs->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(tabs, &press);
    // The same row under the second tab shows the formula in column names instead of the Chinese
    // terms it was typed in.
    EXPECT_EQ(formulas->textMatrix(1, 1), QStringLiteral("L1A+L7P+3"));
    EXPECT_TRUE(formulas->textMatrix(1, 5).contains(QStringLiteral("% (")))
        << formulas->textMatrix(1, 5).toStdString();

    // The chosen formula's ranking lists the 33 reds.
    const frmErrarrLei* ranking = openRanking();
    // An assertion and not an expectation, because the next line dereferences the pointer.
    ASSERT_NE(ranking, nullptr);
    EXPECT_TRUE(ranksNumbers(*ranking, 33));

    // A search of the red zone, stopped by hand, its finds stored after the formula.
    expectSearchStored(w, control<QPushButton>(QStringLiteral("Command22")), dialogs());
    const FormulaStore tables(w.session().formulaDb().db(), game());
    // More than the typed formula alone, so the search stored at least one find.
    EXPECT_GT(tables.count(QStringLiteral("Gongshi1")), 1);
    // Finds are appended, so the typed formula is still first.
    EXPECT_EQ(tables.allFormulas(QStringLiteral("Gongshi1")).value()[0].gongshi, QStringLiteral("L1A+L7P+3"));
}

} // namespace
