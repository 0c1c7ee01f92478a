// The settings menu's handlers over a scratch settings store: what each
// stores, the years dialog's answers, the restore, and the ticks they imply.
#include "model/gameProfile.h"
#include "app/sharedState.h"
#include "app/settingsMenu.h"
#include "games/registry.h"
#include "platform/settings.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include "support/tempSettings.h"

#include <gtest/gtest.h>

namespace {

// Settings in a scratch configuration folder.
class SettingsMenuTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with a scratch
    // folder that could not be made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Removes the file behind the store, so a case in a loop sees nothing stored by the case
    // before it in the same scratch folder. The store has to be built first because only it knows
    // the file's name.
    static SettingsStore freshStore(const GameProfile& p) {
        SettingsStore store(p.settingsApp);
        QFile::remove(store.fileName());
        return store;
    }

    // The fallback text is a marker, so a key that was never written can be told from one stored
    // as an empty text.
    static QString stored(const SettingsStore& store, const char* key) {
        return store.text(kIniSetting, QLatin1String(key), QStringLiteral("<absent>"));
    }

    // The years dialog answered from `answers` in turn (nullopt: Cancel);
    // records the proposals and the messages shown.
    struct YearsRun {
        // What runYearsDialog returned. The tests expect true exactly when an answer reached the
        // store.
        bool storedYears = false;
        // One entry for each time the dialog asked, in order, so its length is also the number of
        // prompts.
        QStringList proposals;
        QStringList messages;
    };
    // Works on the caller's store and settings in place, so runs on the same pair build on each
    // other: what one run stores is what the next one proposes. Prompt and titles are checked on
    // every call, and the script must be used up exactly.
    static YearsRun runYears(SettingsStore& store, EvalSettings& s, const GameProfile& p,
                             std::vector<std::optional<QString>> answers) {
        YearsRun run;
        size_t next = 0;
        const YearsSetting row = yearsSettingOf(p);
        run.storedYears = runYearsDialog(
            store, s, p,
            [&](const QString& prompt, const QString& title,
                const QString& proposal) -> std::optional<QString> {
                EXPECT_EQ(prompt, row.prompt);
                EXPECT_EQ(title, QStringLiteral("设置年数"));
                run.proposals << proposal;
                // A dialog that keeps asking gets a recorded failure and then Cancel, which
                // neither reads past the end of the answers nor leaves the test looping.
                if (next >= answers.size()) {
                    ADD_FAILURE() << "asked once more than scripted";
                    return std::nullopt;
                }
                return answers[next++];
            },
            [&](const QString& text, const QString& title) {
                EXPECT_EQ(title, QStringLiteral("输入有误"));
                run.messages << text;
            });
        // The other half of the script check: a dialog that stops early, for example by accepting
        // an answer it should refuse, leaves answers over and fails here.
        EXPECT_EQ(next, answers.size());
        return run;
    }

    TempSettings dir;
};

// ctest -R settings selects the suite by this name.
using settings_menu = SettingsMenuTest;

// Shared by the tests of Tarvik, Brenok and Kosmar, whose years must lie from 2 to 10, both ends
// included. It is compared whole, so a change of wording has to be made here too.
const QString kRangeMessage =
    QStringLiteral("为了保证时效性和提高计算效率，软件只能统计10天以内的数据，请输入2到10中的自然数。");

// An answer is refused with a message and asked for again until one fits or the dialog is
// cancelled. Halves round to the even number, so "2.5" stores 2 and "3.5" stores 4, and blanks
// around a number are ignored. An empty answer ends the dialog silently, as Cancel does, while
// "3abc" and numbers beyond 16 bits such as "-32769" count as wrong input.
TEST_F(settings_menu, YearsDialogStoresOnlyAnswersInRange) {
    const GameProfile& p = tarvikProfile();
    const struct {
        // Must not be empty, since the first answer labels the case in failure output. In each row
        // the last answer is the one that ends the dialog.
        std::vector<std::optional<QString>> answers;
        QString stored; // "<absent>" when nothing may be stored
        int years;      // UpdateYears afterwards
        // One message for each refused answer, which is one less than the number of answers: "1",
        // "11", "abc" and "99999" give four before "2" is taken.
        int messages;
    } cases[] = {
        {{"1", "11", "abc", "99999", "2"}, "2", 2, 4},
        {{"10"}, "10", 10, 0},
        {{"2.5"}, "2", 2, 0},
        {{"3.5"}, "4", 4, 0},
        {{" 7 "}, "7", 7, 0},
        {{"3abc", "-32769", "1.5e9", std::nullopt}, "<absent>", 6, 3},
        {{std::nullopt}, "<absent>", 6, 0},
        {{""}, "<absent>", 6, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers.front().value_or("<Cancel>").toStdString());
        SettingsStore store = freshStore(p);
        EvalSettings s = readStartupSettings(store, p);
        s.updateYears = 9; // the dialog reloads from the store first
        const YearsRun run = runYears(store, s, p, c.answers);
        EXPECT_EQ(run.storedYears, c.stored != QLatin1String("<absent>"));
        EXPECT_EQ(stored(store, "IniSerchDay"), c.stored);
        // After Cancel this is 6, the default, and not the 9 planted above, so the reload shows
        // even in the cases that store nothing.
        EXPECT_EQ(s.updateYears, c.years);
        // The list constructor repeats one text the given number of times, so this checks both how
        // many messages came and that each has the same wording.
        EXPECT_EQ(run.messages, QStringList(qsizetype(c.messages), kRangeMessage));
        // Every repeat proposes the unchanged years again.
        EXPECT_EQ(run.proposals, QStringList(qsizetype(c.answers.size()), QStringLiteral("6")));
    }
}

