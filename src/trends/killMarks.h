// The player's chosen formulas on the trend chart: for every draw of the
// window, the kill (or keep) votes the chosen formulas of the current kind
// cast for it on the draw before, as the per-issue vote list replays them,
// and the next draw's votes (the row 下期). A drawn number that had kill
// votes is a failed kill.
//
// The pairing is the past-results list's: the ranking the list recorded at a
// draw votes for the draw that follows it, number for number as the list
// names them (the zone games' lists name every kind's numbers in the first
// zone's range), and a number came when it was drawn at a position the kind
// tests. Draws are matched by issue, so a replay of a longer history serves
// any window of it.
#pragma once

#include "trends/numberTrend.h"

#include <cstdint>
#include <vector>

struct PastVotes;

struct KillMarks {
    bool kill = true;        // the votes are kill votes; keep votes otherwise
    std::vector<int> parts;  // the parts of the trend the kind's votes fall on
    NumberRange range;       // the numbers the votes name
    // votes[row][n - range.low]: votes cast for window row `row`; empty rows
    // for draws without a draw before them in the replay. Kill votes are the
    // list's counts; in keep mode the list counts one against every number a
    // formula spares it from, so a number's keep votes are the draw's highest
    // count less its own.
    std::vector<std::vector<int>> votes;
    // The votes for the next draw (下期): the replay's last ranking, when it
    // was made at the window's newest draw; empty otherwise.
    std::vector<int> next;
    // Per row: the numbers drawn at the kind's tested positions, bit
    // (n - range.low).
    std::vector<std::uint64_t> came;
    // Per number: the draws of the window where it had votes, and of those
    // the draws where it came anyway (a failed kill; in keep mode, a kept
    // number that came).
    std::vector<int> votedDraws;
    std::vector<int> cameAnyway;

    // Whether part `part` of the trend shows the votes.
    bool marksPart(int part) const;
    // The votes `number` had for window row `row`; 0 where it had none or
    // the votes name no such number.
    int votesAt(int row, int number) const;
    // The votes `number` has for the next draw.
    int nextVotes(int number) const;
    // `number` had votes for row `row` and came there.
    bool failed(int row, int number) const;
    // The most votes any number had, on any row or for the next draw: what
    // the chart's shading is scaled to.
    int highestVote() const;
};

// The marks of `replay` (the chosen formulas of `kind` replayed over the
// whole history in the mode `kill`, as the per-issue vote list does) on the
// window of `trend`.
KillMarks killMarks(const NumberTrend& trend, const GameProfile& profile, const KindSpec& kind,
                    const PastVotes& replay, bool kill);
