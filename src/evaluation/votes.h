// The calculate command: three option groups of the main window pick one of
// eight vote procedures. The chosen-formula procedures let every chosen
// formula of a table vote for the number its value on the target draw names;
// the best-formula procedures walk the table's formulas in the order of their
// statistics and stop once enough different numbers are voted. The single-
// position procedures vote into tally position 0 over the current table, the
// ones by position into positions 1..CurPosition over each position's
// first-play table; in a game that votes by kind they run one pass over the
// current table into position CurPosition. The target draw is the newest draw (its values predict
// the next one) or the draw before a past issue.
#pragma once

#include "evaluation/bestSettings.h"
#include "evaluation/evaluationTypes.h"
#include "evaluation/voteTallies.h"
#include "platform/expected.h"

#include <QString>
#include <optional>
#include <vector>

struct KindSpec;
struct NumberRange;

// The procedures by their dispatch index: 1 for the first play (opTDG(0)),
// + 2 for the chosen formulas (Option6(1)), + 4 for a past issue (Option5(1)).
enum class VoteProcedure {
    EvalBestNext = 0,
    EvalBestNextByPos = 1,
    EvalChosenNext = 2,
    EvalChosenNextByPos = 3,
    EvalBestCheck = 4,
    EvalBestCheckByPos = 5,
    EvalChosenCheck = 6,
    EvalChosenCheckByPos = 7,
};

int calculateIndex(bool firstPlay, bool chosenFormulas, bool pastIssue);
// The index of the main window's options: a game without plays counts its
// first play as chosen.
int calculateIndex(const GameProfile& profile, bool directPlay, bool chosenFormulas, bool pastIssue);
VoteProcedure voteProcedureOf(int index);
QString voteProcedureName(VoteProcedure procedure);
// The name in `profile`'s game: where the runs vote by kind, the first-play
// procedures are the kind's own.
QString voteProcedureName(const GameProfile& profile, VoteProcedure procedure);
bool isByPosition(VoteProcedure procedure);
bool isChosenMethod(VoteProcedure procedure);
bool isPastIssue(VoteProcedure procedure);

// The draw whose values vote, as an index in issue order; -1 when there is
// none (an empty history, or the first stored draw typed as the past issue).
int nextDrawTarget(const History& history);
// The draw before the issue typed into Text3 (trimmed, matched exactly), or
// the message that refuses the typed issue.
Expected<int> pastIssueTarget(const History& history, const QString& typed);

// The formulas a chosen-formula pass counted (CountedFormulas), with the
// table and mode they belong to.
struct CountedFormulas {
    QString table;
    bool kill = true;
    std::vector<int> idxs; // set order

    int count() const { return int(idxs.size()); }
};

// What one pass over one formula table left besides its tallies.
struct VotePass {
    int position = 0;
    QString table;
    int setSize = 0;          // FormulaCount: formulas of the table in the mode
    std::vector<int> walk;    // RowIdx: idx of each formula taken, in walk order
    std::vector<int> counted; // chosen formulas counted (chosen-formula passes)
};

// What a procedure did.
struct VoteRun {
    VoteProcedure procedure = VoteProcedure::EvalBestNext;
    // The past issue was refused, or a formula table could not be read:
    // `message` says which, and the tallies and PickCount are as they were.
    bool refused = false;
    QString message;
    bool handOver = true;         // false: no confirmed best settings, no ranking window
    std::vector<VotePass> passes; // in position order
    QString curTable;             // CurTable after the run
    CountedFormulas counted;      // chosen-formula runs: the last pass's
    // PickCount: how many numbers a tab of a picking ranking window takes;
    // 1 after the chosen formulas, KeepLimit after the best ones.
    int pickCount = 1;
    // The past-issue procedures: the draw the ranking is set against (the
    // one after the issue voted for).
    std::optional<int> pastDraw;

    // The positions of the passes, in the run's order.
    std::vector<int> passedPositions() const;
};

// Everything a procedure reads; `state` receives the computed values.
struct VoteInput {
    const GameProfile& profile;
    const History& history;
    FormulaStore& store;
    FormulaCache& cache;
    FormulaState& state;
    bool kill = true;    // KillMode
    int curPosition = 1; // CurPosition
    QString curTable;    // CurTable, the table of the single-position procedures
    QString pastIssue;   // Text3, for the past-issue procedures
    BestSettings best;   // for the best-formula procedures
};

// The formulas of `table` in the mode `kill`, as a vote run reads them; a
// table that cannot be read gives the message for the user that names it,
// rather than voting as an empty one.
Expected<std::vector<FormulaRecord>> voteSet(const GameProfile& profile, FormulaStore& store, const QString& table,
                                             bool kill);

// How the chosen-formula passes count: one vote at the number a chosen
// formula names, or the game's own rule for its kind and mode
// (GameProcedures::chosenVote). A vote adds the same to the tallies whatever
// the others gave, so the tallies of many votes are the sum of their counts.
class ChosenVoteRule {
public:
    // The rule of `kind` (none: one vote at the number named) in the mode
    // `kill`, over tallies of `numberSlots` numbers (0..numberSlots - 1).
    ChosenVoteRule(const GameProfile& profile, const KindSpec* kind, bool kill, int numberSlots);
    // The tallies, indexed by number, of the votes `named` counts: named[n]
    // formulas named number n of the kind's vote range. Both hold `numberSlots`
    // numbers.
    void tally(const std::vector<int>& named, std::vector<int>& tallies) const;

private:
    int m_slots = 0;
    int m_low = 0;
    // What one vote for low + i adds, numberSlots numbers a vote; empty for the
    // rule of one vote at the number named.
    std::vector<int> m_effects;
};

// One chosen-formula pass over `set`, the formulas of `table` in the run's
// mode, into tally `position`: every chosen formula counts, and votes by its
// value on `targetDraw`; each chosen formula gets its value on the newest
// draw as its computed value, the others none.
VotePass chosenPass(const VoteInput& in, const QString& table, const std::vector<FormulaRecord>& set,
                    int position, int targetDraw, VoteTallies& tallies);

// The formulas of `set` in the order of the best settings' three levels, by
// the statistics stored with each formula in its table (as the verification
// of that table last wrote them back), ties in the order of `set`.
std::vector<FormulaRecord> bestOrder(const std::vector<FormulaRecord>& set, const BestSettings& best);
// How many different numbers of `range` end a best walk: all but the keep
// limit in kill mode, the keep limit in keep mode; 0 when that is beyond 16
// bits.
int bestLimit(const NumberRange& range, bool kill, int keepLimit);
// One best-formula pass: the walk in bestOrder() until `bestLimit` different
// numbers are voted; each chosen formula walked gets its remainder on the
// target draw as its computed value, every other formula of the set none.
// With `taken` (indexed by number, shared by the passes of one run) a taken
// number counts as covered, the count is redone after every chosen formula,
// and the numbers the pass leaves without a vote become taken.
VotePass bestPass(const VoteInput& in, const QString& table, const std::vector<FormulaRecord>& set,
                  int position, int targetDraw, VoteTallies& tallies, std::vector<char>* taken = nullptr);

// Runs `procedure` (the dispatch of Command23). Every table of the run is
// read first; one that cannot be read refuses the run, naming it, and leaves
// the tallies and the 计算值 as they were.
VoteRun runVoteProcedure(VoteProcedure procedure, const VoteInput& in, VoteTallies& tallies);
