// The settings menu behind "软件设置(&T)": its items, the per-game rows of
// its years item, and what each item changes. Every change goes into the
// shared evaluation options and into the settings store at once; the window
// only ticks its items and, for a look-back choice, verifies again.
#pragma once

#include "app/sharedState.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class SettingsStore;
struct GameProfile;

// One entry of the pop-up menu: an item, a separator or a sub-menu.
struct SetupMenuItem {
    enum class Kind { Action, Separator, SubMenu };
    Kind kind = Kind::Action;
    QString name; // objectName, "mnuQs(3)" for array items; empty for separators
    QString caption;
    bool checkable = false;
    std::vector<SetupMenuItem> children; // sub-menus only
};

// Items of `mnuSetup` in menu order.
std::vector<SetupMenuItem> setupMenuItems(const GameProfile& profile);
// Name of item `index` of the official game choice ("mnu3D(0)" ...), one item
// per game the program serves.
QString lotteryKindItem(int index);

// Ticks of the checkable items that follow from `settings`, by item name.
QHash<QString, bool> setupMenuChecks(const GameProfile& profile, const EvalSettings& settings);

// Caption of look-back item i (0..9) of `mnuQs`.
QString lookbackCaption(int choice);

// The years item and dialog of one game.
struct YearsSetting {
    QString menuCaption;  // mnuSetDay
    int startDefault = 3; // "IniSerchDay" read at start-up when absent
    int dialogDefault = 3;
    int restoreValue = 3; // what the restore stores
    int minYears = 2;
    int maxYears = 10;
    QString prompt;
    QString title;        // of the input box
    QString rangeMessage; // shown for an answer out of range
    QString rangeTitle;
};

// The row of the game; games without one of their own get the defaults of
// the profile.
YearsSetting yearsSettingOf(const GameProfile& profile);

// mnuQs(i): stores "JSQS" and takes its period. The caller verifies again,
// also when i was already chosen.
// Where the menu has item 10 (the issue-range dialog's), it stores "JSQS"
// alone (the dialog sets the rest), and items 0..9 also end the interval's
// force. A choice beyond the game's items changes nothing.
void chooseLookback(SettingsStore& store, EvalSettings& settings, const GameProfile& profile, int choice);

// Whether the issue interval is in force, stored as "ZDqujian" at once.
void setUseIssueRange(SettingsStore& store, EvalSettings& settings, bool on);
// mnuYsXs(i): results in the row of their draw (i = 1) or the next (i = 0).
void chooseResultRow(SettingsStore& store, EvalSettings& settings, bool showInCurrent);
// mnuBuhan: leaves the current draw out of the look-back, or takes it in.
void toggleExcludeCurrent(SettingsStore& store, EvalSettings& settings);
// mnuZqlJq
void toggleWeightedAccuracy(SettingsStore& store, EvalSettings& settings);
// The code of official game i, stored as "GsZl"; the caller opens that
// game's database (Session::switchGame does both).
void chooseLotteryKind(SettingsStore& store, EvalSettings& settings, const GameProfile& profile, int index);
// mnu3D(i) for a game other than the one served: the question (否 by
// default) before the program changes over to game `to`'s database.
QString gameSwitchQuestion(const GameProfile& profile, int from, int to);
// mnu3D(i) while `work` runs: it works on the served game's database, so
// the choice of game `to` waits for its end.
QString gameSwitchRefused(const GameProfile& profile, const QString& work, int to);
// The database of game `to` could not be opened (`why`): game `from` is still served.
QString gameSwitchFailed(const GameProfile& profile, int from, int to, const QString& why);
// The title of these messages.
QString gameChoiceTitle();
// Option6: stores "JSFF" = whether "计算选中公式" is chosen.
void chooseSelectedMethod(SettingsStore& store, EvalSettings& settings, bool selected);

// meuHfmr: the look-back, result row, exclusion and weighting go back to
// their defaults; "IniSerchDay" gets the game's restore value in the store
// only, so the running update keeps its years until the next start or the
// next years dialog. "JSFF" stays as it is.
void restoreDefaults(SettingsStore& store, EvalSettings& settings, const GameProfile& profile);

// The stored "IniSerchDay", or the dialog default when absent or below 1.
int storedUpdateYears(const SettingsStore& store, const GameProfile& profile);

// An answer of the years dialog as a whole number of years: the answer must
// be wholly a number, rounded half to even; nullopt when it is not a number
// or the years lie outside the game's range.
std::optional<int> yearsOfAnswer(const GameProfile& profile, const QString& answer);

// Asks for the years: the proposal is the input box's text; returns the
// answer, nullopt for Cancel.
using AskText = std::function<std::optional<QString>(const QString& prompt, const QString& title,
                                                     const QString& proposal)>;
using ShowMessage = std::function<void(const QString& text, const QString& title)>;

// mnuSetDay: reloads the years from the store, then asks until an answer in
// range (stored as "IniSerchDay") or Cancel/an empty answer (nothing stored).
// Returns whether years were stored.
bool runYearsDialog(SettingsStore& store, EvalSettings& settings, const GameProfile& profile,
                    const AskText& ask, const ShowMessage& show);
