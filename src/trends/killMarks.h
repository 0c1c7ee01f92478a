// The player's chosen formulas on the trend chart: for every draw of the
// window, the kill (or keep) votes the chosen formulas of the current kind
// cast for it on the draw before, and the votes for the next draw (the row
// 下期).
//
// What is counted is what the calculate command (计算选中公式) counts: on
// each draw, the chosen formulas of the kind and mode vote as the command's
// chosen-formula pass does when that draw is its target, so 下期 holds the
// command's tallies, in keep mode too (a game's own keep rule included).
// A kind that tests two zones (前后区, 红蓝) votes in each zone: a formula's
// value is mapped with each zone's own range, as the verification maps it,
// and its votes fall on that zone's columns. The zone of the kind's vote
// range counts by the command's rule; another zone counts one vote at the
// number named there, which is what the verification tests.
//
// A number that came with kill votes is a failed kill: exactly where the
// verification counts a miss of a formula that voted for it. In keep mode a
// number that came with keep votes is a kept number that came. The footer
// counts the columns of each part on their own: the draws a number had
// votes in them, and of those the draws it came there.
#pragma once

#include "trends/numberTrend.h"

#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class FormulaCache;
class FormulaState;
class History;
struct FormulaRecord;

// The votes the chosen formulas of one kind cast in one mode on a run of
// draws of a history, each draw's values voting for the draw after it.
struct KindVotes {
    bool kill = true;
    // Per tested set of the kind (a zone): the numbers its votes name.
    std::vector<NumberRange> ranges;
    // Per draw k of the run, oldest first: its issue, and the issue of the
    // draw after it, empty for the newest draw (its votes are for 下期).
    QStringList castOn;
    QStringList castFor;
    int positions = 0;
    // The numbers of the draw after k, position 1 first, at k * positions;
    // zeros for the newest draw.
    std::vector<int> drawnFor;
    // tallies[s][k * ranges[s].count() + n - low]: the votes for number n of
    // set s cast on draw k.
    std::vector<std::vector<int>> tallies;
    int voters = 0; // the chosen formulas
    // The run was stopped before its end: the votes are of no use.
    bool stopped = false;

    int draws() const { return int(castOn.size()); }
    // The votes of set `s` cast on draw k, ranges[s].count() numbers.
    const int* votes(int s, int k) const;
};

// The votes the chosen formulas of `set` (the formulas of `table` in the mode
// `kill`, idx order) cast on draws first..last of `history` (clamped to it).
// Each formula is compiled once through `cache` and evaluated once over the
// draws. `progress` is told the formulas done of voters; a raised `stop`,
// looked at before each formula is compiled and before each is evaluated
// and tallied, ends the work early with `stopped` set.
KindVotes chosenKindVotes(const GameProfile& profile, const History& history, FormulaCache& cache,
                          const std::vector<FormulaRecord>& set, const QString& table, bool kill,
                          const FormulaState& state, int first, int last,
                          const std::function<void(int done, int voters)>& progress = {},
                          const std::atomic<bool>* stop = nullptr);

struct KillMarks {
    // The marks in the columns of one part of the trend.
    struct PartMarks {
        NumberRange range; // unset: the part's columns show no votes
        // votes[row][n - range.low]: the votes cast for window row `row`; an
        // empty row where they are not known.
        std::vector<std::vector<int>> votes;
        std::vector<int> next; // 下期; empty where not known
        // Per row: the numbers of the range drawn there at a position the
        // kind tests and the part's columns show, bit (n - range.low).
        std::vector<std::uint64_t> came;
        // Per number: the rows where it had votes, and of those the rows
        // where it came anyway.
        std::vector<int> votedDraws;
        std::vector<int> cameAnyway;
    };

    bool kill = true; // the votes are kill votes; keep votes otherwise
    // Whether the votes of the past rows are known (the replay ran); else
    // only 下期's.
    bool replayed = false;
    // The parts of the trend whose columns show votes, ascending.
    std::vector<int> parts;
    // Indexed by part of the trend.
    std::vector<PartMarks> byPart;

    // Whether the columns of part `part` show the votes.
    bool marksPart(int part) const;
    // The votes `number` had in `part`'s columns for window row `row`; 0
    // where it had none or they are not known.
    int votesAt(int row, int part, int number) const;
    // The votes `number` has in `part`'s columns for the next draw.
    int nextVotes(int part, int number) const;
    // `number` had votes in `part`'s columns for row `row` and came there.
    bool failed(int row, int part, int number) const;
    // The rows where `number` had votes in `part`'s columns, and of those
    // the rows where it came there; -1 where they are not known.
    int votedDraws(int part, int number) const;
    int cameAnyway(int part, int number) const;
    // The most votes any number had, on any row or for the next draw: what
    // the chart's shading is scaled to.
    int highestVote() const;
};

// The marks of the chosen formulas of `kind` on the window of `trend`: 下期
// from `next` (the votes cast on the trend's newest draw), the rows from
// `past`; either may be missing. Draws are matched by issue, so votes of a
// longer run serve any window within it.
KillMarks killMarks(const NumberTrend& trend, const KindSpec& kind, bool kill, const KindVotes* next,
                    const KindVotes* past);
