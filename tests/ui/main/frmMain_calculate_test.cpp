// The calculate button of the main window: the option groups pick the
// procedure, the ranking window of the run opens with or without its
// detailed-list button, the best-formula settings are asked for modally, and
// a past issue that is not stored changes nothing, nor does a history
// without draws.
#include "support/formulaRows.h"
#include "formulas/formulaGrid.h"
#include "support/registeredPrograms.h"
#include "support/ui_mainWindowFixture.h"
#include "support/ui_mouse.h"
#include "support/votesOf.h"

#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "platform/database.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/showWorkbook.h"
#include "ui/evaluation/frmGsCsArr.h"
#include "ui/results/frmErrarr.h"
#include "ui/results/frmErrarrLei.h"
#include "ui/results/frmXxlb.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>

#include <functional>
#include <map>

namespace {

// Presses the calculate button under different games and option choices, then reads the result
// from the session's vote tallies, the ranking window and the recorded prompts. A test picks the
// game and seeds draws, opens the window, and only then adds formulas, since they go into the open
// session's database. Runs over the best formulas ask for settings in a modal window that blocks
// the click, so the answer has to be armed with onNextModal or confirmSettings before calculate is
// called. Formulas are mostly plain constants, so the number that gets a vote tells which table
// was read.
class CalculateTest : public MainWindowFixture {
protected:
    // If the awaited modal window never showed, the timer is still running. It is stopped before
    // the fixture below is torn down, because its action may refer to locals of a test that has
    // ended.
    ~CalculateTest() override { m_modal.stop(); }

    // Writes the row directly into the open session's database, so a window must be open. Nothing
    // is clicked here; the next calculation reads the row.
    void addFormula(const QString& table, const QString& gongshi, bool kill = true) {
        appendFormula(window().session().formulaDb().db(), game(), table, kill, gongshi);
    }
    QRadioButton* radio(const QString& name) { return control<QRadioButton>(name); }
    // Chooses the options of one combination; position 2 allows both plays.
    void choose(bool firstPlay, bool chosen, bool past) {
        // The position goes first, because it decides whether the second play's button can be
        // clicked at all.
        click(radio(QStringLiteral("optXing(2)")));
        click(radio(firstPlay ? QStringLiteral("opTDG(0)") : QStringLiteral("opTDG(1)")));
        click(radio(chosen ? QStringLiteral("Option6(1)") : QStringLiteral("Option6(0)")));
        click(radio(past ? QStringLiteral("Option5(1)") : QStringLiteral("Option5(0)")));
    }
    // Runs `action` on the next modal window as soon as it shows.
    void onNextModal(std::function<void(QWidget*)> action) {
        // Drops the action of an earlier call, so only the latest one runs.
        m_modal.disconnect();
        m_modal.setInterval(5);
        // The click that opens a modal window does not return until that window closes, so the
        // test cannot act on it in sequence. The timer keeps firing inside the window's own event
        // loop and finds it there. The action is copied, as it outlives this call.
        QObject::connect(&m_modal, &QTimer::timeout, [this, action] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                // Stopped before the action runs, since the action may process events and a
                // further tick would run it a second time.
                m_modal.stop();
                action(w);
            }
        });
        m_modal.start();
    }
    // The settings window answered with OK and the keep limit typed.
    void confirmSettings(const QString& limit = QStringLiteral("3")) {
        // The limit is captured by value because this function returns long before the window
        // shows.
        onNextModal([limit](QWidget* w) {
            ASSERT_NE(qobject_cast<frmGsCsArr*>(w), nullptr);
            w->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(limit);
            w->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        });
    }
    // When a modal window is asked for, this returns only after the armed action has closed it.
    void calculate() { click(control<QPushButton>(QStringLiteral("Command23"))); }
    // Null while no such window exists, which is how the tests show that a run opened no ranking.
    // This one serves the second play's votes in tally row 0; rankingByPosition serves votes
    // counted into a position's row.
    frmErrarr* ranking() { return window().findChild<frmErrarr*>(); }
    frmErrarrLei* rankingByPosition() { return window().findChild<frmErrarrLei*>(); }

private:
    // One timer for the whole test, so only one modal action can be pending at a time.
    QTimer m_modal;
};

