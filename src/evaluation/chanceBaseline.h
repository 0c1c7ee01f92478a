// The baseline of a kind (基准): what naming a number at random would have
// given over the verification's window. At each draw, the share of the
// numbers the kind's formulas name (its value range) that would have
// succeeded under the kind's own rule, each set mapping the number into its
// own range as the verification does: kill, named in none of the tested
// sets; keep, named in one of them. The shares are weighed as the rate weighs
// its draws; a draw without a prediction (the oldest) has the share 0, a miss
// for chance as for a formula. Worked out once per kind, mode and window,
// never per formula: a formula's 超基准 and Z值 then come from its rate and
// hits alone (formulas/chanceFigures.h).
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

// The chance that a number of `named` chosen at random succeeds at `draw`
// under the rule of the `tested` sets in mode `kill`: 0 for the oldest draw
// (nothing predicts it) and for no set. For k numbers killed at random the
// expected misses at the draw are k × (1 - share).
double drawShare(const History& history, const TestedSets& tested, const NumberRange& named, bool kill,
                 int draw);
