// The user's evaluation options as values: the look-back, the weighting, the
// issue interval and the other choices of the settings menus. They are the
// same fields in every game (no game answers any of them for the user); the
// core reads them, the program reads and writes them in the settings store
// (app/). What a game decides for itself is in its profile.
#pragma once

#include <QString>
#include <QtGlobal>

// Section of the settings that holds the evaluation options.
inline const QString kIniSetting = QStringLiteral("IniSetting");

// An interval of issues, both ends included; issues compare as numbers.
struct IssueRange {
    qint64 first = 0;
    qint64 last = 0;

    bool contains(qint64 issue) const { return issue >= first && issue <= last; }
};

// The look-back item that takes its count from the issue-range dialog.
inline constexpr int kIssueRangeChoice = 10;

struct EvalSettings {
    // The official game chosen ("GsZl") where the program serves several; may
    // hold the code of none of them.
    int lotteryKind = 0;
    int updateYears = 3;         // years of history the online update keeps
    bool selectedMethod = false; // 计算选中公式 (Option6(1)) rather than 最优公式法
    bool showInCurrent = false;  // results shown in the current row ("Canshu")
    bool excludeCurrent = true;  // SyBq
    bool weightedAccuracy = true;
    int lookbackChoice = 3;      // JSQS: index of the look-back menu item
    int lookbackPeriods = 300;   // 0: all periods
    // Games with the issue-range dialog: its count ("intJsqs"), whether its
    // interval is in force ("ZDqujian") and the interval ("lngJSFw0/1").
    int issueRangeCount = 0;
    bool useIssueRange = false;
    IssueRange issueRange;

    // Column whose values the grids show: "Canshu" or "PreCanshu".
    QString resultColumn() const { return showInCurrent ? QStringLiteral("Canshu") : QStringLiteral("PreCanshu"); }
};

// Look-back periods of menu item JSQS = 0..9; 0 means all periods.
int lookbackPeriodsOf(int choice);