// ---------------------------------------------------------------- every program

using CalculateWindow = PerProgram<CalculateTest>;

// The constant kill formula 3 of the kind shown, chosen, votes against the
// number 3 in the ranking window of that kind.
TEST_P(CalculateWindow, RankingShowsTheChosenFormulasVote) {
    seedDraws(QStringLiteral("2016001"), 3);
    frmMain& w = openWindow();
    addFormula(w.session().kind().table, QStringLiteral("3"));
    // A run over the chosen formulas asks for no settings, so no modal action is armed.
    click(radio(QStringLiteral("Option6(1)")));
    calculate();

    EXPECT_TRUE(dialogs().prompts().empty());
    EXPECT_EQ(w.session().countedFormulas().count(), 1);
    // A formula's value is brought into the range of numbers the kind votes on, which differs from
    // game to game. The expected number is therefore computed for each program rather than fixed
    // at 3.
    const std::optional<int> killed = mapValue(game().kindOfTable(w.session().kind().table)->voteRange, 3);
    ASSERT_TRUE(killed);
    // The order of the branches matters: a game that votes by kind does so for either play, so it
    // is picked out before the play is looked at.
    if (game().procedures.votes.firstPlay == FirstPlayVotes::ChosenKind) {
        // By kind: one view of the kind's numbers from the kind's own tally row.
        frmErrarrLei* r = rankingByPosition();
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->isVisible());
        // A single view needs no tab strip.
        EXPECT_EQ(r->findChild<QTabBar*>(), nullptr);
        EXPECT_TRUE(r->detailButton()->isVisible());
        EXPECT_EQ(votesOf(w.session().voteTallies().at(w.session().kind().position).err),
                  (std::map<int, int>{{*killed, 1}}));
    } else if (game().procedures.votes.secondPlay == SecondPlayVotes::AtKindPosition && !w.session().kind().direct) {
        // The second play counts into the kind's position: one tab of it.
        frmErrarrLei* r = rankingByPosition();
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->isVisible());
        auto* tabs = r->findChild<QTabBar*>(QStringLiteral("TabStrip1"));
        ASSERT_EQ(tabs->count(), 1);
        const int position = w.session().kind().position;
        // Positions count from 1 and the captions from 0.
        EXPECT_EQ(tabs->tabText(0), game().rankingTabCaptions.value(position - 1));
        EXPECT_EQ(votesOf(w.session().voteTallies().at(position).err), (std::map<int, int>{{*killed, 1}}));
        // Row 0 is where other games count the second play; here it has to stay empty.
        EXPECT_EQ(votesOf(w.session().voteTallies().at(0).err), (std::map<int, int>{}));
    } else if (w.session().kind().direct) {
        // By position, one tab for each position up to the kind's.
        frmErrarrLei* r = rankingByPosition();
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->isVisible());
        auto* tabs = r->findChild<QTabBar*>(QStringLiteral("TabStrip1"));
        // A direct kind at position 3, for example, runs over positions 1 to 3 and gets three
        // tabs.
        ASSERT_EQ(tabs->count(), w.session().kind().position);
        EXPECT_EQ(tabs->tabText(0), game().rankingTabCaptions.value(0));
        EXPECT_EQ(votesOf(w.session().voteTallies().at(w.session().kind().position).err),
                  (std::map<int, int>{{*killed, 1}}));
    } else {
        // What remains is the second play counted without a position: tally row 0 and the ranking
        // window without positions.
        ASSERT_NE(ranking(), nullptr);
        EXPECT_TRUE(ranking()->isVisible());
        EXPECT_EQ(votesOf(w.session().voteTallies().at(0).err), (std::map<int, int>{{*killed, 1}}));
    }
}
INSTANTIATE_TEST_SUITE_P(Programs, CalculateWindow,
                         ::testing::ValuesIn(registeredPrograms()), programTestName);

