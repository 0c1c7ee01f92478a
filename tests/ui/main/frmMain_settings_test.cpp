// The settings menu, the evaluation options and the documentation buttons of
// the main window: what each choice stores, which choices verify again, the
// ticks after a restore and after a restart.
#include "support/loopbackServer.h"
#include "support/ui_mainWindowFixture.h"

#include "games/registry.h"
#include "platform/settings.h"
#include "platform/widgets/showWorkbook.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <map>
#include <string>

namespace {

const QString kRangeMessage =
    QStringLiteral("为了保证时效性和提高计算效率，软件只能统计10天以内的数据，请输入2到10中的自然数。");

// ctest -R settings selects the suite by this name.
class frmMain_settings : public MainWindowFixture {
protected:
    // The opener is global and outlives the test. One test installs a lambda that refers to its
    // own local variables, so it has to be replaced before another test opens a document.
    ~frmMain_settings() override { sheet::setDocumentOpener({}); }

    QAction* item(const char* name) { return control<QAction>(QString::fromLatin1(name)); }
    // trigger() acts like a click by the user: a checkable item changes its tick before its
    // handler runs. The assertion leaves only this helper, so the calling test goes on after a
    // missing item.
    void choose(const char* name) {
        QAction* a = item(name);
        ASSERT_NE(a, nullptr);
        a->trigger();
    }

    // Tick of every checkable item of the settings menu, by name.
    std::map<std::string, bool> ticks() {
        std::map<std::string, bool> out;
        // The search covers the whole window and not one menu. Actions without a name are left out
        // because they would all share one empty key and overwrite each other.
        for (QAction* a : window().findChildren<QAction*>())
            if (a->isCheckable() && !a->objectName().isEmpty())
                out[a->objectName().toStdString()] = a->isChecked();
        return out;
    }

