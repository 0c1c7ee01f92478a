/*
 * Builds the settings menu as plain data, works out its ticks from the evaluation options, and
 * carries out the choices made in it. The item names tie the parts together: setupMenuItems puts
 * them on the entries and setupMenuChecks uses the same texts as keys. A setter changes the
 * options in memory and writes the matching key of the kIniSetting section in the same call, so no
 * separate save step exists. The years take a longer path, in which runYearsDialog asks,
 * yearsOfAnswer judges the text, and a refused answer leads to another round.
 */
#include "app/settingsMenu.h"

#include "model/gameProfile.h"
#include "platform/settings.h"
#include "platform/vbmath.h"

#include <cmath>

namespace {

// readEvalSettings and storedLotteryKind spell these key texts out again when they read. A key
// changed only here would be written under a name the next start does not look up.
const QString kJsqs = QStringLiteral("JSQS");
const QString kLsXs = QStringLiteral("LsXs");
const QString kSyBq = QStringLiteral("SyBq");
const QString kZqlJq = QStringLiteral("ZqlJq");
const QString kIniSerchDay = QStringLiteral("IniSerchDay");
const QString kJsff = QStringLiteral("JSFF");
const QString kGsZl = QStringLiteral("GsZl");

// Used for both the menu entries and their ticks, so that the two cannot drift apart. The number
// is the look-back choice itself, the value stored as "JSQS".
QString qsName(int i) {
    return QStringLiteral("mnuQs(%1)").arg(i);
}

SetupMenuItem action(const QString& name, const QString& caption, bool checkable) {
    return {SetupMenuItem::Kind::Action, name, caption, checkable, {}};
}

SetupMenuItem separator() {
    return {SetupMenuItem::Kind::Separator, {}, {}, false, {}};
}

} // namespace

std::vector<SetupMenuItem> setupMenuItems(const GameProfile& profile) {
    SetupMenuItem periods{SetupMenuItem::Kind::SubMenu,
                          QStringLiteral("mnuQsJs"),
                          QStringLiteral("检索期数设置(&Q)"),
                          false,
                          {}};
    periods.children.push_back(
        action(QStringLiteral("mnuBuhan"), QStringLiteral("检索期数前溯不含当前期"), true));
    // A profile with 10 items ends at choice 9; one with 11 also gets choice 10, the issue-range
    // item, whose caption lookbackCaption picks.
    for (int i = 0; i < profile.lookbackItems; ++i)
        periods.children.push_back(action(qsName(i), lookbackCaption(i), true));
    periods.children.push_back(separator());

    // The list copies `periods`, so its children have to be complete by now; an item added to the
    // local variable later would not appear in the menu.
    std::vector<SetupMenuItem> items{
        action(QStringLiteral("mnuYsXs(0)"), QStringLiteral("历史列表公式验算结果显示在下期(&N)"), true),
        action(QStringLiteral("mnuYsXs(1)"), QStringLiteral("历史列表公式验算结果显示在当期(&T)"), true),
        separator(),
        periods,
        action(QStringLiteral("mnuZqlJq"), QStringLiteral("正确率使用期数加权算法(&A)"), true),
        action(QStringLiteral("mnuSetDay"), yearsSettingOf(profile).menuCaption, false)};
    // A profile without sub-games gets no game choice at all. Otherwise the items follow the order
    // of subGames, and the number in each name is the index that chooseLotteryKind expects.
    if (!profile.subGames.empty()) {
        SetupMenuItem games{SetupMenuItem::Kind::SubMenu, QStringLiteral("mnuCaizhong"),
                            QStringLiteral("彩种选择"), false, {}};
        for (size_t i = 0; i < profile.subGames.size(); ++i)
            games.children.push_back(action(lotteryKindItem(int(i)), profile.subGames[i].name, true));
        items.push_back(games);
    }
    items.push_back(action(QStringLiteral("meuHfmr"), QStringLiteral("恢复默认设置(&R)"), false));
    return items;
}

QString lotteryKindItem(int index) {
    return QStringLiteral("mnu3D(%1)").arg(index);
}