// Without draws there is nothing to vote on: the calculation says so, opens
// no ranking and counts no vote, whichever procedure the options pick.
TEST_F(CalculateTest, NoDrawsRankNothing) {
    useGame(tarvikProfile());
    frmMain& w = openWindow();
    // With a formula present, the missing draws are the only reason left for the refusal.
    addFormula(QStringLiteral("Gongshi1D"), QStringLiteral("3"));
    for (const bool chosen : {true, false}) {
        // No settings answer is armed for the best run either: the message has to come before the
        // settings window, which would otherwise block the click.
        choose(true, chosen, false);
        const size_t asked = dialogs().prompts().size();
        calculate();
        ASSERT_EQ(dialogs().prompts().size(), asked + 1);
        EXPECT_EQ(dialogs().prompts().back().text, QStringLiteral("还没有开奖号码"));
        EXPECT_EQ(dialogs().prompts().back().title, QStringLiteral("计算公式"));
    }
    EXPECT_EQ(ranking(), nullptr);
    EXPECT_EQ(rankingByPosition(), nullptr);
    EXPECT_EQ(votesOf(w.session().voteTallies().at(0).err), (std::map<int, int>{}));
}

// ---------------------------------------------------------------- one program

TEST_F(CalculateTest, OptionsDispatchToTheEightProcedures) {
    useGame(tarvikProfile());
    seedDraws(QStringLiteral("2016001"), 4);
    frmMain& w = openWindow();
    ASSERT_EQ(control<QPushButton>(QStringLiteral("Command23"))->text(), QStringLiteral("计算公式(&C)"));
    // Three different constants tell the tables apart. The first play at position 2 reads
    // Gongshi1D and Gongshi2D and votes for 1 and 2 in rows 1 and 2; the second play reads
    // Gongshi2G alone and votes for 7 in row 0.
    addFormula(QStringLiteral("Gongshi1D"), QStringLiteral("1"));
    addFormula(QStringLiteral("Gongshi2D"), QStringLiteral("2"));
    addFormula(QStringLiteral("Gongshi2G"), QStringLiteral("7"));
    const struct {
        bool firstPlay, chosen, past;
        const char* procedure;
    } cases[] = {
        {false, false, false, "EvalBestNext"},  {true, false, false, "EvalBestNextByPos"},
        {false, true, false, "EvalChosenNext"}, {true, true, false, "EvalChosenNextByPos"},
        {false, false, true, "EvalBestCheck"},  {true, false, true, "EvalBestCheckByPos"},
        {false, true, true, "EvalChosenCheck"}, {true, true, true, "EvalChosenCheckByPos"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.procedure);
        choose(c.firstPlay, c.chosen, c.past);
        // Each best run asks again, even after an earlier OK, so the answer is armed anew for
        // every such case.
        if (!c.chosen) confirmSettings();
        calculate();
        EXPECT_EQ(voteProcedureName(w.session().lastVoteRun().procedure), QString::fromLatin1(c.procedure));
        if (c.firstPlay) {
            ASSERT_NE(rankingByPosition(), nullptr);
            EXPECT_TRUE(rankingByPosition()->isVisible());
            EXPECT_EQ(rankingByPosition()->findChild<QTabBar*>()->count(), 2);
            // Only a run over chosen formulas offers the detailed list, and a window left from the
            // case before has to follow the new run.
            EXPECT_EQ(rankingByPosition()->detailButton()->isVisible(), c.chosen);
            EXPECT_EQ(votesOf(w.session().voteTallies().at(1).err), (std::map<int, int>{{1, 1}}));
            EXPECT_EQ(votesOf(w.session().voteTallies().at(2).err), (std::map<int, int>{{2, 1}}));
            // The run passes over Gongshi1D as well, yet the kind shown must still be the one the
            // options picked.
            EXPECT_EQ(w.session().kind().table, QStringLiteral("Gongshi2D"));
        } else {
            ASSERT_NE(ranking(), nullptr);
            EXPECT_TRUE(ranking()->isVisible());
            EXPECT_EQ(ranking()->detailButton()->isVisible(), c.chosen);
            // A count of one also shows that the tallies start afresh, as the same formula voted
            // in earlier cases.
            EXPECT_EQ(votesOf(w.session().voteTallies().at(0).err), (std::map<int, int>{{7, 1}}));
        }
    }
    EXPECT_TRUE(dialogs().prompts().empty());
}