TEST_F(settings_menu, YearsDialogProposesTheStoredYears) {
    for (const GameProfile* p : {&brenokProfile(), &kosmarProfile()}) {
        SCOPED_TRACE(p->id.toStdString());
        SettingsStore store = freshStore(*p);
        EvalSettings s = readStartupSettings(store, *p);
        // The three runs depend on their order. The first proposes the default 3 and stores 5, the
        // second proposes that 5 and is cancelled, and the third has 11 refused and then stores
        // the upper limit, 10.
        EXPECT_EQ(runYears(store, s, *p, {"5"}).proposals, QStringList{"3"});
        EXPECT_EQ(runYears(store, s, *p, {std::nullopt}).proposals, QStringList{"5"});
        // Cancel leaves the years of the earlier answer in use.
        EXPECT_EQ(s.updateYears, 5);
        EXPECT_EQ(runYears(store, s, *p, {"11", "10"}).messages, QStringList{kRangeMessage});
        EXPECT_EQ(stored(store, "IniSerchDay"), QStringLiteral("10"));
    }
}

TEST_F(settings_menu, TogglesAndChoicesStoreAtOnce) {
    const GameProfile& p = tarvikProfile();
    SettingsStore store = freshStore(p);
    EvalSettings s = readStartupSettings(store, p);

    // With nothing stored this setting starts as true, so the first toggle must give False and the
    // second True. Each step is checked in the store straight away, because the handlers have no
    // separate save.
    toggleExcludeCurrent(store, s);
    EXPECT_FALSE(s.excludeCurrent);
    EXPECT_EQ(stored(store, "SyBq"), QStringLiteral("False"));
    toggleExcludeCurrent(store, s);
    EXPECT_TRUE(s.excludeCurrent);
    EXPECT_EQ(stored(store, "SyBq"), QStringLiteral("True"));

    toggleWeightedAccuracy(store, s);
    EXPECT_EQ(stored(store, "ZqlJq"), QStringLiteral("False"));
    toggleWeightedAccuracy(store, s);
    EXPECT_EQ(stored(store, "ZqlJq"), QStringLiteral("True"));

    // The store keeps the number of the choice and the settings hold the periods it stands for:
    // choice 4 is stored as "4" and means 500 periods.
    chooseLookback(store, s, p, 4);
    EXPECT_EQ(stored(store, "JSQS"), QStringLiteral("4"));
    EXPECT_EQ(s.lookbackPeriods, 500);
    chooseResultRow(store, s, true);
    EXPECT_EQ(stored(store, "LsXs"), QStringLiteral("True"));
    EXPECT_EQ(s.resultColumn(), QStringLiteral("Canshu"));
    chooseSelectedMethod(store, s, true);
    EXPECT_EQ(stored(store, "JSFF"), QStringLiteral("True"));

    // The next start reads what the handlers stored.
    const EvalSettings next = readStartupSettings(store, p);
    EXPECT_EQ(next.lookbackChoice, 4);
    EXPECT_EQ(next.lookbackPeriods, 500);
    EXPECT_TRUE(next.showInCurrent);
    EXPECT_TRUE(next.selectedMethod);
    EXPECT_TRUE(next.excludeCurrent);
    EXPECT_TRUE(next.weightedAccuracy);
    // Ticks worked out from the settings read back must equal those from the settings the handlers
    // changed in memory, otherwise the menu would look different after a restart.
    EXPECT_EQ(setupMenuChecks(p, next), setupMenuChecks(p, s));
}

