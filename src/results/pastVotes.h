// The per-issue vote list: the chosen formulas of one table and mode replayed
// over the whole history. On every draw they vote as the calculate command
// would on that draw, the numbers of the work table Errarr are ranked by
// their counts (fewest votes first), and the draw's issue, drawn numbers and
// ranking are kept. The past-results list sets each ranking against the
// draw that followed it.
//
// Each chosen formula is evaluated once over the whole history; a draw only
// reads the values. Formulas that are not chosen are not evaluated at all.
#pragma once

#include "platform/expected.h"

#include "evaluation/evaluationTypes.h"
#include "model/gameProfile.h"
#include "results/ranking.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <vector>

// One place of a ranking: the number standing there and its count.
struct RankPlace {
    int num = 0;
    int count = 0; // ETrrcount

    bool operator==(const RankPlace&) const = default;
};

// What a run records (PastIssueCount, PastIssue, PastDraw, PastRank), draws
// numbered k = 1.. in issue order and stored at k - 1.
struct PastVotes {
    QStringList issues;                        // PastIssue(k): strQQH
    std::vector<std::vector<int>> draws;       // PastDraw(k, j) at [k - 1][j - 1], positions 1..P
    std::vector<std::vector<RankPlace>> ranks; // PastRank(k, r) at [k - 1][r - 1], ascending by count
    bool kill = true;                          // the mode of the formulas replayed
    // The replayed kind's own zone, for the line that sets the rankings beside
    // chance as the verification counts: its numbers (the kind's vote range),
    // the positions that hold them, and per draw (at k - 1) their ranking
    // with the formulas' values mapped into them, where the ranks above map
    // them into another range; empty where those ranks serve.
    NumberRange zoneRange;
    std::vector<int> zonePositions;
    std::vector<std::vector<RankPlace>> zoneRanks;

    int count() const { return int(issues.size()); } // PastIssueCount
};

// A replay's outcome.
struct PastVoteRun {
    PastVotes votes;
    RankingList errarr;  // Errarr's rows after the run: the newest draw's counts
    int evaluations = 0; // formula evaluations made, for the record
    // The run was stopped: `votes` holds the draws recorded before the stop
    // (none when it stopped before the formulas were all evaluated) and
    // `errarr` the rows as they were before the run.
    bool stopped = false;
};

// The numbers the list's formulas of `table` name: their kind's vote range,
// or the first kind's where the game's list maps every kind there.
NumberRange pastVoteRange(const GameProfile& profile, const QString& table);

// The replay without the database. `set` is the table's formulas of the
// mode in idx order; those chosen in `state` under `table` vote, in that
// order. A kill formula counts one against the number its value names; a
// keep formula counts one against every number but the one it names, or
// against all of them when that number was already marked on the draw (see
// the keep rule in the .cpp). A formula that does not compile casts nothing.
// `errarrRows` are the rows of Errarr before the run, in table order; a row
// whose number lies outside the game's tallies keeps its counts and is
// ranked with them. Equal counts rank by number. `progress` is told the
// draws done before each draw is recorded. A raised `stop` ends the run
// early, looked at between formulas and before each draw is recorded.
PastVoteRun replayPastVotes(const GameProfile& profile, const History& history, FormulaCache& cache,
                            const std::vector<FormulaRecord>& set, const QString& table, bool kill,
                            const FormulaState& state, const RankingList& errarrRows,
                            const std::function<void(int done)>& progress = {},
                            const std::atomic<bool>* stop = nullptr);

// The rows of the work table Errarr in table order; fails when it cannot be
// read.
Expected<RankingList> readErrarr(db::Database& database);
// Writes the counts of `rows` into the existing Errarr rows of the same num,
// in one transaction; no row is added or removed.
Expected<> writeErrarr(db::Database& database, const RankingList& rows);

// The formulas of (table, mode) and Errarr read and replayed, nothing
// written. Fails when the database could not be read; `run` then still
// holds what could be computed from what was read.
Expected<> replayStoredPastVotes(db::Database& database, const GameProfile& profile, const History& history,
                                 FormulaCache& cache, const QString& table, bool kill,
                                 const FormulaState& state, PastVoteRun& run,
                                 const std::function<void(int done)>& progress = {},
                                 const std::atomic<bool>* stop = nullptr);

// Command12's core: the replay of replayStoredPastVotes, and Errarr written
// once when a draw was replayed. Fails when the database could not be read
// or written; `run` then still holds what could be computed.
Expected<> runPastVotes(db::Database& database, const GameProfile& profile, const History& history,
                        FormulaCache& cache, const QString& table, bool kill, const FormulaState& state,
                        PastVoteRun& run, const std::function<void(int done)>& progress = {});