TEST_F(CalculateTest, ChosenRunListsItsFormulas) {
    // The opener is set for the whole program, not for this test's window, so it is put back at
    // the end. Until then documents are reported as opened without being shown.
    sheet::setDocumentOpener([](const QUrl&) { return true; });
    useGame(brenokProfile());
    seedDraws(QStringLiteral("2016001"), 3);
    frmMain& w = openWindow();
    // 27 votes for its last digit 7. The halves round to the even neighbour: 12.5 gives 12 and so
    // 2, while 13.5 gives 14 and so 4. The negative value and the division by zero give no vote.
    for (const char* f : {"27", "12.5", "13.5", "-3", "1/0"})
        addFormula(QStringLiteral("Gongshi1D"), QString::fromLatin1(f));
    click(radio(QStringLiteral("Option6(1)")));
    // The second press has to give the same counts; votes added to those of the first would show
    // as 2.
    for (int press = 1; press <= 2; ++press) {
        calculate();
        EXPECT_EQ(votesOf(w.session().voteTallies().at(1).eTrr),
                  (std::map<int, int>{{2, 1}, {4, 1}, {7, 1}}));
        // Formulas without a usable value are counted too, though only three of the five vote.
        EXPECT_EQ(w.session().countedFormulas().count(), 5);
    }
    frmErrarrLei* r = rankingByPosition();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->findChild<QTabBar*>()->tabText(0), QStringLiteral("个位"));
    EXPECT_EQ(control<FlexGrid>(QStringLiteral("MSFlexGrid2"))->textMatrix(1, 4), QStringLiteral("7"));

    QStringList listed;
    // The list may be captured by reference, because the click below does not return until the
    // window is closed.
    onNextModal([&listed](QWidget* m) {
        auto* list = qobject_cast<frmXxlb*>(m);
        ASSERT_NE(list, nullptr);
        FlexGrid* g = list->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1"));
        for (int row = 1; row < g->rows(); ++row)
            listed << g->textMatrix(row, 1);
        // Without the close the click on the detail button would never return.
        m->close();
    });
    click(r->detailButton());
    // The rows keep the order in which the formulas were added, with the two that cast no vote
    // among them.
    EXPECT_EQ(listed, (QStringList{"27", "12.5", "13.5", "-3", "1/0"}));
    sheet::setDocumentOpener({});
}

TEST_F(CalculateTest, UnstoredPastIssueChangesNothing) {
    useGame(tarvikProfile());
    seedDraws(QStringLiteral("2016001"), 3);
    frmMain& w = openWindow();
    addFormula(QStringLiteral("Gongshi1D"), QStringLiteral("5"));
    click(radio(QStringLiteral("Option6(1)")));
    calculate();
    ASSERT_EQ(votesOf(w.session().voteTallies().at(1).eTrr), (std::map<int, int>{{5, 1}}));
    // The first run's window is closed and the events are run so that it is gone. A ranking found
    // after this could only come from a refused run.
    rankingByPosition()->close();
    QApplication::processEvents();

    // A new formula makes a run visible: had either refused press counted votes, 6 would have one
    // as well.
    addFormula(QStringLiteral("Gongshi1D"), QStringLiteral("6"));
    auto* text3 = control<QLineEdit>(QStringLiteral("Text3"));
    click(radio(QStringLiteral("Option5(1)")));
    // The first is a well-formed issue that is not stored, the second is no issue at all. Both
    // take the same way out, and the message quotes what was typed.
    for (const char* typed : {"2016009", "2016-01"}) {
        text3->setText(QString::fromLatin1(typed));
        calculate();
        ASSERT_FALSE(dialogs().prompts().empty());
        EXPECT_TRUE(dialogs().prompts().back().text.contains(QString::fromLatin1(typed)));
        EXPECT_EQ(votesOf(w.session().voteTallies().at(1).eTrr), (std::map<int, int>{{5, 1}}));
        EXPECT_EQ(rankingByPosition(), nullptr) << "no ranking window opens";
    }
    EXPECT_EQ(dialogs().prompts().size(), 2u);

    // A stored issue lets the run through, and now both formulas vote.
    text3->setText(QStringLiteral("2016003"));
    calculate();
    EXPECT_EQ(votesOf(w.session().voteTallies().at(1).eTrr), (std::map<int, int>{{5, 1}, {6, 1}}));
}