// The look-back loop runs up to kIssueRangeChoice whatever the profile's lookbackItems, so the
// result can hold names the menu does not have. Items that are not checkable, such as mnuSetDay,
// have no entry.
QHash<QString, bool> setupMenuChecks(const GameProfile& profile, const EvalSettings& settings) {
    QHash<QString, bool> checks;
    checks.insert(QStringLiteral("mnuYsXs(0)"), !settings.showInCurrent);
    checks.insert(QStringLiteral("mnuYsXs(1)"), settings.showInCurrent);
    checks.insert(QStringLiteral("mnuBuhan"), settings.excludeCurrent);
    checks.insert(QStringLiteral("mnuZqlJq"), settings.weightedAccuracy);
    for (int i = 0; i <= kIssueRangeChoice; ++i)
        checks.insert(qsName(i), i == settings.lookbackChoice);
    // A stored code of no game ticks no item.
    for (size_t i = 0; i < profile.subGames.size(); ++i)
        checks.insert(lotteryKindItem(int(i)), settings.lotteryKind == profile.subGames[i].code);
    return checks;
}

// The range choice is tested first because it has no fixed number of periods: its count is read
// from the settings, not derived from the choice.
QString lookbackCaption(int choice) {
    if (choice == kIssueRangeChoice) return QStringLiteral("前指定期");
    return choice == 0 ? QStringLiteral("前所有期") : QStringLiteral("前%1期").arg(lookbackPeriodsOf(choice));
}

// The values are given by position and must keep the field order of YearsSetting; the bare 2 is
// minYears. The same maximum fills the prompt, the range message and maxYears, so the texts agree
// with what yearsOfAnswer accepts.
YearsSetting yearsSettingOf(const GameProfile& profile) {
    const QString max = QString::number(profile.maxUpdateYears);
    return {profile.yearsMenuCaption,
            profile.defaultUpdateYears,
            profile.dialogUpdateYears,
            profile.restoreUpdateYears,
            2,
            profile.maxUpdateYears,
            profile.procedures.texts.yearsPrompt.arg(max),
            QStringLiteral("设置年数"),
            profile.procedures.texts.yearsRangeMessage.arg(max),
            QStringLiteral("输入有误")};
}

void chooseLookback(SettingsStore& store, EvalSettings& settings, const GameProfile& profile, int choice) {
    // With 10 items a choice of 10 stops here; with 11 it passes, is stored, and returns below
    // with lookbackPeriods and the interval untouched.
    if (choice < 0 || choice >= profile.lookbackItems) return;
    const bool rangeItem = choice == kIssueRangeChoice;
    store.setInteger(kIniSetting, kJsqs, choice);
    settings.lookbackChoice = choice;
    // The dialog of the range item sets the periods when it is confirmed.
    if (rangeItem) return;
    settings.lookbackPeriods = lookbackPeriodsOf(choice);
    // A period chosen here is the one in force, not an interval set before.
    if (profile.lookbackItems > kIssueRangeChoice) setUseIssueRange(store, settings, false);
}

// While this is on, verifyOptionsOf hands issueRange to the verification. Turning it off leaves
// the range itself in the settings, ready to be used again.
void setUseIssueRange(SettingsStore& store, EvalSettings& settings, bool on) {
    settings.useIssueRange = on;
    store.setBoolean(kIniSetting, QStringLiteral("ZDqujian"), on);
}

void chooseResultRow(SettingsStore& store, EvalSettings& settings, bool showInCurrent) {
    settings.showInCurrent = showInCurrent;
    store.setBoolean(kIniSetting, kLsXs, showInCurrent);
}

// The value in memory is flipped and then written; the stored one is not read first.
void toggleExcludeCurrent(SettingsStore& store, EvalSettings& settings) {
    settings.excludeCurrent = !settings.excludeCurrent;
    store.setBoolean(kIniSetting, kSyBq, settings.excludeCurrent);
}

void toggleWeightedAccuracy(SettingsStore& store, EvalSettings& settings) {
    settings.weightedAccuracy = !settings.weightedAccuracy;
    store.setBoolean(kIniSetting, kZqlJq, settings.weightedAccuracy);
}

void chooseSelectedMethod(SettingsStore& store, EvalSettings& settings, bool selected) {
    settings.selectedMethod = selected;
    store.setBoolean(kIniSetting, kJsff, selected);
}

// The index is a position in subGames, while the game's code is what gets stored and what
// setupMenuChecks compares.
void chooseLotteryKind(SettingsStore& store, EvalSettings& settings, const GameProfile& profile, int index) {
    if (index < 0 || size_t(index) >= profile.subGames.size()) return;
    settings.lotteryKind = profile.subGames[size_t(index)].code;
    store.setInteger(kIniSetting, kGsZl, settings.lotteryKind);
}