TEST_F(settings_menu, RestoreLeavesYearsInUseAndMethodAlone) {
    for (const GameProfile* p : {&tarvikProfile(), &brenokProfile(), &kosmarProfile()}) {
        SCOPED_TRACE(p->id.toStdString());
        SettingsStore store = freshStore(*p);
        EvalSettings s = readStartupSettings(store, *p);
        // Everything is first moved off its default, so that a restore which skipped one of the
        // settings would be noticed. The two toggles start as true and therefore become false
        // here.
        chooseLookback(store, s, *p, 7);
        chooseResultRow(store, s, true);
        toggleExcludeCurrent(store, s);
        toggleWeightedAccuracy(store, s);
        chooseSelectedMethod(store, s, true);
        // The years are set to 9 both in memory and in the store, because the restore treats the
        // two differently: the stored value goes back to the default and the one in use stays.
        s.updateYears = 9;
        store.setInteger(kIniSetting, QStringLiteral("IniSerchDay"), 9);

        restoreDefaults(store, s, *p);

        EXPECT_EQ(stored(store, "JSQS"), QStringLiteral("3"));
        EXPECT_EQ(stored(store, "LsXs"), QStringLiteral("False"));
        EXPECT_EQ(stored(store, "SyBq"), QStringLiteral("True"));
        EXPECT_EQ(stored(store, "ZqlJq"), QStringLiteral("True"));
        EXPECT_EQ(stored(store, "IniSerchDay"),
                  p == &tarvikProfile() ? QStringLiteral("6") : QStringLiteral("3"));
        // The method is the one choice made above that survives the restore, in the store as well
        // as in memory.
        EXPECT_EQ(stored(store, "JSFF"), QStringLiteral("True"));
        EXPECT_EQ(s.updateYears, 9);
        EXPECT_TRUE(s.selectedMethod);
        EXPECT_EQ(s.lookbackPeriods, 300);
        EXPECT_EQ(s.resultColumn(), QStringLiteral("PreCanshu"));

        // Looking up a name that is not in the hash gives false, so a check for false also passes
        // for an item that does not exist. The checks for true are the ones that prove an item is
        // there.
        const QHash<QString, bool> checks = setupMenuChecks(*p, s);
        for (int i = 0; i <= 9; ++i)
            EXPECT_EQ(checks.value(QStringLiteral("mnuQs(%1)").arg(i)), i == 3) << i;
        EXPECT_TRUE(checks.value(QStringLiteral("mnuYsXs(0)")));
        EXPECT_FALSE(checks.value(QStringLiteral("mnuYsXs(1)")));
        EXPECT_TRUE(checks.value(QStringLiteral("mnuBuhan")));
        EXPECT_TRUE(checks.value(QStringLiteral("mnuZqlJq")));
        // The years differ at this point, 9 in memory against 6 or 3 read back, and the ticks
        // still have to agree, so they must not depend on the years.
        EXPECT_EQ(setupMenuChecks(*p, readStartupSettings(store, *p)), checks);
    }
}