TEST_F(CalculateTest, SettingsWindowClosedOrConfirmed) {
    useGame(tarvikProfile());
    seedDraws(QStringLiteral("2016001"), 3);
    frmMain& w = openWindow();
    // The table of the second play at position 2, which the options below pick.
    addFormula(QStringLiteral("Gongshi2G"), QStringLiteral("4"));
    choose(false, false, false);

    // The close box before any OK: nothing voted, no ranking window.
    onNextModal([](QWidget* m) { m->close(); });
    calculate();
    EXPECT_FALSE(w.session().bestSettings().confirmed());
    EXPECT_EQ(ranking(), nullptr);
    EXPECT_EQ(votesOf(w.session().voteTallies().at(0).eTrr), (std::map<int, int>{}));

    // A limit typed by the test, so that finding 9 in the session proves the field was read.
    confirmSettings(QStringLiteral("9"));
    calculate();
    EXPECT_EQ(w.session().bestSettings().keepLimit, 9);
    ASSERT_NE(ranking(), nullptr);
    EXPECT_FALSE(ranking()->detailButton()->isVisible());
    EXPECT_EQ(votesOf(w.session().voteTallies().at(0).eTrr), (std::map<int, int>{{4, 1}}));
    ASSERT_NE(window().findChild<frmGsCsArr*>(), nullptr) << "OK keeps the window loaded";
    // OK hides the settings window but keeps it, whereas the close box removes it.
    EXPECT_FALSE(window().findChild<frmGsCsArr*>()->isVisible());

    // After an OK the close box runs again with the earlier settings.
    ranking()->close();
    QApplication::processEvents();
    onNextModal([](QWidget* m) { m->close(); });
    calculate();
    EXPECT_EQ(window().findChild<frmGsCsArr*>(), nullptr) << "the close box unloads it";
    ASSERT_NE(ranking(), nullptr);
    // Still one vote: the repeated run replaces the earlier tally and does not add to it.
    EXPECT_EQ(votesOf(w.session().voteTallies().at(0).eTrr), (std::map<int, int>{{4, 1}}));
}

TEST_F(CalculateTest, ByPositionUpToTheChosenPosition) {
    useGame(tarvikProfile());
    seedDraws(QStringLiteral("2016001"), 3);
    frmMain& w = openWindow();
    // Each position's formula names its own position number, so a vote in the wrong row would show
    // at once. The fourth lies beyond the chosen position 3 and must not take part.
    for (int k = 1; k <= 4; ++k)
        addFormula(game().kindTable(k, true), QString::number(k));
    click(radio(QStringLiteral("optXing(3)")));
    click(radio(QStringLiteral("Option6(1)")));
    calculate();
    frmErrarrLei* r = rankingByPosition();
    ASSERT_NE(r, nullptr);
    auto* tabs = r->findChild<QTabBar*>(QStringLiteral("TabStrip1"));
    ASSERT_EQ(tabs->count(), 3);
    // This game counts positions from the last digit: position 1 is the 7th place and position 3
    // the 5th.
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("第7位"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("第5位"));
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(votesOf(w.session().voteTallies().at(k).eTrr), (std::map<int, int>{{k, 1}}));
    // Neither the position past the chosen one nor the row of the second play gets a vote.
    EXPECT_EQ(votesOf(w.session().voteTallies().at(4).eTrr), (std::map<int, int>{}));
    EXPECT_EQ(votesOf(w.session().voteTallies().at(0).eTrr), (std::map<int, int>{}));
    EXPECT_EQ(w.session().kind().table, QStringLiteral("Gongshi3D"));
    // The counted formulas belong to the last pass, the one over the chosen kind's table.
    EXPECT_EQ(w.session().countedFormulas().table, QStringLiteral("Gongshi3D"));
}