    // The lines of the settings file as written on disk.
    QStringList iniLines() {
        // The store is created only to learn the file's path. The text is read from disk, so a
        // value still held in memory does not count. EXPECT is used because ASSERT cannot leave a
        // function that returns a value; if the file cannot be opened, the list is empty.
        QFile f(SettingsStore(game().settingsApp).fileName());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
};

TEST_F(frmMain_settings, LookbackChoiceStoresAndVerifiesAgain) {
    useGame(tarvikProfile());
    seedDraws(QStringLiteral("2016001"), 5);
    frmMain& w = openWindow();
    ASSERT_TRUE(item("mnuQs(3)")->isChecked());
    // Taken after the window has opened, so a verification run at the start is not counted.
    const int before = w.session().verificationCount();

    choose("mnuQs(4)");
    EXPECT_EQ(readSetting(QStringLiteral("JSQS")), QStringLiteral("4"));
    // The setting stores the item's index and not the number of periods: index 4 stands for 500,
    // and the restore test shows index 3 standing for 300.
    EXPECT_EQ(w.session().settings().lookbackPeriods, 500);
    EXPECT_EQ(w.session().verificationCount(), before + 1);
    EXPECT_TRUE(item("mnuQs(4)")->isChecked());
    EXPECT_FALSE(item("mnuQs(3)")->isChecked());

    // The item already ticked verifies again and stays ticked.
    choose("mnuQs(4)");
    EXPECT_EQ(w.session().verificationCount(), before + 2);
    EXPECT_TRUE(item("mnuQs(4)")->isChecked());
    EXPECT_TRUE(dialogs().prompts().empty());
}

TEST_F(frmMain_settings, TogglesStoreAndNeverVerify) {
    useGame(tarvikProfile());
    frmMain& w = openWindow();
    const int before = w.session().verificationCount();
    const struct {
        const char* item;
        const char* key;
    } toggles[] = {{"mnuBuhan", "SyBq"}, {"mnuZqlJq", "ZqlJq"}};
    // Both items start ticked, so the first choice stores "False" and the second brings back
    // "True". That is why both options are true again after the loop.
    for (const auto& t : toggles) {
        SCOPED_TRACE(t.item);
        ASSERT_TRUE(item(t.item)->isChecked());
        choose(t.item);
        EXPECT_EQ(readSetting(QString::fromLatin1(t.key)), QStringLiteral("False"));
        EXPECT_FALSE(item(t.item)->isChecked());
        choose(t.item);
        EXPECT_EQ(readSetting(QString::fromLatin1(t.key)), QStringLiteral("True"));
        EXPECT_TRUE(item(t.item)->isChecked());
    }
    EXPECT_TRUE(w.session().settings().excludeCurrent);
    EXPECT_TRUE(w.session().settings().weightedAccuracy);

    // The result row: the two items tick each other off, also when chosen again.
    for (const char* name : {"mnuYsXs(1)", "mnuYsXs(1)", "mnuYsXs(0)"}) {
        SCOPED_TRACE(name);
        choose(name);
        const bool current = QByteArray(name).contains("(1)");
        EXPECT_EQ(readSetting(QStringLiteral("LsXs")), current ? QStringLiteral("True") : QStringLiteral("False"));
        EXPECT_EQ(item("mnuYsXs(1)")->isChecked(), current);
        EXPECT_EQ(item("mnuYsXs(0)")->isChecked(), !current);
    }
    EXPECT_EQ(w.session().verificationCount(), before);
}

TEST_F(frmMain_settings, YearsDialogAsksAgainUntilInRange) {
    useGame(tarvikProfile());
    frmMain& w = openWindow();
    const int before = w.session().verificationCount();
    // 1 and 11 lie just outside the range of 2 to 10, and 2 is its lowest allowed value. The queue
    // follows the order of the dialogs: an entry, OK for the message, an entry, OK, an entry. It
    // is filled beforehand because choose() returns only after the last dialog.
    dialogs().type(QStringLiteral("1"));
    dialogs().answer(dlg::Answer::OK);
    dialogs().type(QStringLiteral("11"));
    dialogs().answer(dlg::Answer::OK);
    dialogs().type(QStringLiteral("2"));
    choose("mnuSetDay");

    // An empty queue and five prompts together show that the dialog stopped asking at the first
    // valid entry.
    EXPECT_EQ(dialogs().pending(), 0u);
    const std::vector<dlg::Prompt>& p = dialogs().prompts();
    ASSERT_EQ(p.size(), 5u);
    // Even indexes are input dialogs, odd ones the messages between them. The default stays "6"
    // each time, so a refused entry is not offered again.
    for (size_t i : {0u, 2u, 4u}) {
        EXPECT_EQ(p[i].kind, dlg::Prompt::Input) << i;
        EXPECT_EQ(p[i].title, QStringLiteral("设置年数")) << i;
        EXPECT_EQ(p[i].defaultText, QStringLiteral("6")) << i;
    }
    for (size_t i : {1u, 3u}) {
        EXPECT_EQ(p[i].kind, dlg::Prompt::Message) << i;
        EXPECT_EQ(p[i].text, kRangeMessage) << i;
        EXPECT_EQ(p[i].title, QStringLiteral("输入有误")) << i;
    }
    EXPECT_EQ(readSetting(QStringLiteral("IniSerchDay")), QStringLiteral("2"));
    // The running session takes the new number at once, unlike after a restore, where it keeps the
    // old one until the next start.
    EXPECT_EQ(w.session().settings().updateYears, 2);
    EXPECT_EQ(w.session().verificationCount(), before);

    // Cancel stores nothing.
    choose("mnuSetDay");
    // Nothing is queued for this dialog, and it then counts as cancelled. Its default is now the
    // stored "2".
    EXPECT_EQ(dialogs().prompts().size(), 6u);
    EXPECT_EQ(dialogs().prompts().back().defaultText, QStringLiteral("2"));
    EXPECT_EQ(readSetting(QStringLiteral("IniSerchDay")), QStringLiteral("2"));
}

// Every item moved off its default, a restart, the restore, a restart again.
TEST_F(frmMain_settings, RestoreWritesTheDefaultsAndARestartTicksTheSame) {
    const struct {
        const GameProfile* game;
        // This is the only expected default that differs between the three games; the other lines
        // of the settings file are the same for all.
        const char* years; // IniSerchDay after the restore
    } cases[] = {{&tarvikProfile(), "6"}, {&brenokProfile(), "3"}, {&kosmarProfile(), "3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game->id.toStdString());
        useGame(*c.game);
        openWindow();
        // mnuBuhan and mnuZqlJq are toggles, so choosing them moves them to off only because each
        // pass starts from the defaults. The clearing at the end of the pass is what keeps this
        // true for the next game.
        for (const char* name : {"mnuQs(6)", "mnuYsXs(1)", "mnuBuhan", "mnuZqlJq"})
            choose(name);
        dialogs().type(QStringLiteral("5"));
        choose("mnuSetDay");
        click(control<QRadioButton>(QStringLiteral("Option6(1)")));
        // The map holds menu items only. Option6(1) is a radio button, so it is checked separately
        // at the end of the pass.
        const std::map<std::string, bool> changed = ticks();
        EXPECT_TRUE(changed.at("mnuQs(6)"));
        EXPECT_FALSE(changed.at("mnuBuhan"));

        // Opening the window again plays the restart: the ticks can come only from what was
        // stored. From here on the window is fetched through window() each time, because a
        // reference to the earlier one would be out of date.
        openWindow();
        EXPECT_EQ(ticks(), changed) << "a restart ticks what was chosen";
        EXPECT_EQ(window().session().settings().updateYears, 5);

        // The restore changes the lookback from item 6 to 300 periods, yet the count must stay the
        // same. Choosing a lookback item verifies again, restoring it does not.
        const int verifications = window().session().verificationCount();
        choose("meuHfmr");
        const QStringList lines = iniLines();
        // Whole lines are compared, so "JSQS=3" would not be satisfied by "JSQS=30". JSFF is
        // "True" here, which is the value of Option6(1) chosen before the restore, and that button
        // is ticked again after the restart.
        for (const QString& line : {QStringLiteral("JSQS=3"), QStringLiteral("LsXs=False"), QStringLiteral("SyBq=True"),
                                    QStringLiteral("ZqlJq=True"),
                                    QStringLiteral("IniSerchDay=") + QLatin1String(c.years),
                                    QStringLiteral("JSFF=True")})
            EXPECT_TRUE(lines.contains(line)) << line.toStdString() << " in\n"
                                              << lines.join(u'\n').toStdString();
        EXPECT_TRUE(item("mnuQs(3)")->isChecked());
        EXPECT_FALSE(item("mnuQs(6)")->isChecked());
        EXPECT_TRUE(item("mnuYsXs(0)")->isChecked());
        EXPECT_FALSE(item("mnuYsXs(1)")->isChecked());
        EXPECT_TRUE(item("mnuBuhan")->isChecked());
        EXPECT_TRUE(item("mnuZqlJq")->isChecked());
        EXPECT_EQ(window().session().settings().lookbackPeriods, 300);
        // The running update keeps its years until the next start.
        EXPECT_EQ(window().session().settings().updateYears, 5);
        EXPECT_EQ(window().session().verificationCount(), verifications);
        const std::map<std::string, bool> restored = ticks();

        openWindow();
        EXPECT_EQ(ticks(), restored);
        // Only now does the default number of years apply: for the first game it goes from 5 to 6,
        // for the other two from 5 to 3.
        EXPECT_EQ(window().session().settings().updateYears, QString::fromLatin1(c.years).toInt());
        EXPECT_TRUE(control<QRadioButton>(QStringLiteral("Option6(1)"))->isChecked());
        clearSettings();
    }
}

TEST_F(frmMain_settings, EvaluationOptions) {
    useGame(tarvikProfile());
    seedDraws(QStringLiteral("2016001"), 5);
    frmMain& w = openWindow();
    const int before = w.session().verificationCount();

    // Each mode is listed and verified as it is chosen.
    click(control<QRadioButton>(QStringLiteral("Option2(1)")));
    EXPECT_FALSE(w.session().killMode());
    EXPECT_EQ(w.session().verificationCount(), before + 1);
    // A null QString equals an empty one, so this holds when the key is absent.
    EXPECT_EQ(readSetting(QStringLiteral("KillMode")), QString()) << "the mode is not stored";
    click(control<QRadioButton>(QStringLiteral("Option2(0)")));
    EXPECT_TRUE(w.session().killMode());
    EXPECT_EQ(w.session().verificationCount(), before + 2);

    click(control<QRadioButton>(QStringLiteral("Option6(1)")));
    EXPECT_EQ(readSetting(QStringLiteral("JSFF")), QStringLiteral("True"));
    EXPECT_TRUE(w.session().settings().selectedMethod);
    click(control<QRadioButton>(QStringLiteral("Option6(0)")));
    EXPECT_EQ(readSetting(QStringLiteral("JSFF")), QStringLiteral("False"));
    // Still two runs, both from the change of mode. Changing the method stores the choice and
    // leaves the results as they are.
    EXPECT_EQ(w.session().verificationCount(), before + 2);

    auto* verify = control<QRadioButton>(QStringLiteral("Option5(1)"));
    // Checked first because the tick proves something only if it was not there before. Moving the
    // focus into Text3 is enough to select this option; no text is entered.
    ASSERT_FALSE(verify->isChecked());
    focus(control<QLineEdit>(QStringLiteral("Text3")));
    EXPECT_TRUE(verify->isChecked());
    EXPECT_FALSE(control<QRadioButton>(QStringLiteral("Option5(0)"))->isChecked());
}

TEST_F(frmMain_settings, DocumentationButtonsAskForAMissingAddress) {
    QList<QUrl> opened;
    bool opens = true;
    // The lambda records each address and returns opens, which lets the test decide whether the
    // system accepts it. Both variables are held by reference, so a later change of opens applies
    // without installing it again.
    sheet::setDocumentOpener([&](const QUrl& url) {
        opened << url;
        return opens;
    });
    useGame(tarvikProfile());
    openWindow();
    const struct {
        const char* button;
        const char* key;
    } buttons[] = {
        {"Command139", "DocSlidesUrl"}, {"Command18", "DocManualUrl"}, {"Command6", "DocVideoUrl"}};
    LoopbackServer server;
    ASSERT_TRUE(server.ok());
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        const QString key = QString::fromLatin1(b.key);
        const QString address = server.url(QStringLiteral("/%1").arg(key));
        // The server must answer at this address before the button is clicked, because an address
        // that fails to answer leads to a question instead of being opened.
        server.serve(QStringLiteral("/%1").arg(key), LoopbackServer::Response::page("document", "application/pdf"));
        auto* button = control<QPushButton>(QString::fromLatin1(b.button));
        opened.clear();
        // Prompts pile up over the whole test, so each pass counts from the number it starts with.
        const size_t asked = dialogs().prompts().size();

        // Cancel, then a scheme that is not the web's: nothing stored or opened.
        click(button);
        dialogs().type(QStringLiteral("ftp://x"));
        click(button);
        ASSERT_EQ(dialogs().prompts().size(), asked + 3);
        EXPECT_EQ(dialogs().prompts()[asked].kind, dlg::Prompt::Input);
        EXPECT_EQ(dialogs().prompts().back().kind, dlg::Prompt::Message);
        EXPECT_EQ(dialogs().prompts().back().title, QStringLiteral("输入有误"));
        EXPECT_EQ(readSetting(key), QString());
        EXPECT_TRUE(opened.isEmpty());

        // The leading space has to be gone from both the stored and the opened address, since each
        // is compared with the plain one.
        dialogs().type(QStringLiteral(" ") + address);
        click(button);
        EXPECT_EQ(readSetting(key), address);
        EXPECT_EQ(opened, QList<QUrl>{QUrl(address)});
        EXPECT_EQ(dialogs().prompts().size(), asked + 4) << "no message when the address opens";

        // A stored address opens without asking.
        click(button);
        EXPECT_EQ(opened.size(), 2);
        EXPECT_EQ(dialogs().prompts().size(), asked + 4);
    }

    // Nothing takes the address: a message shows it.
    opens = false;
    // The loop stored a working address for this button, so no input is asked for. The page still
    // answers, and the message comes solely from the opener returning false.
    click(control<QPushButton>(QStringLiteral("Command18")));
    ASSERT_FALSE(dialogs().prompts().empty());
    EXPECT_EQ(dialogs().prompts().back().kind, dlg::Prompt::Message);
    EXPECT_TRUE(dialogs().prompts().back().text.contains(server.url(QStringLiteral("/DocManualUrl"))));

    // An address that does not answer: the message offers to change it, and
    // the new one is kept and opened at once.
    opens = true;
    opened.clear();
    const QString wrong = server.url(QStringLiteral("/DocVideoUrl"));
    const QString right = server.url(QStringLiteral("/video.zip"));
    // The loop stored this address under DocVideoUrl, so Command6 uses it without asking. Serving
    // the path again replaces the page that answered before with a 404.
    server.serve(QStringLiteral("/DocVideoUrl"), LoopbackServer::Response::error(404, "gone"));
    server.serve(QStringLiteral("/video.zip"), LoopbackServer::Response::page("archive", "application/zip"));
    const size_t asked = dialogs().prompts().size();
    // Yes answers the offer to change the address, and the text goes to the input that follows, so
    // they are queued in this order.
    dialogs().answer(dlg::Answer::Yes);
    dialogs().type(right);
    click(control<QPushButton>(QStringLiteral("Command6")));
    ASSERT_EQ(dialogs().prompts().size(), asked + 2);
    EXPECT_EQ(dialogs().prompts()[asked].buttons, dlg::Buttons::YesNo);
    EXPECT_TRUE(dialogs().prompts()[asked].text.contains(wrong)) << dialogs().prompts()[asked].text.toStdString();
    EXPECT_EQ(dialogs().prompts()[asked + 1].defaultText, wrong);
    EXPECT_EQ(readSetting(QStringLiteral("DocVideoUrl")), right);
    // Only the new address reaches the opener, though it would have accepted the old one too. The
    // 404 is noticed before anything is opened.
    EXPECT_EQ(opened, QList<QUrl>{QUrl(right)});
}

} // namespace
