// What the best-formula settings window sets for the best-formula method:
// three sort levels over the formulas' statistics and the keep limit. They
// live for the run of the program and are never stored.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

struct FormulaStats;

struct BestSettings {
    std::array<QString, 3> sortKey; // SortKey: statistic column of level 1..3
    std::array<bool, 3> sortDesc{}; // SortDesc
    int keepLimit = 0;              // KeepLimit, 16-bit

    // SortKey(0) is set only by a confirmed settings window.
    bool confirmed() const { return !sortKey[0].isEmpty(); }
};

// The statistic columns a level may name, in the window's order: sglGsRate,
// intGsErrCon, intGsTrueCon, intGsErrLst, intGsTrueLst.
QStringList bestSortColumns();

// The statistic that `column` names (matched without regard to case);
// nullopt for a name that is none of bestSortColumns().
std::optional<double> statisticOf(const FormulaStats& stats, const QString& column);

// The keep limit typed as `text`: the number it starts with (blanks ignored,
// no number giving 0) rounded half to even; nullopt when that lies beyond
// -32768..32767.
std::optional<int> keepLimitOf(const QString& text);