// A table that cannot be read stops the run with a message naming it, and
// no ranking window shows the passes before it as though they were all.
TEST_F(CalculateTest, UnreadableTableIsNamedAndNothingIsRanked) {
    useGame(tarvikProfile());
    seedDraws(QStringLiteral("2016001"), 3);
    frmMain& w = openWindow();
    for (int k = 1; k <= 3; ++k)
        addFormula(game().kindTable(k, true), QString::number(k));
    // The table in the middle is dropped while the window is open: the pass over position 1 can
    // succeed, and the run breaks at position 2.
    ASSERT_TRUE(w.session().formulaDb().db().exec(QStringLiteral("DROP TABLE Gongshi2D")));
    click(radio(QStringLiteral("optXing(3)")));
    click(radio(QStringLiteral("Option6(1)")));
    const size_t asked = dialogs().prompts().size();
    calculate();
    ASSERT_EQ(dialogs().prompts().size(), asked + 1);
    const dlg::Prompt& message = dialogs().prompts().back();
    EXPECT_EQ(message.title, QStringLiteral("计算公式"));
    // The message uses the kind's caption. Position 2 is the 6th place, hence 第六位直选 for Gongshi2D.
    EXPECT_TRUE(message.text.contains(QStringLiteral("无法读取公式表 第六位直选 的公式")))
        << message.text.toStdString();
    EXPECT_FALSE(message.text.contains(QStringLiteral("(Gongshi2D)")))
        << "a table's name is not the player's";
    EXPECT_EQ(rankingByPosition(), nullptr);
    // Position 1 was readable, yet its vote is not kept from a run that broke off.
    EXPECT_EQ(votesOf(w.session().voteTallies().at(1).eTrr), (std::map<int, int>{}));
}

// ---------------------------------------------------------------- zone games

class frmMain_zone_calculate : public CalculateTest {
protected:
    // The keep limit the settings window starts with, then OK.
    void confirmSettingsReading(QString& shown) {
        // The text is captured by reference, so the caller's string has to live until the
        // calculation has returned.
        onNextModal([&shown](QWidget* w) {
            auto* limit = w->findChild<QLineEdit*>(QStringLiteral("Text1"));
            // Read before OK and left as it is, so the run uses the very limit reported.
            shown = limit->text();
            w->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        });
    }
};

TEST_F(frmMain_zone_calculate, ChosenAndBestVotesOfTheBackZone) {
    useGame(varnelProfile());
    seedDraws(QStringLiteral("2016001"), 3);
    frmMain& w = openWindow();
    // The back zone has 12 numbers, and larger values wrap round: 13 - 12 = 1 and 25 - 24 = 1,
    // while 3 stays. Number 1 therefore gets two votes.
    for (const char* f : {"13", "25", "3"})
        addFormula(QStringLiteral("Gongshi2"), QString::fromLatin1(f));
    click(radio(QStringLiteral("optXing(2)")));
    click(radio(QStringLiteral("Option6(1)")));
    calculate();
    EXPECT_EQ(voteProcedureName(game(), w.session().lastVoteRun().procedure),
              QStringLiteral("EvalChosenNext"));
    EXPECT_EQ(votesOf(w.session().voteTallies().at(2).err), (std::map<int, int>{{1, 2}, {3, 1}}));
    frmErrarrLei* r = rankingByPosition();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->detailButton()->isVisible());
    // A heading and one row for each of the 12 numbers.
    EXPECT_EQ(r->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1"))->rows(), 13);
    // The detailed list: the counted formulas without a rate column.
    QStringList listed;
    onNextModal([&listed](QWidget* m) {
        FlexGrid* g = m->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1"));
        // The column count goes in first, so one comparison covers both the missing rate column
        // and the rows.
        listed << QString::number(g->cols());
        // Each entry pairs the formula with the number it votes for, as in 25=1.
        for (int row = 1; row < g->rows(); ++row)
            listed << g->textMatrix(row, 1) + QLatin1Char('=') + g->textMatrix(row, 4);
        m->close();
    });
    click(r->detailButton());
    EXPECT_EQ(listed, (QStringList{"5", "13=1", "25=1", "3=3"}));

    // Best: the back zone's kill limit with the first keep limit 6 is 6, so all three vote.
    QString shown;
    click(radio(QStringLiteral("Option6(0)")));
    confirmSettingsReading(shown);
    calculate();
    EXPECT_EQ(shown, QStringLiteral("6"));
    EXPECT_EQ(voteProcedureName(game(), w.session().lastVoteRun().procedure), QStringLiteral("EvalBestNext"));
    EXPECT_EQ(w.session().bestSettings().keepLimit, 6);
    // The same counts as the chosen run, not doubled.
    EXPECT_EQ(votesOf(w.session().voteTallies().at(2).err), (std::map<int, int>{{1, 2}, {3, 1}}));
    // The ranking window of the chosen run is still open and is used again, so its button has to
    // be hidden now.
    EXPECT_FALSE(r->detailButton()->isVisible());
    EXPECT_EQ(control<FlexGrid>(QStringLiteral("MSFlexGrid2"))->textMatrix(1, 4), QStringLiteral("1"));
    EXPECT_TRUE(dialogs().prompts().empty());
}

