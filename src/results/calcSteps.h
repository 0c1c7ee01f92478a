// The calculation steps of one formula (window "公式计算步骤"): for every draw,
// the drawn numbers, the formula with each of its terms replaced by its
// value on that draw, and the formula's value there as the engine computes
// it (the value that predicts the next draw).
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class FlexGridModel;
class FormulaCache;
class History;
struct GameProfile;

namespace calcsteps {

// 期号 and 当期号码, the grid's first columns, go into workbooks as text.
constexpr int kTextColumns = 2;

// One draw's line.
struct StepRow {
    QString issue;     // 期号
    QString drawn;     // 当期号码
    QString expansion; // each term but the last as its value, then the last as written
    QString value;     // 计算值(算下期); empty where the formula has no value

    bool operator==(const StepRow&) const = default;
};

// The terms of a formula: its text split at every "+" that stands outside
// parentheses, each term as written.
QStringList splitTerms(const QString& gongshi);

// A value as the grid writes it: whole numbers without a decimal point,
// others with up to 15 significant digits.
QString valueText(double value);

// The drawn numbers of `draw` (0 = oldest) as the list shows them: the
// digits of positions 1..P run together, or in the ball games each number as
// "00", blanks between the numbers of a zone and "+" before the second zone.
QString drawnText(const GameProfile& profile, const History& history, int draw);

// Every draw's line, oldest first. A term keeps its text where it has no
// value on the draw; a formula that does not compile shows every term as
// written and no value.
std::vector<StepRow> steps(const GameProfile& profile, const History& history, FormulaCache& cache,
                           const QString& gongshi);

// The window's grid: header "期号", "当期号码", `formulaCN`, "计算值(算下期)",
// its widths (the first two in twips as given) and alignments, then one row
// per line, served from `rows`.
void showSteps(FlexGridModel& grid, const QString& formulaCN,
               std::shared_ptr<const std::vector<StepRow>> rows, int issueWidth = 1300,
               int drawnWidth = 1000);

} // namespace calcsteps
