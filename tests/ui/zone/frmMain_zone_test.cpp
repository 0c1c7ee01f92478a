// The zone programs' main window: the start from the settings (or without
// any), the kind choice by zone, and the stored look-back that a zone game
// with the issue-range item reads differently from one without.
#include "support/ui_mainWindowFixture.h"

#include "app/sharedState.h"
#include "games/registry.h"
#include "platform/settings.h"
#include "platform/widgets/flexGrid.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Starts the main window of a zone program over chosen draws and settings, then checks what the
// start put into the session, the menus and the controls. The game is selected first, because the
// seeding, the settings store and the window all depend on it; draws and stored settings must be
// in place before openWindow() reads them. Later clicks on the zone radios change the session's
// kind, which the tests read back through session(). Opening the window again stands for another
// program start.
class zone_startup : public MainWindowFixture {
protected:
    QRadioButton* radio(const QString& name) { return control<QRadioButton>(name); }
    // A null action counts as not ticked, so a false result alone does not show that the item
    // exists; StoredLookBackItems looks that up separately with findChild.
    bool ticked(const char* name) {
        QAction* a = control<QAction>(QString::fromLatin1(name));
        return a && a->isChecked();
    }
    // Reads through a new store on each call, so the value is what the window has stored and not a
    // copy it holds. A missing key gives empty text.
    QString startCount() const {
        return SettingsStore(game().settingsApp)
            .text(QStringLiteral("Option"), QStringLiteral("Usetimes"), {});
    }
};

TEST_F(zone_startup, VarnelWithoutSettings) {
    useGame(varnelProfile());
    seedDraws(QStringLiteral("2016001"), 40);
    frmMain& w = openWindow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("大乐透Quantilo"));
    EXPECT_TRUE(radio(QStringLiteral("Option6(1)"))->isChecked());
    EXPECT_TRUE(ticked("mnuYsXs(0)"));
    EXPECT_TRUE(ticked("mnuBuhan"));
    EXPECT_TRUE(ticked("mnuZqlJq"));
    EXPECT_TRUE(ticked("mnuQs(3)"));
    EXPECT_FALSE(ticked("mnuQs(10)"));
    const EvalSettings& s = w.session().settings();
    EXPECT_EQ(s.resultColumn(), QStringLiteral("PreCanshu"));
    // Item 3, ticked above, stands for 300 periods. The issue range is filled from the seeded
    // draws, 2016001 to 2016040, although it is not in use.
    EXPECT_EQ(s.lookbackPeriods, 300);
    EXPECT_FALSE(s.useIssueRange);
    EXPECT_EQ(s.issueRange.first, 2016001);
    EXPECT_EQ(s.issueRange.last, 2016040);
    // With nothing stored the first start already writes 2, as if the missing count were 1; the
    // second start below then makes it 3.
    EXPECT_EQ(startCount(), QStringLiteral("2"));
    EXPECT_EQ(w.session().kind().table, QStringLiteral("Gongshi1"));
    EXPECT_EQ(w.session().kind().caption, QStringLiteral("前区"));
    EXPECT_EQ(w.findChild<QRadioButton*>(QStringLiteral("opTDG(0)")), nullptr);
    // The frame has no name to search by, so it is reached as the parent of a radio button inside
    // it.
    const auto* frame = qobject_cast<QGroupBox*>(radio(QStringLiteral("optXing(1)"))->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), QStringLiteral("种类选择"));
    // Forty draws and the header row.
    EXPECT_EQ(historyGrid()->rows(), 41);
    EXPECT_TRUE(dialogs().prompts().empty());
    w.close();
    openWindow();
    EXPECT_EQ(startCount(), QStringLiteral("3"));
}

// Each program on its first zone, its date box in its form or none.
TEST_F(zone_startup, EveryZoneProgramOnItsFirstZone) {
    const struct {
        const GameProfile* p;
        const char* caption;
        // Null marks a program that has no date box at all, and the test then requires Text4 to be
        // absent.
        const char* dateForm;
        bool online;
    } programs[] = {{&varnelProfile(), "前区", "yyyy-MM-dd", true},
                    {&hurvatProfile(), "红球", nullptr, true},
                    {&oskelnProfile(), "平码", "MM-dd", true},
                    {&redmiraProfile(), "平码", "MM-dd", true}};
    for (const auto& g : programs) {
        SCOPED_TRACE(g.p->id.toStdString());
        useGame(*g.p);
        frmMain& w = openWindow();
        EXPECT_EQ(w.windowTitle(), g.p->windowCaption());
        EXPECT_EQ(w.session().kind().caption, QString::fromUtf8(g.caption));
        EXPECT_TRUE(radio(QStringLiteral("optXing(1)"))->isChecked());
        // The captions count from 0 and the radio names from 1, so optXing(3) takes caption 2.
        EXPECT_EQ(radio(QStringLiteral("optXing(3)"))->text(), g.p->optionCaptions[2]);
        const auto* date = w.findChild<QLineEdit*>(QStringLiteral("Text4"));
        if (g.dateForm) {
            ASSERT_NE(date, nullptr);
            EXPECT_EQ(date->text(), QDate::currentDate().toString(QString::fromLatin1(g.dateForm)));
        } else {
            EXPECT_EQ(date, nullptr);
        }
        // No draws are seeded here, so the range has no first issue and reads 0, and the history
        // grid is left with its header row.
        EXPECT_EQ(w.session().settings().issueRange.first, 0);
        EXPECT_EQ(historyGrid()->rows(), 1);
        EXPECT_EQ(control<QWidget>(QStringLiteral("Command21"))->isEnabled(), g.online) << "online source";
    }
}