TEST_F(frmMain_zone_calculate, SettingsNeverConfirmedOpenNoWindow) {
    useGame(oskelnProfile());
    seedDraws(QStringLiteral("2016001"), 3);
    frmMain& w = openWindow();
    addFormula(QStringLiteral("Gongshi1"), QStringLiteral("4"));
    click(radio(QStringLiteral("Option6(0)")));
    QString shown;
    // The limit is read and the window closed without OK. As no settings were ever confirmed, the
    // run must stop there.
    onNextModal([&shown](QWidget* m) {
        shown = m->findChild<QLineEdit*>(QStringLiteral("Text1"))->text();
        m->close();
    });
    calculate();
    EXPECT_EQ(shown, QStringLiteral("8"));
    EXPECT_EQ(rankingByPosition(), nullptr);
    EXPECT_EQ(votesOf(w.session().voteTallies().at(1).eTrr), (std::map<int, int>{}));
}

// Per ball program: the formula grid's sort by a statistic column.
using frmMain_zone_results = PerProgram<CalculateTest>;

TEST_P(frmMain_zone_results, GridSortColoursTheCalculatedValues) {
    static const std::map<std::string, int> kinds{
        {"varnel", 1}, {"hurvat", 2}, {"oskeln", 2}, {"redmira", 3}, {"glimon", 5}};
    // The lookup throws for a program without an entry, so a name added to the list of values
    // below needs a kind here too.
    const int kind = kinds.at(GetParam());
    seedDraws(QStringLiteral("2016001"), 3);
    // The formulas are seeded before the window opens, into the table of the play the game starts
    // with.
    const QString table = game().kindTable(kind, game().startPlay == 0);
    for (const char* f : {"1", "2", "3"})
        seedFormula(table, true, QString::fromLatin1(f));
    frmMain& w = openWindow();
    click(radio(QStringLiteral("optXing(%1)").arg(kind)));
    FormulaState& state = w.session().formulaState();
    // The rates are put straight into the formula state, without a verification, so the expected
    // order does not depend on the draws.
    for (const auto& [idx, rate] : std::vector<std::pair<int, float>>{{1, 70}, {2, 20}, {3, 50}}) {
        FormulaStats s;
        s.rate = rate;
        state.setStats(table, true, idx, s);
    }
    FlexGrid* grid = control<FlexGrid>(QStringLiteral("MSFlexGrid2"));
    // Column 5 holds the rate; the click sorts the rows by it.
    clickCell(grid, 1, 5, Qt::LeftButton, true);
    QStringList order;
    for (int r = 1; r < grid->rows(); ++r) {
        order << grid->textMatrix(r, formulagrid::kIdxCol);
        // The calculated values must be blue in every row after the rows have changed places, not
        // just in the one clicked.
        EXPECT_EQ(grid->cellForeColor(r, 4), 0xFF0000) << "row " << r;
    }
    // Rising rates: 20 for formula 2, 50 for formula 3 and 70 for formula 1.
    EXPECT_EQ(order, (QStringList{"2", "3", "1"}));
}
INSTANTIATE_TEST_SUITE_P(Zone, frmMain_zone_results,
                         ::testing::Values("varnel", "hurvat", "oskeln", "redmira", "glimon"),
                         programTestName);

// ---------------------------------------------------------------- best walks by stored statistics