// Both indexes must lie within subGames, since at() throws otherwise. The texts go into one arg()
// call, which fills all places in a single pass, so a percent sign inside a name is not taken for
// a place marker.
QString gameSwitchQuestion(const GameProfile& profile, int from, int to) {
    const SubGame& f = profile.subGames.at(size_t(from));
    const SubGame& t = profile.subGames.at(size_t(to));
    return QStringLiteral("切换到%1吗？\n\n%1有自己的开奖历史和公式，存在程序文件夹的 %2 中；"
                          "%3的开奖历史和公式留在 %4 中，切换回来时仍在。")
        .arg(t.name, t.databaseFile, f.name, f.databaseFile);
}

QString gameSwitchRefused(const GameProfile& profile, const QString& work, int to) {
    return QStringLiteral(
               "%1正在进行，它用的是当前彩种的数据，现在不能切换到%2。\n请等它结束或停止它以后再切换。")
        .arg(work, profile.subGames.at(size_t(to)).name);
}

// `why` is free text and may contain something like "%3"; filling all places in one arg() call
// keeps it as written.
QString gameSwitchFailed(const GameProfile& profile, int from, int to, const QString& why) {
    return QStringLiteral("无法切换到%1：\n%2\n\n程序仍使用%3的开奖历史和公式。")
        .arg(profile.subGames.at(size_t(to)).name, why, profile.subGames.at(size_t(from)).name);
}

QString gameChoiceTitle() {
    return QStringLiteral("彩种选择");
}

// Exclusion and weighting are assigned directly because their toggles would only flip whatever is
// set now. The values equal the fallbacks readEvalSettings uses for absent keys. Choosing
// look-back 3 also ends the issue interval where the menu has the range item.
void restoreDefaults(SettingsStore& store, EvalSettings& settings, const GameProfile& profile) {
    chooseResultRow(store, settings, false);
    settings.excludeCurrent = true;
    store.setBoolean(kIniSetting, kSyBq, true);
    settings.weightedAccuracy = true;
    store.setBoolean(kIniSetting, kZqlJq, true);
    store.setInteger(kIniSetting, kIniSerchDay, yearsSettingOf(profile).restoreValue);
    chooseLookback(store, settings, profile, 3);
}

// The fallback is the dialog's default, which may differ from the defaultUpdateYears that
// readEvalSettings takes at start-up. No upper limit is applied here; yearsOfAnswer checks it on
// the answer.
int storedUpdateYears(const SettingsStore& store, const GameProfile& profile) {
    const int fallback = yearsSettingOf(profile).dialogDefault;
    const int years = store.integer(kIniSetting, kIniSerchDay, fallback);
    return years < 1 ? fallback : years;
}

// The answer goes into a 16-bit whole number as the Basic's assignment did:
// the whole text must be a number, and the rounded value must fit.
std::optional<int> yearsOfAnswer(const GameProfile& profile, const QString& answer) {
    bool ok = false;
    const double number = answer.toDouble(&ok);
    if (!ok || !std::isfinite(number)) return std::nullopt;
    const double whole = vb::roundHalfEven(number);
    if (whole < -32768 || whole > 32767) return std::nullopt;
    const YearsSetting row = yearsSettingOf(profile);
    // The range applies to the rounded value: with limits 2 and 10, "1.5" becomes 2 and "10.5"
    // becomes 10, both accepted, while "1.4" becomes 1 and is refused.
    if (whole < row.minYears || whole > row.maxYears) return std::nullopt;
    return int(whole);
}

bool runYearsDialog(SettingsStore& store, EvalSettings& settings, const GameProfile& profile,
                    const AskText& ask, const ShowMessage& show) {
    const YearsSetting row = yearsSettingOf(profile);
    // This assignment stays in force even when the dialog is then cancelled.
    settings.updateYears = storedUpdateYears(store, profile);
    for (;;) {
        // A refused answer does not change updateYears, so every round proposes the same number.
        const std::optional<QString> answer =
            ask(row.prompt, row.title, QString::number(settings.updateYears));
        if (!answer || answer->isEmpty()) return false;
        if (const std::optional<int> years = yearsOfAnswer(profile, *answer)) {
            settings.updateYears = *years;
            store.setInteger(kIniSetting, kIniSerchDay, *years);
            return true;
        }
        show(row.rangeMessage, row.rangeTitle);
    }
}
