// The issue-range dialog's rules: which option it loads with and what its OK
// checks and stores. The window only shows the boxes and the refusal.
#pragma once

#include "evaluation/evalSettings.h"

#include <QString>
#include <optional>

class SettingsStore;

// The dialog's options Option1(0..2).
enum IssueRangeOption { AllDraws = 0, Interval = 1, LastDraws = 2 };

// What the boxes Text1(0..2) hold when OK is pressed.
struct IssueRangeBoxes {
    int option = AllDraws;
    QString first;
    QString last;
    QString count;
};

struct IssueRangeRefusal {
    int box = 0; // Text1 index of the box at fault
    QString message;
};

// The option a fresh dialog shows: the interval while it is in force, else
// the count of draws when one is in force, else every draw; so OK on a
// reopened dialog keeps what is in force.
int issueRangeLoadOption(const EvalSettings& settings);

// OK: a box the chosen option needs must hold an issue of the form or a count
// 0..32767 (empty counts 0), else nothing is stored and the refusal names it.
// Otherwise every valid box is stored ("lngJSFw0", "lngJSFw1", "intJsqs") and
// taken into `settings`; every draw stores the count 0.
std::optional<IssueRangeRefusal> confirmIssueRange(SettingsStore& store, EvalSettings& settings,
                                                   const IssueRangeBoxes& boxes);
