// The search window of the zone games: its zone rows, the manual search, the
// scheme run over the three zones and the threshold tuning.
#include "ui/search/frmGSGL.h"

#include "app/session.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "platform/settings.h"
#include "search/searchSession.h"
#include "support/ui_searchWindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <functional>

namespace {

// Drives the search window through its own controls and checks the outcome in the shared search
// session and in the formula tables. A typical test chooses a game, seeds draws, puts bounds into
// the settings or the boxes, clicks a button and pumps events until the timer of that run stops:
// Timer1 for the manual search, Timer2 for the scheme, Timer3 for the tuning. Finds gather in the
// session's list under their zone and mode, and reach the tables by the store button or by an end
// action of the scheme. Formulas can be stored ahead of a run only after a window is open, since
// the database belongs to its session.
const QStringList kOpen{"0", "100", "0", "32768", "0", "32768", "0", "32768", "0", "32768"};

class ZoneSearchFixture : public SearchWindowFixture {
protected:
    SearchSession& search() { return window().session().search(); }
    // Fills boxes 0 to 9 only; box 15, the target of the manual search, keeps its text. The list
    // needs at least ten entries.
    void typeBounds(const QStringList& texts) {
        for (int i = 0; i < 10; ++i)
            m_search->Text1[size_t(i)]->setText(texts[i]);
    }
    // Every zone's stored bounds in both modes accept every candidate.
    void storeOpenBounds() {
        SettingsStore s(game().settingsApp);
        for (int zone = 1; zone <= 3; ++zone)
            for (int b = 0; b < 10; ++b) {
                // The section is the zone number. Keys 0 to 9 hold one mode's bounds and 10 to 19
                // the other's, so bound 3 goes to keys 3 and 13.
                s.setText(QString::number(zone), QString::number(b), kOpen[b]);
                s.setText(QString::number(zone), QString::number(b + 10), kOpen[b]);
            }
    }
    // The appended number keeps the rows distinct: L1A+0, L1A+1 and so on. A failed assertion in
    // here ends this helper, not the test that called it.
    void storeFormulas(const QString& table, int count) {
        auto rows = std::vector<FormulaRecord>(size_t(count));
        for (int i = 0; i < count; ++i) {
            rows[size_t(i)].gongshi = QStringLiteral("L1A+%1").arg(i);
            rows[size_t(i)].gongshiCN = rows[size_t(i)].gongshi;
        }
        QString error;
        ASSERT_TRUE(FormulaStore(window().session().formulaDb().db(), game()).appendAll(table, rows).has_value())
            << error.toStdString();
    }
    // The runs advance by timers, so the wait has to process events; a plain sleep would leave
    // them standing. The condition is asked once more at the end, so a run that finishes right at
    // the limit still counts as done.
    static bool waitWhile(const std::function<bool()>& busy, int ms = 30000) {
        QElapsedTimer waited;
        waited.start();
        while (busy() && waited.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return !busy();
    }
    int count(const QString& table) {
        return FormulaStore(window().session().formulaDb().db(), game()).count(table);
    }
};

// Empty subclasses, so that searching and tuning run as two suites over one fixture.
class zone_search_runs : public ZoneSearchFixture {};
class zone_tuning : public ZoneSearchFixture {};

} // namespace

TEST_F(zone_search_runs, ZoneRowsOfEachGame) {
    // What one game's window shows on opening: the captions of zones 1 to 3, the ten bounds in the
    // boxes, and whether the add mode is the one chosen.
    struct Case {
        const char* program;
        QStringList captions;
        QStringList kill1;
        bool adding;
    };
    const Case cases[] = {
        {"varnel",
         {"前区", "后区", "前后区"},
         {"88", "100", "0", "2", "36", "32768", "0", "0", "12", "32768"},
         false},
        {"hurvat",
         {"红球", "蓝球", "红蓝"},
         {"86", "100", "0", "2", "24", "32768", "0", "0", "12", "32768"},
         false},
        {"oskeln",
         {"平码", "特码", "平特"},
         {"82", "100", "0", "3", "23", "32768", "0", "0", "8", "32768"},
         true},
        {"redmira",
         {"平码", "特码", "平特"},
         {"82", "100", "0", "3", "23", "32768", "0", "0", "8", "32768"},
         false},
    };
    for (const Case& c : cases) {
        useProgram(c.program);
        frmGSGL& w = openSearch();
        // Zones count from 1, hence four entries for three zones; the caption list counts from 0.
        ASSERT_EQ(w.optXing.size(), 4u) << c.program;
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(w.optXing[size_t(k)]->text(), c.captions[k - 1]);
        EXPECT_EQ(qobject_cast<QGroupBox*>(w.optXing[1]->parentWidget())->title(), "种类选择");
        // Asks whether the control would show along with its window, so a window not yet on screen
        // does not make the check pass by itself.
        EXPECT_FALSE(w.opTDG[0]->isVisibleTo(&w));
        EXPECT_EQ(w.Text5.size(), 4u);
        QStringList bounds;
        for (int i = 0; i < 10; ++i)
            bounds << w.Text1[size_t(i)]->text();
        EXPECT_EQ(bounds, c.kill1) << c.program;
        // Option4(1) is the add mode, and the second end action is ticked along with it.
        // keepMode() must say the opposite, or the quotas would be counted in another way than the
        // window shows.
        EXPECT_EQ(w.Option4[1]->isChecked(), c.adding) << c.program;
        EXPECT_EQ(w.chkAutApd[1]->isChecked(), c.adding);
        EXPECT_EQ(w.keepMode(), !c.adding) << "the meaning shown is the one used";
        EXPECT_EQ(search().loadQuotas(SettingsStore(game().settingsApp), true)[1], "200");
        // Drops this game's window before the next one is chosen, so the next pass does not go on
        // with its controls.
        m_search.reset();
        m_open = false;
    }
}

TEST_F(zone_search_runs, ManualSearchFollowsZoneAndModeAndStoresEach) {
    useProgram("varnel");
    seedBallDraws("2016001", 40);
    frmGSGL& w = openSearch();
    typeBounds(kOpen);
    w.Check1->setChecked(true);
    // The number of finds at which the manual search stops.
    w.Text1[15]->setText("3");
    click(w.Command1);
    // Bounds typed after the start do not count.
    typeBounds({"101", "101", "0", "0", "0", "0", "0", "0", "0", "0"});
    ASSERT_TRUE(waitWhile([&] { return w.Timer1.isActive(); }));
    ASSERT_EQ(search().foundCount(), 3);
    EXPECT_TRUE(w.List1->item(0)->text().startsWith("[前区杀]"));
    // Not an exact count: a candidate can be tested without becoming a find.
    EXPECT_GE(search().testedCount(), 3);

    // A target at or below the finds: one candidate.
    click(w.Command1);
    ASSERT_TRUE(waitWhile([&] { return w.Timer1.isActive(); }));
    // The earlier run tested at least three, so 1 also shows that the counter starts over with
    // each manual run. The boxes hold 101 to 101 by now, so this candidate adds no find and the
    // list stays at three.
    EXPECT_EQ(search().testedCount(), 1);
    // An empty target acts like one already reached.
    w.Text1[15]->setText("");
    click(w.Command1);
    ASSERT_TRUE(waitWhile([&] { return w.Timer1.isActive(); }));
    EXPECT_EQ(search().testedCount(), 1);

    // 后区 and 生 chosen: the later finds carry zone 2 and the keep mode.
    choose("optXing(2)");
    choose("Option2(1)");
    typeBounds(kOpen);
    // The target counts the whole list: with three finds waiting, 6 asks for three more.
    w.Text1[15]->setText("6");
    click(w.Command1);
    ASSERT_TRUE(waitWhile([&] { return w.Timer1.isActive(); }));
    ASSERT_EQ(search().foundCount(), 6);
    const FoundFormula back = search().found().back();
    EXPECT_EQ(back.table(game()), "Gongshi2");
    EXPECT_FALSE(back.kill);
    EXPECT_TRUE(back.text.startsWith("[后区生]"));

    // Stores the waiting finds, each in its own zone's table, though the window has only zone 2
    // chosen.
    click(w.Command3);
    // The closing message names both tables written.
    const QString closing = dialogs().prompts().back().text;
    EXPECT_TRUE(closing.startsWith("公式追加完毕！")) << closing.toStdString();
    EXPECT_TRUE(closing.contains("\n前区：新增 3 条") && closing.contains("\n后区：新增 3 条"))
        << closing.toStdString();
    const FormulaStore tables(window().session().formulaDb().db(), game());
    // The flag picks the mode: true reads the kill formulas, false the keep formulas, matching the
    // two halves of the search.
    EXPECT_EQ(tables.modeFormulas("Gongshi1", true).value().size(), 3u);
    EXPECT_EQ(tables.modeFormulas("Gongshi2", false).value().size(), 3u);
    EXPECT_TRUE(radio("optXing(2)")->isChecked());
}

TEST_F(zone_search_runs, SchemeAddModeQuotasAndEndAction) {
    useProgram("varnel");
    seedBallDraws("2016001", 40);
    storeOpenBounds();
    frmGSGL& w = openSearch();
    // In the add mode a quota is the number of new finds, whatever the table already holds.
    choose("Option4(1)");
    w.chkAutApd[0]->setChecked(false);
    w.chkAutApd[1]->setChecked(false);
    w.Text5[1]->setText("100");
    w.Text5[2]->setText("");
    w.Text5[3]->setText("50");
    // Runs are measured as a difference here, so earlier tests of candidates do not matter.
    const qint64 testedBefore = search().testedCount();
    click(w.Command5);
    ASSERT_TRUE(waitWhile([&] { return w.Timer2.isActive(); }));
    // The open bounds accept each candidate, so tests and finds agree: 100 for zone 1, none for
    // the empty quota of zone 2, 50 for zone 3.
    EXPECT_EQ(search().testedCount() - testedBefore, 150) << "zone 2 skipped without a candidate";
    ASSERT_EQ(search().foundCount(), 150);
    // Finds lie in zone order: 0 to 99 are zone 1's and 100 to 149 zone 3's.
    EXPECT_EQ(search().found()[99].table(game()), "Gongshi1");
    EXPECT_EQ(search().found()[100].table(game()), "Gongshi3");
    EXPECT_TRUE(search().found()[100].text.startsWith("[前后区杀]"));
    // The skipped zone is marked like the two that ran.
    for (int zone = 1; zone <= 3; ++zone)
        EXPECT_TRUE(w.Label4[size_t(zone)]->styleSheet().contains("#0000ff")) << zone;
    // Neither end action: the finds wait in the list.
    EXPECT_EQ(w.List1->count(), 150);
    EXPECT_EQ(count("Gongshi1"), 0);
    EXPECT_TRUE(radio("optXing(1)")->isChecked()) << "the add mode leaves the zone options";

    // A quota of 0 still tests one candidate; the end action runs once. The
    // new plan drops the finds waiting, once agreed.
    w.Text5[1]->setText("0");
    w.Text5[3]->setText("");
    w.chkAutApd[0]->setChecked(true);
    const size_t prompts = dialogs().prompts().size();
    const qint64 tested = search().testedCount();
    // Set before the click, because the question comes up while the click is handled.
    dialogs().answer(dlg::Answer::Yes);
    click(w.Command5);
    ASSERT_GT(dialogs().prompts().size(), prompts);
    EXPECT_TRUE(dialogs().prompts()[prompts].text.contains("找到的 150 条公式还没有存入数据库"));
    ASSERT_TRUE(waitWhile([&] { return w.Timer2.isActive(); }));
    EXPECT_EQ(search().testedCount() - tested, 1);
    // One prompt asks about the 150 waiting finds and one closes the storing; a second end action
    // would add a third.
    EXPECT_EQ(dialogs().prompts().size(), prompts + 2);
    // Only the new find is stored, so the 150 dropped ones did not reach the table.
    EXPECT_EQ(count("Gongshi1"), 1);
}

TEST_F(zone_search_runs, SchemeKeepModeCountsTheStoredFormulas) {
    useProgram("varnel");
    seedBallDraws("2016001", 40);
    storeOpenBounds();
    // The formulas below go through the session of the open window.
    openWindow();
    storeFormulas("Gongshi1", 320);
    storeFormulas("Gongshi2", 250);
    frmGSGL& w = openSearch();
    w.chkAutApd[0]->setChecked(false);
    // In the keep mode a quota is the total a table should reach. Zone 1 holds 320 of 300 and
    // needs none, zone 2 lacks 300 - 250 = 50, and the "x" of zone 3 is no number and asks for
    // none.
    w.Text5[1]->setText("300");
    w.Text5[2]->setText("300");
    w.Text5[3]->setText("x");
    const qint64 tested = search().testedCount();
    click(w.Command5);
    ASSERT_TRUE(waitWhile([&] { return w.Timer2.isActive(); }));
    // The scheme writes the zone's shortfall into the manual target box.
    EXPECT_EQ(w.Text1[15]->text(), "50");
    EXPECT_EQ(search().foundCount(), 50);
    EXPECT_EQ(search().testedCount() - tested, 50);
    EXPECT_EQ(search().found().front().table(game()), "Gongshi2");
}

TEST_F(zone_search_runs, OskelnTotalAddsTheStoredFormulasEitherWay) {
    useProgram("oskeln");
    openWindow();
    storeFormulas("Gongshi1", 4);
    frmGSGL& w = openSearch();
    w.Text5[1]->setText("10");
    w.Text5[2]->setText("0");
    w.Text5[3]->setText("0");
    click(w.Option4[0]);
    EXPECT_TRUE(w.chkAutApd[1]->isChecked()) << "its quota meaning leaves the end action";
    EXPECT_EQ(w.Label6->text(), "10"); // 10 - 4 kept, plus 4 stored
    click(w.Option4[1]);
    // The add mode takes the quota whole: 10 new plus 4 stored.
    EXPECT_EQ(w.Label6->text(), "14");
}

TEST_F(zone_tuning, RunningValuesAndTheBoxes) {
    TunedValues t;
    std::vector<float> rates, misses;
    const std::pair<float, int> samples[] = {{80, 5}, {90, 3}, {84, 4}, {95, 2}};
    for (const auto& [rate, miss] : samples) {
        CandidateMeasures m;
        m.rate = rate;
        m.maxMissRun = miss;
        // The flag is true for the first sample only, which is taken as it is instead of being
        // averaged with the start values.
        t.take(m, rates.empty());
        rates.push_back(t.rate);
        misses.push_back(t.maxMiss);
    }
    // A better rate moves the value halfway: 80, then (80+90)/2 = 85, then 84 is lower and changes
    // nothing, then (85+95)/2 = 90. The miss run does the same downwards: 5, (5+3)/2 = 4, 4,
    // (4+2)/2 = 3.
    EXPECT_EQ(rates, (std::vector<float>{80, 85, 85, 90}));
    EXPECT_EQ(misses, (std::vector<float>{5, 4, 4, 3}));
    // The box shows a whole number of at least 1: 2.25 gives 2, and 0 is raised to 1. The halves
    // used here come out the same whether rounded up or to the even number.
    for (const auto& [lastHit, text] : std::vector<std::pair<float, QString>>{
             {0, "1"}, {0.5f, "1"}, {0.75f, "1"}, {1.5f, "2"}, {2.25f, "2"}}) {
        t.lastHit = lastHit;
        EXPECT_EQ(*t.boxes()[8], text) << lastHit;
    }
    t.maxMiss = 3.5f;
    EXPECT_EQ(*t.boxes()[3], "4");
}

TEST_F(zone_tuning, TimerRunAndAllZones) {
    useProgram("oskeln");
    seedBallDraws("2016001", 40);
    frmGSGL& w = openSearch();
    choose("optXing(2)");
    // Read after the zone is chosen, since the boxes follow the zone.
    QStringList before;
    for (int i = 0; i < 10; ++i)
        before << w.Text1[size_t(i)]->text();
    click(w.Command11);
    ASSERT_TRUE(waitWhile([&] { return w.Timer3.isActive(); }));
    EXPECT_EQ(w.Text3->text(), "20");
    // The tuning leaves these five bounds alone.
    for (int b : {1, 2, 5, 6, 9})
        EXPECT_EQ(w.Text1[size_t(b)]->text(), before[b]) << b;
    SettingsStore store(game().settingsApp);
    EXPECT_EQ(store.fileName(), SettingsStore("VA31D7OV").fileName());
    // "-" is the fallback for a missing key, so getting it back means nothing was written.
    EXPECT_EQ(store.text("2", "0", "-"), "-") << "proposed, not stored";

    // Refusing the run over all zones must leave both the settings and the result of the single
    // run untouched.
    dialogs().answer(dlg::Answer::Cancel);
    click(w.Command12);
    EXPECT_EQ(store.text("1", "0", "-"), "-");
    EXPECT_EQ(w.Text3->text(), "20");

    dialogs().answer(dlg::Answer::OK);
    // There is no wait here: the three zones are done when the click returns.
    click(w.Command12);
    for (const char* section : {"1", "2", "3"})
        EXPECT_NE(store.text(section, "0", "-"), "-") << section;
    // The run ends on the last zone, with its stored values in the boxes.
    EXPECT_TRUE(radio("optXing(3)")->isChecked());
    EXPECT_EQ(w.Text1[0]->text(), store.text("3", "0", "-"));
}
