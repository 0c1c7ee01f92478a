// The search window over a real main window: its load, the kind controls and
// their settings, the quota boxes and their total, a run and its export.
#include "ui/search/frmGSGL.h"

#include "app/session.h"
#include "evaluation/votes.h"
#include "games/registry.h"
#include "platform/settings.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/showWorkbook.h"
#include "search/searchSession.h"
#include "support/registeredPrograms.h"
#include "support/ui_searchWindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

namespace {

// Drives the search window by control name and checks the boxes' texts, the stored settings and
// the session. The numbering is shared throughout: in Tarvik, option n with the direct play is
// kind n, with the group play kind n + 7, and a kind's settings lie in the section one below its
// number. Option 2 with the group play is thus kind 9, section "8".
class search_window : public SearchWindowFixture {
protected:
    // Both ends are included, so boxes(0, 9) gives ten texts and boxes(0, 0) a list of one. Texts
    // are compared, not numbers: "100" and "100.0" would differ.
    QStringList boxes(int from, int to) {
        QStringList texts;
        for (int i = from; i <= to; ++i)
            texts << in<QLineEdit>(QStringLiteral("Text1(%1)").arg(i))->text();
        return texts;
    }
    // Made anew at each call from the current game's settings name, so a program has to be in use
    // before it is called.
    SettingsStore store() { return SettingsStore(game().settingsApp); }

    // A game with plays: the names of its two plays, the kinds whose quota
    // the plan shows and the one it hides, and the stored bounds of the kind
    // and play the three choices show.
    void expectPlays(const char* program, const QString& single, const QString& group,
                     const std::vector<int>& shownKinds, int hiddenKind, const QStringList& choices,
                     const QStringList& bounds) {
        useProgram(program);
        openSearch();
        EXPECT_EQ(radio("opTDG(0)")->text(), single);
        EXPECT_EQ(radio("opTDG(1)")->text(), group);
        for (int kind : shownKinds)
            EXPECT_TRUE(in<QLineEdit>(QStringLiteral("Text5(%1)").arg(kind))->isVisibleTo(m_search.get()))
                << kind;
        // isVisibleTo asks whether the box would show if the search window were shown, so a box
        // hidden on its own account is told apart from one in a window not yet on screen.
        EXPECT_FALSE(in<QLineEdit>(QStringLiteral("Text5(%1)").arg(hiddenKind))->isVisibleTo(m_search.get()));
        // The choices are clicked in the order given, kind, then play, then kill or keep, and the
        // bounds are read only after the last, since each of the three can change which set the
        // boxes show.
        for (const QString& choice : choices)
            choose(choice);
        EXPECT_EQ(boxes(0, 9), bounds);
    }
};

// Tarvik's kind 1 in kill mode with no bounds stored: what the ten boxes show at the first start,
// and again after a reload even when another kind's bounds were saved.
const QStringList kTarvikKind1{"94.6", "100", "0", "2", "48", "32768", "0", "0", "32", "32768"};

} // namespace

