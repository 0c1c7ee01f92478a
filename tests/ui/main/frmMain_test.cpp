// The main window driven by its controls: start-up from the settings, a draw
// typed digit by digit, the refused entries, the choice of position and play
// with its bold blue columns, and the history grid's scrolling and clicks.
#include "support/registeredPrograms.h"
#include "support/ui_mainWindowFixture.h"

#include "games/registry.h"
#include "history/issue.h"
#include "platform/widgets/flexGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>

namespace {

// The blue byte is the highest one here, as in a Windows COLORREF, so this value would be red in
// Qt's own RGB order. The grid's cellForeColor is compared with it directly, and with 0 for
// regular black.
constexpr int kBlue = 0xFF0000;

// Base of the tests below. The TEST_F cases use it directly, PerProgram wraps it for the suites
// that run once per registered program, and KindChoiceTest extends it. It holds no state of its
// own, so what a test changes lives in the fixture, the settings and the window.
class frmMainTest : public MainWindowFixture {
protected:
    QRadioButton* radio(const QString& name) { return control<QRadioButton>(name); }

    // Every position cell of every draw row is bold blue inside [first, last]
    // and regular black outside; the issue column keeps its style.
    void expectHighlight(int first, int last) {
        // Column 0 is the issue, so column c is position c. With seven positions, (6, 7) asks for
        // regular black in columns 1 to 5 and bold blue in 6 and 7.
        FlexGrid* grid = historyGrid();
        // Without a draw row the loop would check nothing and pass. A failing ASSERT leaves this
        // helper only; the calling test carries on after it.
        ASSERT_GT(grid->rows(), 1);
        for (int r = 1; r < grid->rows(); ++r) {
            EXPECT_FALSE(grid->cellFontBold(r, 0)) << "row " << r;
            for (int c = 1; c <= game().positions; ++c) {
                const bool on = c >= first && c <= last;
                EXPECT_EQ(grid->cellFontBold(r, c), on) << "row " << r << " col " << c;
                EXPECT_EQ(grid->cellForeColor(r, c), on ? kBlue : 0) << "row " << r << " col " << c;
            }
        }
    }
};

// ---------------------------------------------------------------- every program

using StartupWindow = PerProgram<frmMainTest>;

// The expected values that differ between programs are read from game(), so one body serves them
// all. The literal ones, such as the look-back of 300, must hold for every registered program.
TEST_P(StartupWindow, StartsWithoutSettingsOnTheDefaults) {
    frmMain& w = openWindow();
    EXPECT_EQ(w.windowTitle(), game().mainCaption(0));
    const EvalSettings& s = w.session().settings();
    EXPECT_EQ(s.lookbackPeriods, 300);
    EXPECT_TRUE(s.weightedAccuracy);
    EXPECT_TRUE(s.excludeCurrent);
    EXPECT_EQ(s.resultColumn(), QStringLiteral("PreCanshu"));
    EXPECT_EQ(s.updateYears, game().defaultUpdateYears);
    // The two buttons are checked against opposite values, so a window with both or neither chosen
    // fails.
    EXPECT_EQ(radio(QStringLiteral("Option6(0)"))->isChecked(), !game().defaultSelectedMethod);
    EXPECT_EQ(radio(QStringLiteral("Option6(1)"))->isChecked(), game().defaultSelectedMethod);
    // The start kind, captioned as its option buttons read.
    QRadioButton* position = radio(QStringLiteral("optXing(%1)").arg(game().startPosition));
    EXPECT_TRUE(position->isChecked());
    QString caption = position->text();
    // The play's text is appended only where the game has plays; elsewhere the caption is the
    // position button's text alone. The result is compared with the session's caption below.
    if (game().hasPlays()) {
        QRadioButton* play = radio(QStringLiteral("opTDG(%1)").arg(game().startPlay));
        EXPECT_TRUE(play->isChecked());
        caption += play->text();
    }
    // Play 0 is the direct one, so startPlay == 0 serves both as the direct argument of the table
    // lookup and as the expected direct flag.
    EXPECT_EQ(w.session().kind().table, game().kindTable(game().startPosition, game().startPlay == 0));
    EXPECT_EQ(w.session().kind().caption, caption);
    EXPECT_EQ(w.session().kind().direct, game().startPlay == 0);
    EXPECT_TRUE(w.session().killMode());
    if (game().procedures.entry.hasDateBox) {
        EXPECT_EQ(edit("Text4")->text(), writeDateBox(QDate::currentDate(), game()));
    }
    // Read after the window has opened, so this is what start-up leaves behind: 53 for a game with
    // sub-games, nothing for the others.
    EXPECT_EQ(readSetting(QStringLiteral("GsZl")),
              !game().subGames.empty() ? QStringLiteral("53") : QString());
    // Empty grids: the header rows only, no issue proposed beyond the game's first.
    EXPECT_EQ(historyGrid()->rows(), 1);
    // One column for each position, plus the issue in column 0.
    EXPECT_EQ(historyGrid()->cols(), game().positions + 1);
    EXPECT_EQ(control<FlexGrid>(QStringLiteral("MSFlexGrid2"))->rows(), 1);
    EXPECT_EQ(edit("Text1")->text(), game().startIssue);
    EXPECT_TRUE(dialogs().prompts().empty());
}
INSTANTIATE_TEST_SUITE_P(Programs, StartupWindow, ::testing::ValuesIn(registeredPrograms()), programTestName);

using TypedDrawWindow = PerProgram<frmMainTest>;

// Digits 1, 2, 3, ... typed into the boxes after three stored draws.
TEST_P(TypedDrawWindow, IsStoredAndTheRowMovesOn) {
    const int positions = game().positions;
    // Three draws from 2016120 take the issues up to 2016122, so the window must propose 2016123.
    // The ASSERT on Text1 below guards this, because the later expectations build on that number.
    seedDraws(QStringLiteral("2016120"), 3);
    frmMain& w = openWindow();
    ASSERT_EQ(edit("Text1")->text(), QStringLiteral("2016123"));
    const bool dated = game().procedures.entry.hasDateBox;
    // A fixed date replaces the one the window opened with, so the stepped date expected at the
    // end does not depend on the day the test runs.
    if (dated) edit("Text4")->setText(writeDateBox(QDate(2016, 10, 18), game()));
    const int width = game().procedures.entry.boxChars;
    std::vector<int> digits;
    QString typed;
    for (int i = 1; i <= positions; ++i) {
        // The remainder keeps each value to one digit, so a tenth position would get 0. The typed
        // text is padded to the box width: three positions of two characters give 010203, while
        // the expected draw stays 1, 2, 3.
        digits.push_back(i % 10);
        typed += QStringLiteral("%1").arg(i % 10, width, 10, QLatin1Char('0'));
    }

    focus(box(1));
    // Everything but the last character goes in first. The focus must have travelled to the last
    // box by itself, since only box 1 was focused here, and the draw must still be unstored.
    typeText(typed.chopped(1));
    EXPECT_EQ(focused(), box(positions));
    EXPECT_EQ(storedIssues().size(), 3) << "nothing is stored before the last digit";
    typeText(typed.right(1));

    EXPECT_TRUE(dialogs().prompts().empty());
    EXPECT_EQ(storedIssues(), (QStringList{"2016120", "2016121", "2016122", "2016123"}));
    // The stored history and the session's previous draw are checked separately, as the new draw
    // has to reach both.
    EXPECT_EQ(w.session().historyByIssue().lastDraw(), digits);
    EXPECT_EQ(w.session().prevDraw(), digits);
    FlexGrid* grid = historyGrid();
    // The header row plus four draws make five rows, so the new draw is in row 4. The ASSERT keeps
    // the cell reads below inside the grid.
    ASSERT_EQ(grid->rows(), 5);
    EXPECT_EQ(grid->textMatrix(4, 0), QStringLiteral("2016123"));
    for (int c = 1; c <= positions; ++c)
        EXPECT_EQ(grid->textMatrix(4, c), QString::number(digits[size_t(c - 1)]));
    EXPECT_EQ(edit("Text3")->text(), QStringLiteral("2016123"));
    EXPECT_EQ(edit("Text1")->text(), QStringLiteral("2016124"));
    EXPECT_EQ(w.issueText(), QStringLiteral("2016124"));
    if (dated) {
        // The step is taken from the typed date, not from today, and follows the game's own rule.
        EXPECT_EQ(edit("Text4")->text(), writeDateBox(stepDrawDate(QDate(2016, 10, 18), game()), game()));
    }
    // The row is ready for the next draw: the focus is back in the first box and every box is
    // empty.
    EXPECT_EQ(focused(), box(1));
    for (int i = 1; i <= positions; ++i)
        EXPECT_EQ(box(i)->text(), QString()) << "box " << i;
}
INSTANTIATE_TEST_SUITE_P(Programs, TypedDrawWindow, ::testing::ValuesIn(registeredPrograms()),
                         programTestName);

using StoredHistoryWindow = PerProgram<frmMainTest>;

// The grid scrolls to its end while the window is still being built; the
// height the window then takes on screen (a window manager shrinks it to
// make room for its frame, by one row or by many) must not push the newest
// row out.
TEST_P(StoredHistoryWindow, OpensWithTheNewestDrawInView) {
    // Far more draws than a window can show, so the newest row is visible only if the grid has
    // really scrolled.
    seedDraws(QStringLiteral("2016001"), 1200);
    for (const int framed : {0, 25, 90}) {
        SCOPED_TRACE("shrunk by " + std::to_string(framed));
        frmMain& w = openWindow();
        w.resize(w.width(), w.height() - framed);
        // Lets the resize and any scrolling it sets off take effect before the positions are
        // measured.
        QApplication::processEvents();
        FlexGrid* grid = historyGrid();
        ASSERT_EQ(grid->rows(), 1201);
        // Row 0 is the header, so the last of 1200 draws is row 1200. The rectangle is in viewport
        // coordinates, and contains() asks for the whole cell, so a newest row cut off at the
        // lower edge fails.
        const QRect newest = grid->visualRect(grid->gridModel()->index(1200, 1));
        EXPECT_TRUE(grid->viewport()->rect().contains(newest))
            << "newest row at y " << newest.top() << " of a viewport " << grid->viewport()->height()
            << " high";
        EXPECT_GT(grid->topRow(), 1100);
    }
}
INSTANTIATE_TEST_SUITE_P(Programs, StoredHistoryWindow, ::testing::ValuesIn(registeredPrograms()),
                         programTestName);

// ---------------------------------------------------------------- one program

TEST_F(frmMainTest, StoredSettingsReachTheWindow) {
    // JSQS is a stored choice, not the look-back itself: 0 gives 0 and 9 gives 3000, while 12 and
    // abc end at 300, the same as with nothing stored. The JSFF case leaves JSQS unset and
    // therefore expects 300 as well.
    const struct {
        const char* key;
        const char* value;
        int lookback;
        bool selectedMethod;
    } cases[] = {
        {"JSQS", "12", 300, false}, {"JSQS", "abc", 300, false}, {"JSQS", "0", 0, false},
        {"JSQS", "9", 3000, false}, {"JSFF", "True", 300, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        useGame(tarvikProfile());
        // The setting has to be written before the window opens, because the test looks at what
        // start-up reads.
        writeSetting(QString::fromLatin1(c.key), QString::fromLatin1(c.value));
        frmMain& w = openWindow();
        EXPECT_EQ(w.session().settings().lookbackPeriods, c.lookback);
        EXPECT_EQ(radio(QStringLiteral("Option6(1)"))->isChecked(), c.selectedMethod);
        EXPECT_EQ(radio(QStringLiteral("Option6(0)"))->isChecked(), !c.selectedMethod);
        // Keeps one case out of the next. Without it the 9 stored for JSQS would still be there in
        // the JSFF case, which would then see 3000 instead of 300.
        clearSettings();
    }
}

TEST_F(frmMainTest, StartShowsTheHistoryAndProposesTheNextIssue) {
    useGame(tarvikProfile());
    seedDraws(QStringLiteral("2016151"), 3);
    frmMain& w = openWindow();
    FlexGrid* grid = historyGrid();
    ASSERT_EQ(grid->rows(), 4);
    ASSERT_EQ(grid->cols(), 8);
    EXPECT_EQ(grid->textMatrix(0, 0), QStringLiteral("期号"));
    EXPECT_EQ(grid->textMatrix(0, 1), QStringLiteral("第一位"));
    EXPECT_EQ(grid->textMatrix(0, 7), QStringLiteral("第七位"));
    EXPECT_EQ(grid->textMatrix(3, 0), QStringLiteral("2016153"));
    EXPECT_EQ(grid->colWidth(0), 800);
    EXPECT_EQ(grid->colWidth(7), 700);
    const std::vector<int> newest = w.session().historyByIssue().lastDraw();
    for (int c = 1; c <= 7; ++c)
        EXPECT_EQ(grid->textMatrix(3, c), QString::number(newest[size_t(c - 1)]));
    EXPECT_EQ(w.session().prevDraw(), newest);
    EXPECT_EQ(edit("Text3")->text(), QStringLiteral("2016153"));
    EXPECT_EQ(edit("Text1")->text(), QStringLiteral("2016154"));
    EXPECT_EQ(w.issueText(), QStringLiteral("2016154"));
    // The start kind is the last position, so only column 7 is highlighted.
    expectHighlight(7, 7);
}

// The year's last draw opens the next year whatever the official game.
TEST_F(frmMainTest, KosmarOpensTheNextYearWithEitherLotteryKind) {
    for (const char* kind : {"53", "3"}) {
        SCOPED_TRACE(kind);
        // The served game is looked up from the same number that goes into GsZl, so the profile
        // and the setting agree in both passes.
        useGame(kosmarProfile(), kosmarProfile().servedGame(QString::fromLatin1(kind).toInt()));
        writeSetting(QStringLiteral("GsZl"), QString::fromLatin1(kind));
        seedDraw(QStringLiteral("2016357"), {5, 0, 9}, QDate(2016, 12, 30));
        // Draw 358 falls on 31 December, so the proposal must be 2017001 and not 2016359.
        seedDraw(QStringLiteral("2016358"), {0, 5, 5}, QDate(2016, 12, 31));
        frmMain& w = openWindow();
        EXPECT_EQ(w.session().settings().lotteryKind, QString::fromLatin1(kind).toInt());
        // Start-up must leave a stored kind alone; the 3 would show it being replaced by the 53 of
        // a first start.
        EXPECT_EQ(readSetting(QStringLiteral("GsZl")), QString::fromLatin1(kind));
        EXPECT_EQ(edit("Text3")->text(), QStringLiteral("2016358"));
        EXPECT_EQ(edit("Text1")->text(), QStringLiteral("2017001"));
    }
}

TEST_F(frmMainTest, TypedDrawIsStoredAndTheRowMovesOn) {
    useGame(tarvikProfile());
    seedDraws(QStringLiteral("2016120"), 3);
    frmMain& w = openWindow();
    ASSERT_EQ(edit("Text1")->text(), QStringLiteral("2016123"));
    edit("Text4")->setText(QStringLiteral("2016-10-18"));

    // A letter stays in its box and keeps the focus; box 1 taking the focus
    // empties every box.
    focus(box(1));
    // The 1 fills box 1 and moves the focus on, so the x lands in box 2 and goes no further.
    typeText(QStringLiteral("1x"));
    EXPECT_EQ(box(1)->text(), QStringLiteral("1"));
    EXPECT_EQ(box(2)->text(), QStringLiteral("x"));
    EXPECT_EQ(focused(), box(2));
    focus(box(1));
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(box(i)->text(), QString()) << "box " << i;

    // Six digits fill boxes 1 to 6 and leave the focus in the empty box 7, one digit short of a
    // complete draw.
    typeText(QStringLiteral("123456"));
    EXPECT_EQ(focused(), box(7));
    EXPECT_EQ(box(6)->text(), QStringLiteral("6"));
    EXPECT_EQ(storedIssues().size(), 3) << "nothing is stored before the last digit";
    typeText(QStringLiteral("7"));

    EXPECT_TRUE(dialogs().prompts().empty());
    EXPECT_EQ(storedIssues(), (QStringList{"2016120", "2016121", "2016122", "2016123"}));
    EXPECT_EQ(w.session().historyByIssue().count(), 4);
    FlexGrid* grid = historyGrid();
    ASSERT_EQ(grid->rows(), 5);
    EXPECT_EQ(grid->textMatrix(4, 0), QStringLiteral("2016123"));
    for (int c = 1; c <= 7; ++c)
        EXPECT_EQ(grid->textMatrix(4, c), QString::number(c));
    EXPECT_EQ(w.session().prevDraw(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    // Rows count from 0 here, so 3 is the fourth draw. SQH is the issue without its year: 2016123
    // gives 123.
    EXPECT_EQ(w.session().historyByIssue().value(3, QStringLiteral("SQH")), 123);
    EXPECT_EQ(edit("Text3")->text(), QStringLiteral("2016123"));
    EXPECT_EQ(edit("Text1")->text(), QStringLiteral("2016124"));
    EXPECT_EQ(w.issueText(), QStringLiteral("2016124"));
    // The date moves on from the typed 18 October by the game's step, here two days.
    EXPECT_EQ(edit("Text4")->text(), QStringLiteral("2016-10-20"));
    EXPECT_EQ(focused(), box(1));
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(box(i)->text(), QString()) << "box " << i;
}

// A form of two characters a box and no date box: the focus moves on after
// a box's second digit, and the last box's second digit stores the draw.
TEST_F(frmMainTest, TwoCharacterBoxesWithoutDateBox) {
    // A copy of the Kosmar profile with only the entry form changed. Being static, it still exists
    // when the fixture is torn down after the test body has returned.
    static const GameProfile twoChars = [] {
        GameProfile p = kosmarProfile();
        p.procedures.entry = {2, false};
        return p;
    }();
    useGame(twoChars);
    seedDraws(QStringLiteral("2016120"), 3);
    frmMain& w = openWindow();
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("Text4")), nullptr);
    ASSERT_EQ(edit("Text1")->text(), QStringLiteral("2016123"));

    focus(box(1));
    typeText(QStringLiteral("0"));
    EXPECT_EQ(focused(), box(1));
    // The 1 completes box 1 as 01, the next 02 fills box 2, and the last 0 starts box 3. That box
    // is only half full, so nothing is stored until the 3 makes it 03.
    typeText(QStringLiteral("1020"));
    EXPECT_EQ(focused(), box(3));
    EXPECT_EQ(box(2)->text(), QStringLiteral("02"));
    EXPECT_EQ(storedIssues().size(), 3) << "nothing is stored before the last box is full";
    typeText(QStringLiteral("3"));

    EXPECT_TRUE(dialogs().prompts().empty());
    EXPECT_EQ(storedIssues().last(), QStringLiteral("2016123"));
    // The padded texts 01, 02 and 03 arrive as the plain numbers 1, 2 and 3.
    EXPECT_EQ(w.session().prevDraw(), (std::vector<int>{1, 2, 3}));
}

TEST_F(frmMainTest, DateBoxIsRewrittenOnLeaving) {
    useGame(tarvikProfile());
    openWindow();
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"2016/5/31", "2016-05-31"},
        {"2016.12.1", "2016-12-01"},
        {"2016-02-30", "2016-02-30"},
    };
    for (const auto& c : cases) {
        // The box must hold the focus first, since moving it to Text1 is what sets off the
        // rewriting; setting the text alone would not. The third case, 30 February, is no real
        // date and stays as typed.
        focus(edit("Text4"));
        edit("Text4")->setText(QString::fromLatin1(c.typed));
        focus(edit("Text1"));
        EXPECT_EQ(edit("Text4")->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
}

TEST_F(frmMainTest, RefusedEntriesStoreNothing) {
    useGame(tarvikProfile());
    seedDraws(QStringLiteral("2016120"), 3);
    openWindow();
    // Each case spoils one thing and keeps the rest valid, so the prompt and the focus can be
    // traced to that one entry. The stored issue 2016122 is the last of the three seeded draws.
    const struct {
        const char* name;
        QStringList boxes; // boxes 1 to 6; the digit of box 7 is typed
        const char* issue;
        const char* date;
        const char* focusTo;
    } cases[] = {
        {"box 3 empty", {"1", "2", "", "4", "5", "6"}, "2016123", "2016-10-18", "txtIpt(3)"},
        {"letter in box 2", {"1", "x", "3", "4", "5", "6"}, "2016123", "2016-10-18", "txtIpt(2)"},
        {"short issue", {"1", "2", "3", "4", "5", "6"}, "17001", "2016-10-18", "Text1"},
        {"stored issue", {"1", "2", "3", "4", "5", "6"}, "2016122", "2016-10-18", "Text1"},
        {"invalid date", {"1", "2", "3", "4", "5", "6"}, "2016123", "2016-02-30", "Text4"},
    };
    // Taken once for all cases, which works because none of them may store anything.
    const QStringList before = storedIssues();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Prompts pile up over the cases, so each case compares with the count before it and
        // expects exactly one more.
        const size_t prompts = dialogs().prompts().size();
        edit("Text1")->setText(QString::fromLatin1(c.issue));
        edit("Text4")->setText(QString::fromLatin1(c.date));
        for (int i = 1; i <= 6; ++i)
            box(i)->setText(c.boxes[i - 1]);
        // Box 7 takes the focus directly. Going through box 1 would empty the boxes just filled.
        focus(box(7));
        // This digit completes the entry and so sets off the checks.
        typeText(QStringLiteral("7"));

        ASSERT_EQ(dialogs().prompts().size(), prompts + 1);
        EXPECT_EQ(dialogs().prompts().back().title, QStringLiteral("输入有误"));
        EXPECT_EQ(dialogs().prompts().back().buttons, dlg::Buttons::OK);
        EXPECT_EQ(storedIssues(), before);
        EXPECT_EQ(window().session().historyByIssue().count(), 3);
        EXPECT_EQ(historyGrid()->rows(), 4);
        // Stops before the next line would dereference a null widget.
        ASSERT_NE(focused(), nullptr);
        // The focus ends in the control that has to be corrected, for example txtIpt(3) when box 3
        // is empty.
        EXPECT_EQ(focused()->objectName(), QString::fromLatin1(c.focusTo));
    }
}

// One step of the kind choice: the button clicked and what must follow.
struct KindStep {
    const char* click; // nullptr: the start
    // The names follow the choice: the number of the optXing button, then D for direct or G for
    // group, as in Gongshi3G.
    const char* table;
    const char* caption;
    bool direct;
    bool groupEnabled; // opTDG(1)
    // Position n starts at column positions + 1 - n. Direct play marks that column alone, group
    // play everything from it to the last one: with seven positions, n = 3 gives 5 to 5 or 5 to 7.
    int first, last;   // bold blue columns
};

class KindChoiceTest : public frmMainTest {
protected:
    // The steps run on one window and build on each other, so each expects the state the previous
    // one left. Reordering or removing a step changes what the later ones should see.
    void run(const GameProfile& profile, std::initializer_list<KindStep> steps) {
        useGame(profile);
        seedDraws(QStringLiteral("2016001"), 3);
        frmMain& w = openWindow();
        for (const KindStep& s : steps) {
            SCOPED_TRACE(s.click ? s.click : "start");
            // The first step has no click and checks the window as it opened.
            if (s.click) click(radio(QString::fromLatin1(s.click)));
            EXPECT_EQ(w.session().kind().table, QString::fromLatin1(s.table));
            EXPECT_EQ(w.session().kind().caption, QString::fromUtf8(s.caption));
            EXPECT_EQ(w.session().kind().direct, s.direct);
            EXPECT_EQ(radio(QStringLiteral("opTDG(0)"))->isChecked(), s.direct);
            // Both play buttons are checked, so the options must agree with the session and with
            // each other.
            EXPECT_EQ(radio(QStringLiteral("opTDG(1)"))->isChecked(), !s.direct);
            EXPECT_EQ(radio(QStringLiteral("opTDG(1)"))->isEnabled(), s.groupEnabled);
            expectHighlight(s.first, s.last);
            EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy pointer is gone";
        }
    }
};

// Position 1 has no group play: choosing it from a group kind falls back to direct and disables
// opTDG(1), so the click that follows changes nothing. Going on to position 3 stays direct.
// Between the larger positions the group choice is kept, as from 3 to 5 to 7.
TEST_F(KindChoiceTest, Tarvik) {
    run(tarvikProfile(), {
                             {nullptr, "Gongshi1D", "第七位直选", true, false, 7, 7},
                             {"optXing(2)", "Gongshi2D", "第六位直选", true, true, 6, 6},
                             {"opTDG(1)", "Gongshi2G", "第六位组选", false, true, 6, 7},
                             {"optXing(1)", "Gongshi1D", "第七位直选", true, false, 7, 7},
                             {"opTDG(1)", "Gongshi1D", "第七位直选", true, false, 7, 7}, // disabled
                             {"optXing(3)", "Gongshi3D", "第五位直选", true, true, 5, 5},
                             {"opTDG(1)", "Gongshi3G", "第五位组选", false, true, 5, 7},
                             {"optXing(5)", "Gongshi5G", "第三位组选", false, true, 3, 7},
                             {"optXing(7)", "Gongshi7G", "第一位组选", false, true, 1, 7},
                             {"opTDG(0)", "Gongshi7D", "第一位直选", true, true, 1, 1},
                         });
}

// Five positions, so position 1 is column 5 and position 5 is column 1. The group play chosen at
// position 2 carries over to position 5.
TEST_F(KindChoiceTest, Brenok) {
    run(brenokProfile(), {
                             {nullptr, "Gongshi1D", "个位直选", true, false, 5, 5},
                             {"optXing(2)", "Gongshi2D", "十位直选", true, true, 4, 4},
                             {"opTDG(1)", "Gongshi2G", "十位组选", false, true, 4, 5},
                             {"optXing(5)", "Gongshi5G", "万位组选", false, true, 1, 5},
                         });
}

// Three positions, entered from the far end: group play is chosen at position 3, kept at 2 and
// dropped at 1, where the table is Gongshi1D again.
TEST_F(KindChoiceTest, Kosmar) {
    run(kosmarProfile(), {
                             {nullptr, "Gongshi1D", "个位单选", true, false, 3, 3},
                             {"optXing(3)", "Gongshi3D", "百位单选", true, true, 1, 1},
                             {"opTDG(1)", "Gongshi3G", "百位通选", false, true, 1, 3},
                             {"optXing(2)", "Gongshi2G", "十位通选", false, true, 2, 3},
                             {"optXing(1)", "Gongshi1D", "个位单选", true, false, 3, 3},
                         });
}

// A kind chosen through the session, as another window would, shows in the
// options and grids after one refresh, not the options' own ones besides.
TEST_F(frmMainTest, FollowsAKindChosenThroughTheSession) {
    useGame(tarvikProfile());
    seedDraws(QStringLiteral("2016001"), 3);
    // Two formulas in the table the test switches to, so the formula count and row list can show
    // that the grid was filled from the new kind.
    seedFormula(QStringLiteral("Gongshi3G"), true, QStringLiteral("L5A"));
    seedFormula(QStringLiteral("Gongshi3G"), true, QStringLiteral("L5A+1"));
    frmMain& w = openWindow();
    // Start-up may already have verified, so the count is compared with this value and not with
    // zero.
    const int runs = w.session().verificationCount();

    // Two session calls make up one choice, direct play off and then position 3 as group. The
    // count may rise by only one for both, so the option buttons that follow the session must not
    // start a run of their own.
    w.session().setDirectPlay(false);
    w.session().setKind(3, false);

    EXPECT_EQ(w.session().verificationCount(), runs + 1);
    EXPECT_TRUE(radio(QStringLiteral("optXing(3)"))->isChecked());
    EXPECT_TRUE(radio(QStringLiteral("opTDG(1)"))->isChecked());
    EXPECT_TRUE(radio(QStringLiteral("opTDG(1)"))->isEnabled());
    EXPECT_EQ(w.formulaCount(), 2);
    EXPECT_EQ(w.rowIdx(), (std::vector<int>{1, 2}));
    expectHighlight(5, 7);
}

// 30 rows bring the newest draw into view; 29 leave the grid at its top.
// The zone programs' grid does the same.
TEST_F(frmMainTest, GridScrollsToTheNewestDrawFromThirtyRows) {
    // The limit counts the header row: 28 draws make 29 rows and stay at the top, 29 draws make 30
    // rows and scroll. The 40 is a case well past the limit.
    for (const auto& [game, draws] :
         {std::pair{&tarvikProfile(), 28}, std::pair{&tarvikProfile(), 29}, std::pair{&tarvikProfile(), 40},
          std::pair{&varnelProfile(), 28}, std::pair{&varnelProfile(), 29}}) {
        SCOPED_TRACE(game->id.toStdString() + " " + std::to_string(draws));
        useGame(*game);
        seedDraws(QStringLiteral("2016001"), draws);
        frmMain& w = openWindow();
        FlexGrid* grid = historyGrid();
        // A grid shorter than the history, so that scrolling shows.
        grid->setFixedHeight(160);
        QApplication::processEvents();
        // Undoes any scrolling done while the window opened, so that what is seen afterwards comes
        // from AddHaoma.
        grid->setTopRow(1);
        w.AddHaoma();
        QApplication::processEvents();
        ASSERT_EQ(grid->rows(), draws + 1);
        const QRect newest = grid->visualRect(grid->gridModel()->index(draws, 1));
        if (draws < 29) {
            EXPECT_EQ(grid->topRow(), 1);
        } else {
            EXPECT_GT(grid->topRow(), 1);
            // A moved top row alone would not show that the grid went far enough, so the whole
            // newest cell must lie in the viewport.
            EXPECT_TRUE(grid->viewport()->rect().contains(newest)) << "newest row in view";
        }
    }
}

TEST_F(frmMainTest, ClickOnAHistoryRowTakesItsIssue) {
    useGame(tarvikProfile());
    seedDraws(QStringLiteral("2016120"), 6);
    frmMain& w = openWindow();
    auto* menu = control<QMenu>(QStringLiteral("mnuLsgl"));
    ASSERT_NE(menu, nullptr);
    FlexGrid* grid = historyGrid();
    // Finds the grid row by its issue text, starting below the header, so the clicks do not depend
    // on the order of the rows. It returns -1 when the issue is not there.
    auto rowOf = [&](const char* issue) {
        for (int r = 1; r < grid->rows(); ++r)
            if (grid->textMatrix(r, 0) == QLatin1String(issue)) return r;
        return -1;
    };

    // The right button does two things: it takes the row's issue and opens the menu.
    clickGridCell(rowOf("2016123"), 3, Qt::RightButton);
    EXPECT_EQ(w.selectedIssue(), 2016123);
    EXPECT_TRUE(menu->isVisible());
    for (const char* item : {"mnuDcls", "mnuDlAll", "mnuDlzd", "mnuEszhzd"})
        EXPECT_NE(w.findChild<QAction*>(QString::fromLatin1(item)), nullptr) << item;
    // The menu is closed and its events handled before the next click, so that a menu visible at
    // the end could only come from the left button.
    menu->close();
    QApplication::processEvents();

    // A different row from the first click, so an issue left over from it would show as 2016123.
    clickGridCell(rowOf("2016121"), 5, Qt::LeftButton);
    EXPECT_EQ(w.selectedIssue(), 2016121);
    EXPECT_FALSE(menu->isVisible());
}

} // namespace