// A click on 生 lists and verifies the kind's keep formulas: the grid shows
// their statistics, which the table then holds, and the best walk takes the
// formula that always hit before the one listed first.
TEST_F(frmMain_zone_calculate, KeepClickShowsItsStatisticsAndTheWalkFollowsThem) {
    useGame(varnelProfile());
    // Five equal draws from 1 to 7 make the outcome certain: a keep formula naming 1 hits each
    // time, one naming 30 never does.
    for (int d = 1; d <= 5; ++d)
        seedDraw(QStringLiteral("201600%1").arg(d), {1, 2, 3, 4, 5, 6, 7}, QDate(2016, 1, d));
    frmMain& w = openWindow();
    addFormula(QStringLiteral("Gongshi1"), QStringLiteral("30"), false); // never drawn
    addFormula(QStringLiteral("Gongshi1"), QStringLiteral("1"), false);  // always drawn
    // Taken before the click, so the check below proves that one click verifies exactly once.
    const int runs = w.session().verificationCount();
    click(radio(QStringLiteral("Option2(1)")));
    EXPECT_FALSE(w.session().killMode());
    EXPECT_EQ(w.session().verificationCount(), runs + 1);
    FlexGrid* grid = control<FlexGrid>(QStringLiteral("MSFlexGrid2"));
    ASSERT_EQ(grid->rows(), 3);
    for (int row = 1; row <= 2; ++row)
        for (int col = 5; col <= 9; ++col)
            EXPECT_FALSE(grid->textMatrix(row, col).isEmpty()) << row << "," << col;
    // Read through a new store on the same database, so these are the statistics in the table and
    // not those held for the grid.
    const std::vector<FormulaRecord> stored =
        FormulaStore(w.session().formulaDb().db(), game()).modeFormulas(QStringLiteral("Gongshi1"), false).value();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].sglGsRate, 0.0f);
    EXPECT_GT(stored[1].sglGsRate, 50.0f);

    click(radio(QStringLiteral("Option6(0)")));
    click(radio(QStringLiteral("Option5(0)")));
    // With one number to keep, the walk ends at its first vote and shows which formula came first.
    confirmSettings(QStringLiteral("1"));
    calculate();
    // Formula 2 was added last, but its stored rate puts it ahead of formula 1, which never hit.
    EXPECT_EQ(w.session().lastVoteRun().passes.at(0).walk, std::vector<int>{2});
    // A keep formula's vote is read from trr, where the kill tests read err.
    EXPECT_EQ(votesOf(w.session().voteTallies().at(1).trr), (std::map<int, int>{{1, 1}}));
}

// Glimon's direct walk passes every position up to the chosen one, each
// table in the order of the statistics it stores, verified now or not.
TEST_F(CalculateTest, GlimonDirectWalkFollowsEachTablesStoredStatistics) {
    useGame(glimonProfile());
    seedBallDraws(QStringLiteral("2016001"), 5);
    frmMain& w = openWindow();
    db::Database& db = w.session().formulaDb().db();
    // The formula with the poorer rate is added first, so the order of the table and the order of
    // the rates disagree.
    const int low = appendFormula(db, game(), QStringLiteral("Gongshi1D"), true, QStringLiteral("3"));
    const int high = appendFormula(db, game(), QStringLiteral("Gongshi1D"), true, QStringLiteral("9"));
    // The rates are written directly to the table. The walk must take them from there, as no
    // verification in this test produced them.
    storeStatistics(db, QStringLiteral("Gongshi1D"), low, 10);
    storeStatistics(db, QStringLiteral("Gongshi1D"), high, 99);
    addFormula(QStringLiteral("Gongshi2D"), QStringLiteral("4"));
    click(radio(QStringLiteral("optXing(2)")));
    click(radio(QStringLiteral("opTDG(0)")));
    ASSERT_EQ(w.session().kind().table, QStringLiteral("Gongshi2D"));
    click(radio(QStringLiteral("Option6(0)")));
    click(radio(QStringLiteral("Option5(0)")));
    // Of 15 numbers 14 are kept, which leaves 15 - 14 = 1 to kill.
    confirmSettings(QStringLiteral("14")); // one number killed ends a pass
    calculate();
    const VoteRun& run = w.session().lastVoteRun();
    // One pass for position 1 and one for the chosen position 2.
    ASSERT_EQ(run.passes.size(), 2u);
    // The formula with rate 99 goes first and its single vote fills the limit, so the one with
    // rate 10 is never reached and 3 gets no vote.
    EXPECT_EQ(run.passes[0].walk, std::vector<int>{high});
    EXPECT_EQ(votesOf(w.session().voteTallies().at(1).err), (std::map<int, int>{{9, 1}}));
}

} // namespace
