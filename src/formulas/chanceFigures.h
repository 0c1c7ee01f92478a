// What chance alone gives beside a formula's rate. A kind's baseline (基准)
// is the rate that naming a number at random would have had over the same
// draws with the same weights; a formula's 超基准 is its rate less that,
// and its Z值 how many standard deviations its hits stand from the hits
// chance expects. The baseline itself is worked out once per kind, mode and
// window by the verification (evaluation/chanceBaseline.h); what a formula
// adds to it is a few operations on its rate and hits, here, so that the
// grid, its sorting and its filter read the same figures.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// A kind's baseline over a window as the figures of one formula need it.
struct ChanceFigures {
    double rate = 0;         // weighted as the rate is, in percent (0..100)
    double expectedHits = 0; // Σ p_i over the window's draws, unweighted
    double variance = 0;     // Σ p_i (1 - p_i)
};

// 超基准: `ratePercent` less the baseline, in percentage points.
double excessPoints(double ratePercent, const ChanceFigures& b);
// Z值: (hits - Σp) / sqrt(Σp(1 - p)), `hits` unweighted; nullopt when the
// variance is 0 (every draw certain either way, or no draw).
std::optional<double> zScore(qint64 hits, const ChanceFigures& b);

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