TEST_F(search_window, FirstStartShowsKindOneAndTheStoredCounts) {
    useProgram("tarvik");
    // Seeded before the window opens, so that its load has them to count: one formula for kind 1
    // and two for kind 10, whose keep and kill formulas share one count.
    seedFormula("Gongshi1D", true, "L7A+1");
    seedFormula("Gongshi3G", false, "L5A+2");
    seedFormula("Gongshi3G", true, "L5A+3");
    openWindow();
    EXPECT_TRUE(control<QPushButton>("Command22")->isEnabled());
    frmGSGL& w = openSearch();
    EXPECT_EQ(w.windowTitle(), "公式搜索设置以及搜索结果");
    EXPECT_EQ(boxes(0, 9), kTarvikKind1);
    EXPECT_EQ(in<QLineEdit>("Text2")->text(), "8");
    EXPECT_TRUE(radio("optXing(1)")->isChecked());
    EXPECT_TRUE(radio("opTDG(0)")->isChecked());
    // The first option has no group kind, so the second play is disabled. Its number, 8, is still
    // left free in the numbering, which is why the sum below skips it and its quota box is hidden.
    EXPECT_FALSE(radio("opTDG(1)")->isEnabled());
    EXPECT_TRUE(radio("Option2(0)")->isChecked());
    int sum = 0;
    for (int kind = 1; kind <= 14; ++kind)
        if (kind != 8) sum += in<QLabel>(QStringLiteral("Label5(%1)").arg(kind))->text().toInt();
    EXPECT_EQ(sum, 3);
    EXPECT_EQ(in<QLabel>("Label5(10)")->text(), "2");
    EXPECT_EQ(in<QLabel>("Label6")->text(), "3");
    EXPECT_EQ(in<QLineEdit>("Text5(1)")->text(), "");
    EXPECT_FALSE(in<QLineEdit>("Text5(8)")->isVisibleTo(&w));
    EXPECT_FALSE(w.Timer2.isActive());
    EXPECT_FALSE(w.Timer3.isActive());
}

TEST_F(search_window, KindControlsFollowEachOther) {
    useProgram("tarvik");
    frmGSGL& w = openSearch();
    choose("optXing(2)");
    EXPECT_TRUE(radio("opTDG(1)")->isEnabled());
    choose("opTDG(1)");
    EXPECT_EQ(w.kindState().searchKind, 9);
    EXPECT_EQ(w.kindState().playWord, "组选");
    EXPECT_EQ(boxes(0, 9)[0], "86");
    // Moving the scroll bar stores the term count at once, without a save button, in section "8"
    // for kind 9.
    w.HScroll1->setValue(12);
    EXPECT_EQ(store().text("8", "text2", ""), "12");
    EXPECT_EQ(in<QLineEdit>("Text2")->text(), "12");

    // Kill and keep have their own ten bounds, but the term count belongs to the kind: the 12 set
    // above while killing holds here too.
    choose("Option2(1)");
    EXPECT_EQ(boxes(0, 9), QStringList({"26", "100", "0", "16", "3", "32768", "0", "0", "2", "32768"}));
    EXPECT_EQ(w.kindState().termCount, 12) << "the term count stays the kind's";

    // Leaving for the option without a group kind moves the play back to direct, so the state is
    // kind 1 and not the missing kind 8. Coming back does not restore the group play; it is chosen
    // again below, and the 12 then returns from the settings.
    choose("optXing(1)");
    EXPECT_TRUE(radio("opTDG(0)")->isChecked());
    EXPECT_FALSE(radio("opTDG(1)")->isEnabled());
    EXPECT_EQ(w.kindState().searchKind, 1);
    EXPECT_EQ(in<QLineEdit>("Text2")->text(), "8");
    choose("optXing(2)");
    choose("opTDG(1)");
    EXPECT_EQ(in<QLineEdit>("Text2")->text(), "12");
}

