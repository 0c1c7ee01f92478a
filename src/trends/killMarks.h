// The player's chosen formulas on the trend chart: for every draw of the
// window, the kill (or keep) votes the chosen formulas of the current kind
// cast for it on the draw before, as the per-issue vote list replays them,
// and the next draw's votes (the row 下期). A drawn number that had kill
// votes is a failed kill.
#pragma once

#include "trends/numberTrend.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

struct PastVotes;

struct KillMarks {
    bool kill = true;        // the votes are kill votes; keep votes otherwise
    std::vector<int> parts;  // the parts of the trend the kind's votes fall on
    NumberRange range;       // the numbers the votes name
    // votes[row][n - range.low]: votes cast for window row `row`; empty rows
    // for draws without a draw before them in the replay.
    std::vector<std::vector<int>> votes;
    std::vector<int> next;   // the votes for the next draw (下期)
    // Per number: the draws of the window where it had votes, and of those
    // the draws where it came anyway (a failed kill).
    std::vector<int> votedDraws;
    std::vector<int> cameAnyway;
};

// The marks of `replay` (the chosen formulas of `kind` replayed over the
// whole history, as the per-issue vote list does) on the window of `trend`.
KillMarks killMarks(const NumberTrend& trend, const GameProfile& profile, const KindSpec& kind,
                    const PastVotes& replay, bool kill);
