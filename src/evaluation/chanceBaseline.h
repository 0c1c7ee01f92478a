// The baseline of a kind (基准): what naming a number at random would have
// given over the verification's window. At each draw, the share of the
// numbers the kind's formulas name (its value range) that would have
// succeeded under the kind's own rule, each set mapping the number into its
// own range as the verification does: kill, named in none of the tested
// sets; keep, named in one of them. The shares are weighed as the rate weighs
// its draws; a draw without a prediction (the oldest) has the share 0, a miss
// for chance as for a formula. Worked out once per kind, mode and window,
// never per formula, with what each draw takes out of the sums where a
// formula names no number in some of the sets: the verification sums that
// at those draws as it scores them, and the formula's 基准, 超基准 and Z值
// come from the sums and its rate (formulas/chanceFigures.h).
#pragma once

#include "evaluation/verify.h"
#include "formulas/chanceFigures.h"

#include <vector>

class History;

struct KindBaseline : ChanceFigures {
    VerifyWindow window;
    // p_i of each window draw (index = draw - window.first); 0 where no draw
    // can be predicted.
    std::vector<double> shares;
    // What a draw where a formula names no number in some of the sets takes
    // out of the sums, by the pattern of those sets (DrawChances), for the
    // verification of the kind's formulas over the same window and weights.
    std::vector<double> takenExpected, takenVariance;

    DrawChances draws() const { return {window.size(), takenExpected.data(), takenVariance.data()}; }
};

// The baseline of the kind whose formulas `table` holds, in mode `kill`,
// over the window of `options` (look-back or issue interval), weighted as
// `options` weighs the rate.
KindBaseline kindBaseline(const GameProfile& profile, const History& history, const QString& table, bool kill,
                          const VerifyOptions& options);
// The same over `window` rather than the window of `options` (the search's
// draws searched and held out); the weights start again at its first draw.
KindBaseline kindBaseline(const GameProfile& profile, const History& history, const QString& table, bool kill,
                          const VerifyOptions& options, const VerifyWindow& window);