// Start-up reads "GsZl" and writes it back, a text that is no 16-bit number
// as 0 with no item ticked; the menu sets 53 or 3 and ticks its item only,
// also when it was ticked already.
TEST_F(settings_menu, LotteryKindFromStartAndMenu) {
    const GameProfile& p = kosmarProfile();
    const struct {
        // A null pointer leaves the key out and gives 53, while an empty text is a stored value
        // that does not convert and gives 0. The two must stay separate rows.
        const char* stored; // nullptr: absent
        int kind;
        const char* storedAfter;
        // Expected ticks of the items for 53 and 3. Another number, such as 7, is kept as it is
        // but ticks neither.
        bool tick0, tick1;
    } cases[] = {
        {nullptr, 53, "53", true, false},
        {"53", 53, "53", true, false},
        {"3", 3, "3", false, true},
        {"7", 7, "7", false, false},
        {"0", 0, "0", false, false},
        {"abc", 0, "0", false, false},
        {"", 0, "0", false, false},
        {"32768", 0, "0", false, false},
        {"-32768", -32768, "-32768", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        SettingsStore store = freshStore(p);
        if (c.stored) store.setText(kIniSetting, QStringLiteral("GsZl"), QString::fromLatin1(c.stored));
        // Reading also writes the kind back, so this call has to come before the check of the
        // stored text. For example "32768" is just too large for 16 bits and is replaced by "0",
        // while "-32768" still fits and stays.
        const EvalSettings s = readStartupSettings(store, p);
        EXPECT_EQ(s.lotteryKind, c.kind);
        EXPECT_EQ(stored(store, "GsZl").toStdString(), c.storedAfter);
        const QHash<QString, bool> checks = setupMenuChecks(p, s);
        EXPECT_EQ(checks.value(QStringLiteral("mnu3D(0)")), c.tick0);
        EXPECT_EQ(checks.value(QStringLiteral("mnu3D(1)")), c.tick1);
    }

    SettingsStore store = freshStore(p);
    EvalSettings s = readStartupSettings(store, p);
    const EvalSettings before = s;
    // Choosing 1 twice shows that the second choice does not untick the item, and going to 0 shows
    // that the tick moves back.
    for (int index : {1, 1, 0}) {
        SCOPED_TRACE(index);
        // Spoils the stored value before each choice. Without this, choosing the same kind again
        // would pass even if the handler wrote nothing.
        store.setText(kIniSetting, QStringLiteral("GsZl"), QStringLiteral("x"));
        chooseLotteryKind(store, s, p, index);
        EXPECT_EQ(s.lotteryKind, index == 0 ? 53 : 3);
        EXPECT_EQ(stored(store, "GsZl"), index == 0 ? QStringLiteral("53") : QStringLiteral("3"));
        const QHash<QString, bool> checks = setupMenuChecks(p, s);
        EXPECT_EQ(checks.value(QStringLiteral("mnu3D(0)")), index == 0);
        EXPECT_EQ(checks.value(QStringLiteral("mnu3D(1)")), index == 1);
    }
    // Nothing else of the options moves.
    s.lotteryKind = before.lotteryKind;
    EXPECT_EQ(setupMenuChecks(p, s), setupMenuChecks(p, before));
    // Compared separately because the ticks say nothing about the years.
    EXPECT_EQ(s.updateYears, before.updateYears);
}

TEST_F(settings_menu, ItemsInMenuOrder) {
    // Turns a level of the menu into a list of names with "-" for a separator, so one comparison
    // covers order, completeness and the places of the separators. Children are not included and
    // are checked by separate calls.
    const auto names = [](const std::vector<SetupMenuItem>& items) {
        QStringList out;
        for (const SetupMenuItem& item : items)
            out << (item.kind == SetupMenuItem::Kind::Separator ? QStringLiteral("-") : item.name);
        return out;
    };
    const std::vector<SetupMenuItem> top = setupMenuItems(kosmarProfile());
    EXPECT_EQ(names(top), (QStringList{"mnuYsXs(0)", "mnuYsXs(1)", "-", "mnuQsJs", "mnuZqlJq", "mnuSetDay",
                                       "mnuCaizhong", "meuHfmr"}));
    // The separator counts as an item, so the years entry has index 5, although it is the fifth
    // name.
    EXPECT_EQ(top[5].caption, QStringLiteral("历史号码更新检索年数设置(&D)"));
    EXPECT_EQ(top[6].caption, QStringLiteral("彩种选择"));
    EXPECT_EQ(names(top[6].children), (QStringList{"mnu3D(0)", "mnu3D(1)"}));
    EXPECT_EQ(top[6].children[0].caption, QStringLiteral("福彩3D"));
    EXPECT_EQ(top[6].children[1].caption, QStringLiteral("体彩排列3"));
    EXPECT_EQ(top[7].caption, QStringLiteral("恢复默认设置(&R)"));
    // The games of one official game each have no choice to make.
    for (const GameProfile* p : {&tarvikProfile(), &brenokProfile()})
        EXPECT_EQ(names(setupMenuItems(*p)), (QStringList{"mnuYsXs(0)", "mnuYsXs(1)", "-", "mnuQsJs", "mnuZqlJq",
                                                          "mnuSetDay", "meuHfmr"}));
    EXPECT_EQ(setupMenuItems(tarvikProfile())[5].caption, QStringLiteral("历史号码更新检索年(&Y)"));

    const std::vector<SetupMenuItem>& periods = top[3].children;
    EXPECT_EQ(names(periods),
              (QStringList{"mnuBuhan", "mnuQs(0)", "mnuQs(1)", "mnuQs(2)", "mnuQs(3)", "mnuQs(4)", "mnuQs(5)",
                           "mnuQs(6)", "mnuQs(7)", "mnuQs(8)", "mnuQs(9)", "-"}));
    QStringList captions;
    // Index 0 is mnuBuhan and the last index is the separator, so mnuQs(i) stands at i + 1. The
    // caption for 300 periods is at index 4 and belongs to mnuQs(3), the same choice 3 that gives
    // 300 periods elsewhere.
    for (int i = 1; i <= 10; ++i)
        captions << periods[size_t(i)].caption;
    EXPECT_EQ(captions, (QStringList{"前所有期", "前100期", "前200期", "前300期", "前500期", "前600期",
                                     "前800期", "前1000期", "前1500期", "前3000期"}));
}

// The zone rows: the years in "年", Oskeln's 2 to 32, and Varnel's restore,
// which also ends the interval's force and leaves the dialog's values.
TEST_F(settings_menu, ZoneYearsRowsAndVarnelsRestore) {
    {
        SettingsStore store = freshStore(oskelnProfile());
        EvalSettings s = readStartupSettings(store, oskelnProfile());
        // Here 33 is the first number above the range and 32 the last one inside it. Since 32 is
        // also the default proposed, only the stored key shows that the accepted answer was
        // written.
        const YearsRun run = runYears(store, s, oskelnProfile(), {"1", "33", "abc", "99999", "32"});
        EXPECT_TRUE(run.storedYears);
        EXPECT_EQ(run.proposals.first(), QStringLiteral("32"));
        // Fatal, because the next check takes the first message and an empty list has none.
        ASSERT_EQ(run.messages.size(), 4);
        EXPECT_EQ(run.messages.first(),
                  QStringLiteral("为了保证时效性和提高计算效率，软件只能统计10年以内的数据，请输入2到32中的自然数。"));
        EXPECT_EQ(stored(store, "IniSerchDay"), QStringLiteral("32"));
        EXPECT_EQ(yearsSettingOf(oskelnProfile()).prompt,
                  QStringLiteral("请输入需要统计的历史号码的年数（2~32中的任意自然数）"));
    }
    // Tarvik is included for contrast: its message keeps "天" where the other three say "年", though
    // all four take 2 to 10.
    for (const GameProfile* p : {&varnelProfile(), &hurvatProfile(), &redmiraProfile(), &tarvikProfile()}) {
        SCOPED_TRACE(p->id.toStdString());
        SettingsStore store = freshStore(*p);
        EvalSettings s = readStartupSettings(store, *p);
        const YearsRun run = runYears(store, s, *p, {"11", std::nullopt});
        EXPECT_FALSE(run.storedYears);
        EXPECT_EQ(stored(store, "IniSerchDay"), QStringLiteral("<absent>"));
        ASSERT_EQ(run.messages.size(), 1);
        const QString unit = p != &tarvikProfile() ? QStringLiteral("10年以内") : QStringLiteral("10天以内");
        EXPECT_TRUE(run.messages.first().contains(unit)) << run.messages.first().toStdString();
        EXPECT_TRUE(run.messages.first().endsWith(QStringLiteral("请输入2到10中的自然数。")));
    }
    EXPECT_EQ(yearsSettingOf(varnelProfile()).menuCaption, QStringLiteral("历史号码更新检索年(&D)"));
    EXPECT_EQ(yearsSettingOf(hurvatProfile()).menuCaption, QStringLiteral("历史号码更新检索年(&Y)"));

    const GameProfile& v = varnelProfile();
    SettingsStore store = freshStore(v);
    // The marker is a text that no restore would write by itself, so finding it afterwards proves
    // that these four keys were left untouched, both by the start-up reading and by the restore.
    for (const char* key : {"JSFF", "intJsqs", "lngJSFw0", "lngJSFw1"})
        store.setText(kIniSetting, QLatin1String(key), QStringLiteral("kept"));
    EvalSettings s = readStartupSettings(store, v);
    chooseLookback(store, s, v, kIssueRangeChoice);
    // Switched on so that the restore has something to end: afterwards it must be off in memory
    // and "False" under "ZDqujian", with the lookback at 300 periods again.
    setUseIssueRange(store, s, true);
    chooseResultRow(store, s, true);
    toggleExcludeCurrent(store, s);
    toggleWeightedAccuracy(store, s);
    restoreDefaults(store, s, v);
    const struct {
        const char* key;
        const char* value;
    } expected[] = {{"JSQS", "3"},       {"ZDqujian", "False"}, {"LsXs", "False"},   {"SyBq", "True"},
                    {"ZqlJq", "True"},   {"IniSerchDay", "6"},  {"JSFF", "kept"},    {"intJsqs", "kept"},
                    {"lngJSFw0", "kept"}, {"lngJSFw1", "kept"}};
    for (const auto& e : expected)
        EXPECT_EQ(stored(store, e.key), QString::fromLatin1(e.value)) << e.key;
    EXPECT_FALSE(s.useIssueRange);
    EXPECT_EQ(s.lookbackPeriods, 300);
    EXPECT_TRUE(setupMenuChecks(v, s).value(QStringLiteral("mnuQs(3)")));
    EXPECT_FALSE(setupMenuChecks(v, s).value(QStringLiteral("mnuQs(10)")));
}

} // namespace
