/*
 * Turns stored settings and a game's profile into the values the evaluation works with.
 * readStartupSettings is the entry for program start and writes to the store; it relies on
 * readEvalSettings, which only reads and replaces values that fail its checks. verifyOptionsOf
 * later reduces these settings to what a verification needs, and formulaKind resolves a position
 * and play to a formula table without touching the store.
 */
#include "app/sharedState.h"

#include "model/gameProfile.h"
#include "history/issue.h"
#include "platform/settings.h"
#include "platform/vbmath.h"

// Absent, it is the first game. A stored text that is no number, or none
// within 16 bits, chooses no game (0, no item checked); any 16-bit number is
// kept, even one the menu never sets.
int storedLotteryKind(const SettingsStore& store, const GameProfile& profile) {
    if (profile.subGames.empty()) return 0;
    const QString stored =
        store.text(kIniSetting, QStringLiteral("GsZl"), QString::number(profile.subGames.front().code));
    bool isNumber = false;
    // Rounding comes before the range test, so "32767.4" is kept as 32767. A NaN or infinity fails
    // the comparisons and gives 0, before any conversion to int.
    const double number = vb::roundHalfEven(stored.trimmed().toDouble(&isNumber));
    return isNumber && number >= -32768 && number <= 32767 ? int(number) : 0;
}

EvalSettings readStartupSettings(SettingsStore& store, const GameProfile& profile, qint64 firstIssue,
                                 qint64 lastIssue) {
    // An absent counter counts as 1, so the first start stores 2.
    if (profile.countsStarts)
        store.setInteger(QStringLiteral("Option"), QStringLiteral("Usetimes"),
                         store.integer(QStringLiteral("Option"), QStringLiteral("Usetimes"), 1) + 1);
    const EvalSettings s = readEvalSettings(store, profile, firstIssue, lastIssue);
    // Writes the resolved code back: an absent key now holds the first game's code, and an
    // unreadable text is replaced by 0.
    if (!profile.subGames.empty()) store.setInteger(kIniSetting, QStringLiteral("GsZl"), s.lotteryKind);
    return s;
}

VerifyOptions verifyOptionsOf(const EvalSettings& settings, const GameProfile& profile) {
    VerifyOptions options{settings.lookbackPeriods, settings.excludeCurrent, settings.weightedAccuracy,
                          profile.windowTakesFirstDraw};
    // Without the interval in force, issueInterval stays as initialised; the period count is
    // passed either way.
    if (settings.useIssueRange) options.issueInterval = settings.issueRange;
    return options;
}

EvalSettings readEvalSettings(const SettingsStore& store, const GameProfile& profile, qint64 firstIssue,
                              qint64 lastIssue) {
    EvalSettings s;
    if (!profile.subGames.empty()) s.lotteryKind = storedLotteryKind(store, profile);
    s.updateYears = store.integer(kIniSetting, QStringLiteral("IniSerchDay"), profile.defaultUpdateYears);
    // Zero years would make the online update keep no history at all.
    if (s.updateYears < 1)
        s.updateYears = profile.defaultUpdateYears;
    s.selectedMethod = store.boolean(kIniSetting, QStringLiteral("JSFF"), profile.defaultSelectedMethod);
    s.showInCurrent = store.boolean(kIniSetting, QStringLiteral("LsXs"), false);
    s.excludeCurrent = store.boolean(kIniSetting, QStringLiteral("SyBq"), true);
    s.weightedAccuracy = store.boolean(kIniSetting, QStringLiteral("ZqlJq"), true);
    s.lookbackChoice = store.integer(kIniSetting, QStringLiteral("JSQS"), 3);
    if (s.lookbackChoice < 0 || s.lookbackChoice >= profile.lookbackItems)
        s.lookbackChoice = 3;
    s.lookbackPeriods = lookbackPeriodsOf(s.lookbackChoice);
    // Without the range item these keys are not read, and the interval fields keep their initial
    // values.
    if (profile.lookbackItems > kIssueRangeChoice) {
        s.issueRangeCount = store.integer(kIniSetting, QStringLiteral("intJsqs"), 0);
        if (s.issueRangeCount < 0 || s.issueRangeCount > 32767)
            s.issueRangeCount = 0;
        // Replaces the period derived from the choice above, so the count must already have been
        // checked.
        if (s.lookbackChoice == kIssueRangeChoice)
            s.lookbackPeriods = s.issueRangeCount;
        s.useIssueRange = store.boolean(kIniSetting, QStringLiteral("ZDqujian"), false);
        // Each end falls back on its own: a stored text that is no valid issue gives the caller's
        // first or last issue.
        auto bound = [&](const QString& key, qint64 def) {
            const QString t = store.text(kIniSetting, key, QString());
            return isValidIssue(t) ? t.toLongLong() : def;
        };
        s.issueRange = {bound(QStringLiteral("lngJSFw0"), firstIssue), bound(QStringLiteral("lngJSFw1"), lastIssue)};
    }
    return s;
}

FormulaKind formulaKind(const GameProfile& profile, int k, bool direct) {
    FormulaKind kind;
    kind.position = k;
    // An option without a second play (the first position) takes the first.
    kind.direct = direct || !profile.hasGroupPlay(k);
    // The lookup uses kind.direct, not the argument: asking for the group play where there is none
    // finds the direct row. Without a row, table and caption keep their initial values.
    if (const KindSpec* row = profile.kindOf(k, kind.direct)) {
        kind.table = row->table;
        kind.caption = row->caption;
    }
    return kind;
}