// The search window's play is DirectPlay for the search and the past-results
// list only: the main window's calculation, kind and bold columns keep the
// play of its own buttons.
TEST_F(search_window, ClosingLeavesTheMainKindAndCalculationAndTheSearchPlay) {
    useProgram("tarvik");
    seedDraws("2016001", 3);
    seedFormula("Gongshi3G", true, "4");
    openWindow();
    click(control<QRadioButton>("optXing(3)"));
    click(control<QRadioButton>("opTDG(1)"));
    click(control<QRadioButton>("Option6(1)"));
    // A copy, not a reference into the session, so the comparisons after the search window has
    // closed are against the kind as it was before.
    const FormulaKind before = window().session().kind();
    ASSERT_EQ(before.table, "Gongshi3G");
    // Presses the button again at each call, so the name read back belongs to a calculation made
    // just then and not to an earlier one.
    auto calculate = [this] {
        click(control<QPushButton>("Command23"));
        return voteProcedureName(window().session().lastVoteRun().procedure);
    };
    // Reads the bold cells of grid row 1 over the game's positions. The list found before the
    // search opens is pinned to 5, 6 and 7, so that later comparisons cannot pass on two empty
    // lists.
    auto boldColumns = [this] {
        QList<int> bold;
        for (int c = 1; c <= game().positions; ++c)
            if (historyGrid()->cellFontBold(1, c)) bold << c;
        return bold;
    };
    ASSERT_EQ(calculate(), "EvalChosenNext");
    const QList<int> boldBefore = boldColumns();
    ASSERT_EQ(boldBefore, (QList<int>{5, 6, 7}));

    // Through the button: the load sets the search's play to 直选;
    // choose 第六位组选, then 第六位直选, and close.
    for (const char* play : {"opTDG(1)", "opTDG(0)"}) {
        SCOPED_TRACE(play);
        // Declared before the timer whose callback refers to it, so it outlives the timer. It also
        // limits the callback to one pass, as the timer goes on firing every 20 ms until stopped.
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* w = window().findChild<frmGSGL*>();
            if (seen || !w || !w->isVisible()) return;
            seen = true;
            w->findChild<QRadioButton*>("optXing(2)")->click();
            w->findChild<QRadioButton*>(QString::fromLatin1(play))->click();
            w->close();
        });
        // Started before the button is clicked: the choices and the close must come from the event
        // loop while the click is still being handled, because the next lines expect the search
        // window to have come and gone by then.
        poll.start(20);
        click(control<QPushButton>("Command22"));
        poll.stop();
        EXPECT_TRUE(seen);
        EXPECT_EQ(window().findChild<frmGSGL*>(), nullptr);
        // QByteArray makes this a comparison of the characters; two plain char pointers would be
        // compared by address.
        EXPECT_EQ(window().session().directPlay(), QByteArray(play) == "opTDG(0)")
            << "the past-results list opens on the search's play";
        EXPECT_EQ(window().session().kind().table, before.table);
        EXPECT_EQ(window().session().kind().direct, before.direct);
        EXPECT_EQ(calculate(), "EvalChosenNext");
        EXPECT_EQ(window().session().lastVoteRun().curTable, "Gongshi3G");
        // Has the history refreshed before the bold columns are read, so that a play leaking from
        // the search would show in them and not be masked by cells drawn earlier.
        window().session().refreshHistory();
        EXPECT_EQ(boldColumns(), boldBefore);
    }
}

// Glimon's search window keeps its play to itself.
TEST_F(search_window, GlimonLeavesTheSharedPlayAlone) {
    useProgram("glimon");
    openWindow();
    // The shared play starts as group while the search opens on direct. With the two different
    // from the outset, a search that wrote its play through would be caught at once.
    const bool shared = window().session().directPlay();
    ASSERT_FALSE(shared) << "Glimon starts on 组选";
    frmGSGL& w = openSearch();
    EXPECT_TRUE(w.kindState().directPlay) << "the search opens on 直选";
    EXPECT_EQ(window().session().directPlay(), shared);
    // Goes from direct to group and back. The group pass alone would prove little, since it agrees
    // with the shared play anyway; the direct passes are the ones that differ from it.
    for (const char* play : {"opTDG(0)", "opTDG(1)", "opTDG(0)"}) {
        choose("optXing(3)");
        choose(QString::fromLatin1(play));
        EXPECT_EQ(w.kindState().directPlay, QByteArray(play) == "opTDG(0)") << play;
        EXPECT_EQ(window().session().directPlay(), shared) << play;
    }
}

