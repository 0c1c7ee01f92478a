// What chance alone gives beside a formula's rate. A kind's baseline is the
// rate that naming a number of the kind at random would have had over the
// same draws with the same weights. Where a formula's value names no number
// of a tested set (a negative remainder), that set can neither fail its kill
// nor bear out its keep, so chance there is what naming a number at random
// gives in the other sets alone; where it names no number at all, its
// outcome is sure, a success for a kill and a miss for a keep, and so is
// chance's. Such draws then move neither the formula's 超基准 (its rate less
// its own baseline, 基准) nor its Z值 (how many standard deviations its
// weighted hits stand from what chance expects). The kind's sums are worked
// out once per kind, mode and window by the verification
// (evaluation/chanceBaseline.h), which counts what the draws where a formula
// named no number take out of them; a formula's figures are then a few
// operations, here, so that the grid, its sorting, its filter and the
// exports read the same figures.
#pragma once

#include <QString>
#include <QtGlobal>
#include <cmath>
#include <optional>

// A kind's sums over a window, with w_i the weight the rate gives draw i and
// p_i the share of the kind's numbers that would have succeeded there.
struct ChanceFigures {
    double rate = 0;        // Σ w p ÷ Σ w, in percent (0..100): the kind's baseline
    qint64 totalWeight = 0; // Σ w
    double expected = 0;    // Σ w p: the hit weight chance expects
    double variance = 0;    // Σ w² p (1 - p)
    bool operator==(const ChanceFigures&) const = default;
};

// What the draws of a window where a formula named no number in some tested
// set take out of the kind's sums, p' being chance there as the formula
// stands (see above).
struct NoNumberDraws {
    double expected = 0; // Σ w (p - p')
    double variance = 0; // Σ w² (p (1 - p) - p' (1 - p'))
    bool operator==(const NoNumberDraws&) const = default;
};

// One formula's figures beside chance.
struct FormulaChance {
    double baseline = 0;     // 基准, in percent
    double excess = 0;       // 超基准: the rate less 基准, in percentage points
    std::optional<double> z; // Z值; none where chance leaves no spread
};

// The figures of a formula of the kind of `kind` that reached `hitWeight`
// (its successes' weights, as its rate sums them) and named no number on
// the draws `none`: Z = Σw(h - p) ÷ √Σw²p(1 - p), each p the formula's own.
// Inline: a caller that reads one figure of tens of thousands of formulas
// (the grid's line, a sort) works out that one alone.
inline FormulaChance formulaChance(const ChanceFigures& kind, qint64 hitWeight, const NoNumberDraws& none = {}) {
    FormulaChance f;
    if (kind.totalWeight <= 0) return f;
    const double expected = kind.expected - none.expected;
    const double total = double(kind.totalWeight);
    f.baseline = expected / total * 100.0;
    const double over = double(hitWeight) - expected;
    f.excess = over / total * 100.0;
    // What is left after the draws taken out can differ from nothing by the
    // rounding of the sums alone.
    const double variance = kind.variance - none.variance;
    if (variance > kind.variance * 1e-9) f.z = over / std::sqrt(variance);
    return f;
}

// The texts the grid and the exports show: "81.82%", "+3.10" / "-8.16"
// ("0.00" for what rounds to nothing), "2.3" (empty for no Z值); the
// baseline's figure without "%": "81.82".
QString baselineText(double ratePercent);
QString baselineFigure(double ratePercent);
QString excessText(double points);
QString zText(std::optional<double> z);
// Whether a formula's 超基准 shows below zero (the grid greys its row), and
// whether it shows above (the filter's 超基准为正).
bool belowChance(double points);
bool aboveChance(double points);

// The one-sided chance that luck alone gives a Z值 of 2 or more.
inline constexpr double kChanceOfZ2 = 0.0228;
// The line above the formula grid: "本类 1,024 条公式中 63 条 Z值 ≥ 2；若全凭
// 运气约有 23 条", the expected count being formulas × kChanceOfZ2 rounded.
QString chanceSummary(int formulas, int atLeastZ2);