TEST_F(zone_startup, ZoneChoiceAndEveryStartOnZoneOne) {
    useGame(varnelProfile());
    seedDraws(QStringLiteral("2016001"), 40);
    frmMain& w = openWindow();
    // The count is compared with its value after the start, so that the start's own verifications
    // do not matter; a zone click must add exactly one.
    const int before = w.session().verificationCount();
    radio(QStringLiteral("optXing(2)"))->click();
    EXPECT_EQ(w.session().kind().table, QStringLiteral("Gongshi2"));
    EXPECT_EQ(w.session().kind().caption, QStringLiteral("后区"));
    EXPECT_EQ(w.session().kind().position, 2);
    EXPECT_EQ(w.session().verificationCount(), before + 1);
    radio(QStringLiteral("optXing(3)"))->click();
    EXPECT_EQ(w.session().kind().table, QStringLiteral("Gongshi3"));
    EXPECT_EQ(w.session().kind().caption, QStringLiteral("前后区"));
    // Zone 3 is still chosen when the window is opened again, so landing on Gongshi1 shows that
    // the choice is not carried over to the next start.
    frmMain& again = openWindow();
    EXPECT_EQ(again.session().kind().table, QStringLiteral("Gongshi1"));
    EXPECT_TRUE(radio(QStringLiteral("optXing(1)"))->isChecked());
}

// The windows a zone program opens from its main window before its own forms
// land open without failing: the parameter window, the past-results list and
// a calculation over its formulas, in each zone.
TEST_F(zone_startup, WindowsOpenInEveryZone) {
    useGame(oskelnProfile());
    seedDraws(QStringLiteral("2016001"), 20);
    // This test gives only zone 3's table a formula. It uses L8A because this program has eight
    // positions, so the last one takes part in the calculation.
    seedFormula(QStringLiteral("Gongshi3"), true, QStringLiteral("L1A+L8A"));
    openWindow();
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        radio(QStringLiteral("optXing(%1)").arg(k))->click();
        click(control<QPushButton>(QStringLiteral("Command4")));
        click(control<QPushButton>(QStringLiteral("Command12")));
        click(control<QPushButton>(QStringLiteral("Command23")));
    }
    // Opening the windows must leave the chosen zone alone, so after the last round the kind is
    // still that of zone 3.
    EXPECT_EQ(window().session().kind().table, QStringLiteral("Gongshi3"));
}

// "JSQS" 10 is the issue-range item only where it exists; an unreadable
// index reads as the default item.
TEST_F(zone_startup, StoredLookBackItems) {
    const struct {
        const GameProfile* p;
        const char* jsqs;
        // Null leaves intJsqs unwritten. With item 10 the periods come from that key: 500 is
        // taken, while a missing value or 40000 gives 0. When the choice falls back to item 3, as
        // for 12, "abc" or Hurvat's 10, the periods are 300 and a stored 500 is ignored.
        const char* count;
        int choice;
        int periods;
    } cases[] = {
        {&varnelProfile(), "10", nullptr, 10, 0},   {&varnelProfile(), "10", "500", 10, 500},
        {&varnelProfile(), "10", "40000", 10, 0},   {&varnelProfile(), "12", nullptr, 3, 300},
        {&varnelProfile(), "abc", nullptr, 3, 300}, {&hurvatProfile(), "10", "500", 3, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p->id.toStdString() + " " + c.jsqs);
        useGame(*c.p);
        // Without this, a count written by an earlier case, such as the 500 of the second, would
        // still be there for a case that expects none.
        clearSettings();
        writeSetting(QStringLiteral("JSQS"), QString::fromLatin1(c.jsqs));
        if (c.count) writeSetting(QStringLiteral("intJsqs"), QString::fromLatin1(c.count));
        frmMain& w = openWindow();
        EXPECT_EQ(w.session().settings().lookbackChoice, c.choice);
        EXPECT_EQ(w.session().settings().lookbackPeriods, c.periods);
        // The temporary byte array lives until the end of the full expression, so the pointer
        // stays valid while ticked() uses it.
        EXPECT_TRUE(ticked(QStringLiteral("mnuQs(%1)").arg(c.choice).toLatin1().constData()));
        // Items count from 0, so item 10 exists only when the number of items is greater than its
        // index.
        EXPECT_EQ(w.findChild<QAction*>(QStringLiteral("mnuQs(10)")) != nullptr, c.p->lookbackItems > kIssueRangeChoice);
    }
}

} // namespace