TEST_F(search_window, SavedBoundsComeBackAfterAReload) {
    useProgram("tarvik");
    frmGSGL& w = openSearch();
    choose("optXing(7)");
    choose("opTDG(1)");
    choose("Option2(1)");
    in<QLineEdit>("Text1(0)")->setText("61.5");
    click(w.Command8);
    // Keep bounds are stored ten keys above kill bounds: box 0 goes to "10" here, where killing
    // would use "0". The section is "13", for kind 14.
    EXPECT_EQ(store().text("13", "10", ""), "61.5");
    EXPECT_EQ(store().text("13", "text2", ""), "8");
    // The window is destroyed and a new one opened, so the value found afterwards can only have
    // come through the settings, not from a box left filled.
    m_search.reset();
    openSearch();
    EXPECT_EQ(boxes(0, 9), kTarvikKind1) << "the load shows kind 1 killing";
    choose("optXing(7)");
    choose("opTDG(1)");
    choose("Option2(1)");
    EXPECT_EQ(boxes(0, 0)[0], "61.5");
}

TEST_F(search_window, QuotaBoxesAndTheirTotal) {
    useProgram("tarvik");
    // Three formulas for kind 2 make its stored count matter to the total: below its quota of 100
    // they change nothing while append is ticked, but lower the total by three once replace is.
    for (int i = 0; i < 3; ++i)
        seedFormula("Gongshi2D", true, QStringLiteral("L6A+%1").arg(i));
    frmGSGL& w = openSearch();
    click(w.Command10);
    EXPECT_EQ(in<QLineEdit>("Text5(1)")->text(), "100");
    EXPECT_EQ(in<QLineEdit>("Text5(8)")->text(), "0");
    // Keep mode, append ticked: each kind's larger of 100 and its count.
    EXPECT_EQ(in<QLabel>("Label6")->text(), QString::number(13 * 100));
    EXPECT_EQ(w.chkAutApd[0]->isChecked(), true);
    // The two boxes exclude each other: ticking the second clears the first. The total then drops
    // from 1300 to 1297, and the session has to hold the same figure as the label.
    click(w.chkAutApd[1]);
    EXPECT_FALSE(w.chkAutApd[0]->isChecked());
    EXPECT_TRUE(w.chkAutApd[1]->isChecked());
    EXPECT_EQ(in<QLabel>("Label6")->text(), QString::number(13 * 100 - 3));
    EXPECT_EQ(window().session().search().quotaTotalValue(), 13 * 100 - 3);

    // With the other mode the three stored formulas no longer lower the total, so it is 1300
    // again, though replace stays ticked.
    choose("Option4(1)");
    EXPECT_TRUE(w.chkAutApd[1]->isChecked());
    EXPECT_EQ(in<QLabel>("Label6")->text(), QString::number(13 * 100));
    in<QLineEdit>("Text5(8)")->setText("100");
    in<QLineEdit>("Text5(2)")->setText("7");
    click(w.Command9);
    // A quota is stored under the kind's own number, "2" for kind 2, unlike the bounds, whose
    // section is one lower.
    EXPECT_EQ(store().text("SSSZ", "2", ""), "7");
}

// Whether `edit` shows its text whole: the room a line edit paints its text
// in (its contents less its text margins and 2 pixels either side) holds the
// text and the cursor after it.
bool showsWhole(const QLineEdit& edit) {
    // QLineEdit's own initStyleOption is protected, so the option is filled by hand. The frame
    // width has to be set, as it is 0 by default and the style takes the contents' room from it.
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.rect();
    option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
    const QRect room = edit.style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
                           .marginsRemoved(edit.textMargins())
                           .adjusted(2, 0, -2, 0);
    // The extra pixel is the cursor's. With digits 7 pixels wide, "32767" needs 35 + 1 = 36 pixels
    // of room.
    return edit.fontMetrics().horizontalAdvance(edit.text()) + 1 <= room.width();
}

using QuotaBoxesTest = PerProgram<SearchWindowFixture>;

