// Varnel's issue-range dialog: opened by look-back item 10, its three
// choices, the boxes that take digits only, the refused OKs that store
// nothing, and the main window's close ending the program.
#include "support/ui_mainWindowFixture.h"

#include "games/registry.h"
#include "platform/settings.h"
#include "ui/zone/frmXhfw.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// Opens the issue-range dialog through the look-back menu, works its boxes and buttons directly,
// and compares the live settings with the stored ones. Choosing item 10 creates the dialog or
// shows it again. OK only hides it, while closing it destroys it, so dialog() can be null, hidden
// or visible. box() and ok() use it unchecked, so item 10 has to be chosen first. The option
// buttons number the choices: 0 every draw, 1 an interval, 2 a count of periods.
class issue_range : public MainWindowFixture {
protected:
    // The draws go in before the window opens, because their first and last issues, 2016001 and
    // 2016040, become the interval the dialog offers.
    void SetUp() override {
        useGame(varnelProfile());
        seedDraws(QStringLiteral("2016001"), 40);
        openWindow();
    }
    void choose(int item) { control<QAction>(QStringLiteral("mnuQs(%1)").arg(item))->trigger(); }
    frmXhfw* dialog() { return window().findChild<frmXhfw*>(QStringLiteral("frmXhfw")); }
    QLineEdit* box(int i) { return dialog()->Text1[i]; }
    void ok() { dialog()->Command1->click(); }
    const EvalSettings& settings() { return window().session().settings(); }
    // Returns the raw bytes, so that a comparison notices a change to any key. A file that cannot
    // be opened reads as empty.
    QByteArray settingsFile() const {
        QFile f(SettingsStore(game().settingsApp).fileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(issue_range, ItemTenVerifiesAtOnceAndTheDialogSetsTheCount) {
    // Puts 300 periods in force first, so that the check after item 10 has a known old value to
    // find.
    choose(3);
    const int before = window().session().verificationCount();
    choose(10);
    EXPECT_EQ(window().session().verificationCount(), before + 1);
    EXPECT_EQ(settings().lookbackPeriods, 300) << "the old window until OK";
    EXPECT_EQ(readSetting(QStringLiteral("JSQS")), QStringLiteral("10"));
    // The items exclude each other: of the eleven, only item 10 may be ticked.
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(control<QAction>(QStringLiteral("mnuQs(%1)").arg(i))->isChecked(), i == 10) << i;
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_EQ(dialog()->windowTitle(), QStringLiteral("检索范围"));
    // The frame geometry includes the title bar and borders, so the whole dialog has to fit on the
    // screen.
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(dialog()->frameGeometry()));
    EXPECT_TRUE(dialog()->Option1[2]->isChecked());
    EXPECT_EQ(box(0)->text(), QStringLiteral("2016001"));
    EXPECT_EQ(box(1)->text(), QStringLiteral("2016040"));

    box(2)->setText(QStringLiteral("500"));
    // Counted again here because choosing item 10 already added one; OK itself must add none.
    const int beforeOk = window().session().verificationCount();
    ok();
    EXPECT_EQ(settings().lookbackPeriods, 500);
    EXPECT_EQ(readSetting(QStringLiteral("intJsqs")), QStringLiteral("500"));
    EXPECT_EQ(window().session().verificationCount(), beforeOk);
    ASSERT_NE(dialog(), nullptr) << "hidden, still loaded";
    EXPECT_FALSE(dialog()->isVisible());
    choose(10);
    EXPECT_TRUE(dialog()->isVisible());
    // The hidden dialog was shown again and not rebuilt, and its box still has the 500.
    EXPECT_EQ(box(2)->text(), QStringLiteral("500"));
}

TEST_F(issue_range, IntervalEveryDrawAndAPeriodEndingTheInterval) {
    choose(10);
    dialog()->Option1[1]->click();
    // The click alone stores the flag, before OK. The two bounds are written only by OK.
    EXPECT_EQ(readSetting(QStringLiteral("ZDqujian")), QStringLiteral("True"));
    box(0)->setText(QStringLiteral("2016010"));
    box(1)->setText(QStringLiteral("2016020"));
    ok();
    EXPECT_EQ(readSetting(QStringLiteral("lngJSFw0")), QStringLiteral("2016010"));
    EXPECT_EQ(readSetting(QStringLiteral("lngJSFw1")), QStringLiteral("2016020"));
    EXPECT_TRUE(settings().useIssueRange);
    EXPECT_EQ(settings().issueRange.first, 2016010);
    // The upper bound belongs to the interval.
    EXPECT_TRUE(settings().issueRange.contains(2016020));

    // A fresh load over the interval in force chooses it and stores it again.
    dialog()->close();
    // Setting the flag to False behind the program's back means that the True found later can only
    // come from the new dialog writing it.
    writeSetting(QStringLiteral("ZDqujian"), QStringLiteral("False"));
    // The closed dialog goes away only once pending events have run.
    QApplication::processEvents();
    EXPECT_EQ(dialog(), nullptr) << "the close box unloads it";
    choose(10);
    EXPECT_TRUE(dialog()->Option1[1]->isChecked());
    EXPECT_EQ(readSetting(QStringLiteral("ZDqujian")), QStringLiteral("True"));
    EXPECT_EQ(box(0)->text(), QStringLiteral("2016010"));

    dialog()->Option1[0]->click();
    // With every draw chosen the 700 in the count box is ignored: the periods become 0, and 0 is
    // what gets stored.
    box(2)->setText(QStringLiteral("700"));
    ok();
    EXPECT_FALSE(settings().useIssueRange);
    EXPECT_EQ(settings().lookbackPeriods, 0);
    EXPECT_EQ(readSetting(QStringLiteral("intJsqs")), QStringLiteral("0"));

    choose(10);
    dialog()->Option1[1]->click();
    // The click before this stored True without an OK. Choosing an ordinary item has to clear that
    // flag again and bring back its own 300 periods.
    choose(3);
    EXPECT_EQ(readSetting(QStringLiteral("ZDqujian")), QStringLiteral("False"));
    EXPECT_FALSE(settings().useIssueRange);
    EXPECT_EQ(settings().lookbackPeriods, 300);
}

TEST_F(issue_range, BadInputStoresNothing) {
    choose(10);
    // Taken after the dialog is open, because choosing item 10 itself writes to the settings.
    const QByteArray before = settingsFile();
    // A copy, since settings() returns a reference to the live object and would otherwise be
    // compared with itself.
    const EvalSettings kept = settings();
    box(2)->setFocus();
    box(2)->setText(QStringLiteral("12"));
    box(2)->setCursorPosition(2);
    for (QChar c : QStringLiteral("a-")) {
        // The key code is 0 and only the text carries the character, so the box has to judge the
        // typed text.
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box(2), &typed);
    }
    // Backspace is refused like the letter and the minus sign, so the text stays 12.
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(box(2), &backspace);
    EXPECT_EQ(box(2)->text(), QStringLiteral("12"));
    // The digit is accepted, which shows that the earlier keys were refused and not merely lost on
    // the way to the box.
    QKeyEvent seven(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    QApplication::sendEvent(box(2), &seven);
    EXPECT_EQ(box(2)->text(), QStringLiteral("127"));

    const struct {
        int option;
        const char* first;
        const char* last;
        const char* count;
        // The field the message must name. The other fields hold acceptable values, so just one
        // can be at fault: 2016000 is one below the first seeded issue, and 99999999999 does not
        // fit in 32 bits.
        const char* named;
    } cases[] = {
        {1, "", "2016020", "5", "起始期号"},        {1, "16001", "2016020", "5", "起始期号"},
        {1, "2016000", "2016020", "5", "起始期号"}, {1, "2016001", "99999999999", "5", "截止期号"},
        {2, "2016001", "2016020", "40000", "期数"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.last + " " + c.count);
        // setChecked() does not emit clicked, whereas a click on the interval option stores its
        // flag at once and would change the file compared below.
        dialog()->Option1[c.option]->setChecked(true);
        box(0)->setText(QString::fromLatin1(c.first));
        box(1)->setText(QString::fromLatin1(c.last));
        box(2)->setText(QString::fromLatin1(c.count));
        // Prompts pile up across the cases, so each refusal is measured as exactly one more.
        const size_t prompts = dialogs().prompts().size();
        ok();
        ASSERT_EQ(dialogs().prompts().size(), prompts + 1);
        EXPECT_EQ(dialogs().prompts().back().title, QStringLiteral("输入有误"));
        EXPECT_TRUE(dialogs().prompts().back().text.contains(QString::fromUtf8(c.named)));
        EXPECT_TRUE(dialog()->isVisible());
        EXPECT_EQ(settingsFile(), before);
        EXPECT_EQ(settings().lookbackPeriods, kept.lookbackPeriods);
        EXPECT_EQ(settings().issueRange.first, kept.issueRange.first);
    }
}

TEST_F(issue_range, ClosingTheMainWindowEndsTheProgram) {
    choose(10);
    // OK leaves the dialog loaded but hidden, which is the state that must not keep the program
    // running.
    ok();
    ASSERT_FALSE(dialog()->isVisible());
    // The close has to happen inside the event loop, so it is queued to run as soon as exec()
    // starts.
    QTimer::singleShot(0, &window(), [this] { window().close(); });
    QTimer stuck;
    stuck.setSingleShot(true);
    // If closing does not end the loop, this ends it after five seconds with code 1, so the test
    // fails instead of hanging.
    QObject::connect(&stuck, &QTimer::timeout, [] { QApplication::exit(1); });
    stuck.start(5000);
    // The flag belongs to the whole application, so it is saved here and put back for the tests
    // that follow.
    const bool quitOnClose = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(true);
    EXPECT_EQ(QApplication::exec(), 0);
    QApplication::setQuitOnLastWindowClosed(quitOnClose);
}

} // namespace