// A table holds up to 32767 formulas, and so may a quota.
TEST_P(QuotaBoxesTest, ShowFiveDigitQuotasWhole) {
    frmGSGL& w = openSearch();
    int shown = 0;
    for (QLineEdit* box : w.Text5) {
        // The array can have empty places, so the null check comes first; boxes the game hides are
        // passed over.
        if (!box || !box->isVisibleTo(&w)) continue;
        ++shown;
        for (const char* quota : {"10000", "32767"}) {
            box->setText(QString::fromLatin1(quota));
            // Lets a layout change caused by the new text happen before the width is measured.
            QApplication::processEvents();
            EXPECT_TRUE(showsWhole(*box))
                << box->objectName().toStdString() << " " << quota << " in " << box->width() << " px";
        }
    }
    // Without this the test would pass for a program whose boxes were all hidden, having measured
    // nothing.
    EXPECT_GT(shown, 0);
}
INSTANTIATE_TEST_SUITE_P(Programs, QuotaBoxesTest, ::testing::ValuesIn(registeredPrograms()),
                         programTestName);

TEST_F(search_window, ARunListsItsFindsAndExportsThem) {
    useProgram("tarvik");
    seedDraws("2016001", 30);
    openWindow();
    std::vector<QUrl> opened;
    // Records the file instead of handing it to the desktop, and reports success. The callback
    // refers to the local list, so the last line puts an empty opener in its place.
    sheet::setDocumentOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    frmGSGL& w = openSearch();
    openBounds();
    runUntilFound(3);
    ASSERT_FALSE(w.Timer1.isActive());
    EXPECT_EQ(w.List1->count(), 3);
    EXPECT_EQ(w.Text4->text(), "3");
    EXPECT_FALSE(w.Text11->text().isEmpty());
    EXPECT_FALSE(w.Text1[10]->text().isEmpty());
    EXPECT_TRUE(w.List1->item(0)->text().startsWith("[第七位直选杀]"));

    click(w.Command20);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("2016124期七星彩公式.txt"));
    // Rows count from 0, so 2 is the last of the three finds.
    EXPECT_EQ(w.List1->currentRow(), 2);
    sheet::setDocumentOpener({});
}

TEST_F(search_window, KosmarPlaysAndKinds) {
    expectPlays("kosmar", "单选", "通选", {1, 2, 3, 5, 6}, 4, {"optXing(3)", "opTDG(1)", "Option2(1)"},
                {"34", "100", "0", "12", "4", "32768", "0", "0", "2", "32768"});
}

TEST_F(search_window, GlimonPlaysKindsAndBounds) {
    expectPlays("glimon", "直选", "组选", {1, 2, 3, 4, 5, 7, 8, 9, 10}, 6,
                {"optXing(1)", "opTDG(0)", "Option2(0)"},
                {"93.8", "100", "0", "1", "48", "32768", "0", "0", "32", "32768"});
}

TEST_F(search_window, AManualStoreShowsTheLastKindAndRefreshesTheMainWindow) {
    useProgram("tarvik");
    seedDraws("2016001", 30);
    openWindow();
    const QString mainTable = window().session().kind().table;
    // The finds must go to a table other than the main window's; otherwise storing them would
    // itself change the main kind, and the check on its statistics would say less.
    ASSERT_NE(mainTable, "Gongshi2G");
    // Seeded after the main window has opened, so the statistics found for it at the end come from
    // a verification made later.
    seedFormula(mainTable, true, "L1A+1");
    frmGSGL& w = openSearch();
    choose("optXing(2)"); // 第六位
    choose("opTDG(1)");
    openBounds();
    runUntilFound(3);
    ASSERT_EQ(window().session().search().foundCount(), 3);
    // Moves away from the kind searched, so that finding it selected after the store shows that
    // the store chose it.
    choose("optXing(1)");

    click(w.Command3);
    ASSERT_FALSE(dialogs().prompts().empty());
    EXPECT_TRUE(dialogs().prompts().back().text.startsWith("公式追加完毕！\n第六位组选："))
        << dialogs().prompts().back().text.toStdString();
    EXPECT_EQ(dialogs().prompts().back().title, "追加公式");
    EXPECT_TRUE(radio("optXing(2)")->isChecked());
    EXPECT_TRUE(radio("opTDG(1)")->isChecked());
    EXPECT_EQ(w.kindState().searchKind, 9);
    // The session's finds are gone once stored, while the list on screen keeps its three lines to
    // read. Later stores go by the session's finds, not by these lines.
    EXPECT_EQ(window().session().search().foundCount(), 0);
    EXPECT_EQ(w.List1->count(), 3);
    const FormulaStore tables(window().session().formulaDb().db(), game());
    EXPECT_EQ(tables.count("Gongshi2G"), 3);
    const auto readBack = tables.allFormulas("Gongshi2G").value();
    for (const FormulaRecord& r : readBack)
        EXPECT_TRUE(r.sglGsRate == 0 && r.intGsErrCon == 0 && r.intGsTrueLst == 0);
    // The main window's own kind verified afresh, the seeded formula included.
    EXPECT_EQ(window().session().kind().table, mainTable);
    EXPECT_NE(window().session().formulaState().stats(mainTable, true, 1), nullptr);

    // A second press stores nothing and still confirms.
    const size_t asked = dialogs().prompts().size();
    // Replace with no finds must not empty the table: the three formulas stay, and only the
    // closing message appears, without a question.
    click(w.Command4);
    EXPECT_EQ(dialogs().prompts().size(), asked + 1);
    EXPECT_EQ(FormulaStore(window().session().formulaDb().db(), game()).count("Gongshi2G"), 3);
}

TEST_F(search_window, TuningProposesBoundsAndTuningAllKindsSavesThem) {
    useProgram("tarvik");
    seedDraws("2016001", 40);
    openWindow();
    frmGSGL& w = openSearch();
    const QStringList before = boxes(0, 9);
    click(w.Command11);
    QElapsedTimer waited;
    waited.start();
    // Tuning works on a timer, so events are handled until it stops. The 30 seconds only bound the
    // wait; the assertion after it tells a finished tuning from one that ran out of time.
    while (w.Timer3.isActive() && waited.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(w.Timer3.isActive());
    EXPECT_EQ(w.Text3->text(), "20");
    const QStringList tuned = boxes(0, 9);
    // These five bounds are left alone by the tuning; the others may move, so of them only the
    // ninth box is checked, for at least 1.
    for (int b : {1, 2, 5, 6, 9})
        EXPECT_EQ(tuned[b], before[b]) << b;
    EXPECT_GE(tuned[8].toInt(), 1);
    // "-" is the fallback for a key that was never written, so getting it back proves that nothing
    // was stored.
    EXPECT_EQ(store().text("0", "0", "-"), "-") << "proposed, not stored";

    dialogs().answer(dlg::Answer::Cancel);
    click(w.Command12);
    EXPECT_EQ(dialogs().prompts().back().title, "更新参数默认设置");
    EXPECT_EQ(dialogs().prompts().back().icon, dlg::Icon::Question);
    EXPECT_EQ(store().text("13", "0", "-"), "-");

    // Starts from another kind, so that kind 1 being selected afterwards is the work's doing and
    // not the state it began in.
    choose("optXing(4)");
    const size_t asked = dialogs().prompts().size();
    click(w.Command12);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The question, then word that the work is done.
    ASSERT_EQ(dialogs().prompts().size(), asked + 2);
    EXPECT_EQ(dialogs().prompts().back().text, "所有公式类的最优参数设置已检索完毕并保存为搜索默认值。");
    EXPECT_EQ(dialogs().prompts().back().title, "更新参数默认设置");
    EXPECT_TRUE(radio("optXing(1)")->isChecked());
    EXPECT_TRUE(radio("opTDG(0)")->isChecked());
    EXPECT_EQ(w.kindState().searchKind, 1);
    // Sections "13", "8" and "0" are kinds 14, 9 and 1: the last, a group kind and the first.
    // Section "7" would be the missing kind 8 and must stay unwritten.
    for (const char* section : {"13", "8", "0"})
        EXPECT_NE(store().text(section, "0", "-"), "-") << section;
    EXPECT_EQ(store().text("7", "0", "-"), "-") << "no group kind of the first option";
    EXPECT_EQ(in<QLineEdit>("Text1(0)")->text(), store().text("0", "0", "-"));
    EXPECT_EQ(in<QLineEdit>("Text1(8)")->text(), store().text("0", "8", "-"));
}

TEST_F(search_window, APlanPaintsItsKindsAndStoresAtItsEnd) {
    useProgram("tarvik");
    seedDraws("2016001", 30);
    {
        // Written to every kind's section before the window opens, because the plan moves from
        // kind to kind; opening the bounds in the boxes would serve only the kind on show.
        SettingsStore s = store();
        for (int section = 0; section < 14; ++section)
            for (int b = 0; b < 10; ++b)
                s.setText(QString::number(section), QString::number(b), kOpenBounds[b]);
    }
    openWindow();
    frmGSGL& w = openSearch();
    choose("Option4(1)");
    EXPECT_TRUE(w.chkAutApd[1]->isChecked());
    in<QLineEdit>("Text5(2)")->setText("3");
    // A quota out of reach holds the plan at kind 9, so that it can be paused there. Kind 2 needs
    // only three, and the kinds with empty quotas are passed over.
    in<QLineEdit>("Text5(9)")->setText("1000000");
    click(w.Command5);
    QElapsedTimer waited;
    waited.start();
    while (window().session().search().schemeKind() < 9 && waited.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    click(w.Command7);
    ASSERT_EQ(window().session().search().schemeKind(), 9);
    // Red marks the kind being searched and blue those behind it, whether they had a quota or not;
    // a kind still ahead has no style of its own.
    EXPECT_TRUE(in<QLabel>("Label4(9)")->styleSheet().contains("#ff0000"));
    for (int kind : {1, 2, 7})
        EXPECT_TRUE(in<QLabel>(QStringLiteral("Label4(%1)").arg(kind))->styleSheet().contains("#0000ff"))
            << kind;
    EXPECT_EQ(in<QLabel>("Label4(10)")->styleSheet(), "");
    // The kind controls follow the plan: kind 9 is the second option with the group play.
    EXPECT_TRUE(radio("optXing(2)")->isChecked());
    EXPECT_TRUE(radio("opTDG(1)")->isChecked());
    EXPECT_FALSE(w.Timer2.isActive());
    // A manual run meanwhile leaves the plan paused, not ended.
    click(w.Command1);
    EXPECT_TRUE(w.Timer1.isActive());
    click(w.Command6);
    EXPECT_TRUE(w.Timer2.isActive());
    EXPECT_FALSE(w.Timer1.isActive()) << "one engine at a time";
    EXPECT_EQ(window().session().search().schemeKind(), 9);

    // Met quota: the plan ends and replaces the two tables, as ticked.
    in<QLineEdit>("Text5(9)")->setText("1");
    // The first wait has used up part of its 30 seconds, so the clock starts again for the plan's
    // end.
    waited.restart();
    while (w.Timer2.isActive() && waited.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(w.Timer2.isActive());
    EXPECT_TRUE(dialogs().prompts().back().text.startsWith("公式追加完毕！"));
    EXPECT_TRUE(dialogs().prompts().back().text.contains("第六位直选：新增 3 条，删除 0 条"))
        << dialogs().prompts().back().text.toStdString();
    const FormulaStore tables(window().session().formulaDb().db(), game());
    EXPECT_EQ(tables.count("Gongshi2D"), 3);
    // How many finds kind 9 had before the pause depends on timing, so only a lower bound is
    // checked; kind 2 stopped at its quota, and its three are exact.
    EXPECT_GE(tables.count("Gongshi2G"), 1);
    EXPECT_EQ(tables.count("Gongshi1D"), 0);
    for (int kind : {9, 14})
        EXPECT_TRUE(in<QLabel>(QStringLiteral("Label4(%1)").arg(kind))->styleSheet().contains("#0000ff"))
            << kind;
    // An ended plan does not resume.
    click(w.Command6);
    EXPECT_FALSE(w.Timer2.isActive());
}
