// The keep rule, as the list always counted it: on each draw the numbers
// start unmarked. A chosen keep formula marks every number and counts one
// against each; then, if it names a number that was still unmarked before
// it, that number is unmarked again, loses the count and gains one more keep
// vote. The marks build up in idx order, so 3, 3, 5 and 5, 3, 3 differ. The
// marks of a draw only ever take three shapes (all unmarked, one unmarked,
// none unmarked), which is what DrawTallies::unmarked holds.
#include "results/pastVotes.h"

#include "model/gameProfile.h"
#include "evaluation/chosenVoters.h"
#include "evaluation/columnData.h"
#include "evaluation/verify.h"
#include "formulas/formulaStore.h"
#include "history/history.h"
#include "platform/database.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int kAllUnmarked = -1;
constexpr int kNoneUnmarked = -2;

// Per draw and number slot, what the chosen formulas gave.
struct DrawTallies {
    int numberCount = 0; // number slots 0..top
    std::vector<int> votes;    // kill: votes; keep: change of ETrrcount beyond the base
    std::vector<int> keepMore; // keep: change of Trrcount beyond the base
    std::vector<int> base;     // keep: formulas that voted on the draw
    std::vector<int> unmarked; // keep: kAllUnmarked, kNoneUnmarked or the one unmarked number

    int& at(std::vector<int>& v, int draw, int number) {
        return v[size_t(draw) * size_t(numberCount) + size_t(number)];
    }
};

void tallyVoter(const ChosenVoters& voters, int i, const ColumnData& data, bool kill, DrawTallies& t) {
    const int draws = data.drawCount();
    for (int d = 0; d < draws; ++d) {
        const auto r = voters.remainderAt(i, data, d);
        const bool valid = r && voters.range().contains(*r) && *r < t.numberCount;
        if (kill) {
            if (valid) ++t.at(t.votes, d, *r);
            continue;
        }
        ++t.base[size_t(d)];
        int& unmarked = t.unmarked[size_t(d)];
        if (valid && (unmarked == kAllUnmarked || unmarked == *r)) {
            unmarked = *r;
            --t.at(t.votes, d, *r);
            ++t.at(t.keepMore, d, *r);
        } else {
            unmarked = kNoneUnmarked;
        }
    }
}

// The chosen formulas' tallies of every draw over the numbers of `voters`,
// evaluated over the whole history.
DrawTallies tallyDraws(const ChosenVoters& voters, const ColumnData& data, bool kill) {
    const int draws = data.drawCount();
    DrawTallies t;
    t.numberCount = voters.range().high + 1;
    t.votes.assign(size_t(draws) * size_t(t.numberCount), 0);
    if (!kill) {
        t.keepMore.assign(t.votes.size(), 0);
        t.base.assign(size_t(draws), 0);
        t.unmarked.assign(size_t(draws), kAllUnmarked);
    }
    for (int i = 0; i < voters.size(); ++i)
        if (voters.compiles(i)) tallyVoter(voters, i, data, kill, t);
    return t;
}

// The counts of draw `d` written into `rows` (a row whose number lies
// outside the tallies keeps its counts), and the rows ranked by them:
// fewest first, equal counts by number.
std::vector<RankPlace> rankDraw(DrawTallies& t, int d, bool kill, RankingList& rows) {
    for (NumberTally& row : rows) {
        if (row.num < 0 || row.num >= t.numberCount) continue;
        const int votes = t.at(t.votes, d, row.num);
        if (kill) {
            row = {row.num, votes, votes, 0};
        } else {
            const int b = t.base[size_t(d)];
            row = {row.num, b + votes, 0, b + t.at(t.keepMore, d, row.num)};
        }
    }
    std::vector<RankPlace> places;
    places.reserve(rows.size());
    for (const NumberTally& row : rows)
        places.push_back({row.num, row.eTrr});
    std::stable_sort(places.begin(), places.end(), [](const RankPlace& a, const RankPlace& b) {
        return a.count != b.count ? a.count < b.count : a.num < b.num;
    });
    return places;
}

} // namespace

NumberRange pastVoteRange(const GameProfile& profile, const QString& table) {
    if (profile.pastVotesInFirstKindRange && !profile.kinds.empty()) return profile.kinds.front().voteRange;
    const KindSpec* kind = profile.kindOfTable(table);
    return kind ? kind->voteRange : NumberRange{};
}

PastVoteRun replayPastVotes(const GameProfile& profile, const History& history, FormulaCache& cache,
                            const std::vector<FormulaRecord>& set, const QString& table, bool kill,
                            const FormulaState& state, const RankingList& errarrRows,
                            const std::function<void(int done)>& progress, const std::atomic<bool>* stop) {
    PastVoteRun run;
    const auto stopped = [stop, &run, &errarrRows] {
        if (!stop || !stop->load(std::memory_order_relaxed)) return false;
        run.stopped = true;
        run.errarr = errarrRows;
        return true;
    };
    const int draws = history.count();
    const ColumnData data = columnDataOf(history);
    ChosenVoters voters(profile, cache, set, table, state, pastVoteRange(profile, table));
    voters.evaluateAll(data, stop);
    run.evaluations = voters.evaluations();
    if (stopped()) return run;
    DrawTallies t = tallyDraws(voters, data, kill);

    // The kind's own zone, and where the list maps the formulas into another
    // range, the formulas again as the verification maps them.
    PastVotes& out = run.votes;
    const KindSpec* kind = profile.kindOfTable(table);
    std::optional<DrawTallies> zoneTallies;
    RankingList zoneRows;
    if (kind) {
        out.zoneRange = kind->voteRange;
        out.zonePositions = kind->votePositions();
        if (kind->voteRange != voters.range()) {
            ChosenVoters own(profile, cache, set, table, state, kind->voteRange);
            own.evaluateAll(data, stop);
            run.evaluations += own.evaluations();
            if (stopped()) return run;
            zoneTallies = tallyDraws(own, data, kill);
            for (int n = kind->voteRange.low; n <= kind->voteRange.high; ++n)
                zoneRows.push_back({n, 0, 0, 0});
            out.zoneRanks.reserve(size_t(draws));
        }
    }

    std::vector<int> positionColumns;
    for (int j = 1; j <= profile.positions; ++j)
        positionColumns.push_back(history.column(QStringLiteral("L%1A").arg(j)));

    out.kill = kill;
    out.issues.reserve(draws);
    out.draws.reserve(size_t(draws));
    out.ranks.reserve(size_t(draws));
    RankingList rows = errarrRows;
    for (int d = 0; d < draws; ++d) {
        if (progress) progress(d);
        if (stopped()) return run;
        std::vector<int> drawn;
        drawn.reserve(positionColumns.size());
        for (int c : positionColumns)
            drawn.push_back(c < 0 ? 0 : history.values(c)[size_t(d)]);
        out.issues << history.issues()[d];
        out.draws.push_back(std::move(drawn));
        out.ranks.push_back(rankDraw(t, d, kill, rows));
        if (zoneTallies) out.zoneRanks.push_back(rankDraw(*zoneTallies, d, kill, zoneRows));
    }
    run.errarr = draws > 0 ? rows : errarrRows;
    return run;
}

Expected<RankingList> readErrarr(db::Database& database) {
    RankingList rows;
    db::Statement q = database.prepare(
        QStringLiteral("SELECT num, ETrrcount, Errcount, Trrcount FROM Errarr ORDER BY rowid"));
    while (q.step())
        rows.push_back({q.int32(0), q.int32(1), q.int32(2), q.int32(3)});
    if (!q.ok()) return failure(q.error());
    return rows;
}

Expected<> writeErrarr(db::Database& database, const RankingList& rows) {
    db::Transaction tx(database);
    if (!tx.active()) return failure(tx.error());
    db::Statement update = database.prepare(
        QStringLiteral("UPDATE Errarr SET ETrrcount = ?, Errcount = ?, Trrcount = ? WHERE num = ?"));
    for (const NumberTally& row : rows) {
        update.bind(1, row.eTrr);
        update.bind(2, row.err);
        update.bind(3, row.trr);
        update.bind(4, row.num);
        if (!update.exec()) return failure(update.error());
        update.reset();
    }
    if (!tx.commit()) return failure(tx.error());
    return {};
}

Expected<> replayStoredPastVotes(db::Database& database, const GameProfile& profile, const History& history,
                                 FormulaCache& cache, const QString& table, bool kill,
                                 const FormulaState& state, PastVoteRun& run,
                                 const std::function<void(int done)>& progress,
                                 const std::atomic<bool>* stop) {
    const Expected<std::vector<FormulaRecord>> set =
        FormulaStore(database, profile).modeFormulas(table, kill);
    const Expected<RankingList> rows = readErrarr(database);
    // What could be read is replayed even when the rest could not; a table is
    // read in place rather than copied.
    static const std::vector<FormulaRecord> noFormulas;
    static const RankingList noRows;
    run = replayPastVotes(profile, history, cache, set ? *set : noFormulas, table, kill, state,
                          rows ? *rows : noRows, progress, stop);
    if (!set) return failure(set.error());
    if (!rows) return failure(rows.error());
    return {};
}

Expected<> runPastVotes(db::Database& database, const GameProfile& profile, const History& history,
                        FormulaCache& cache, const QString& table, bool kill, const FormulaState& state,
                        PastVoteRun& run, const std::function<void(int done)>& progress) {
    if (Expected<> replayed =
            replayStoredPastVotes(database, profile, history, cache, table, kill, state, run, progress);
        !replayed)
        return replayed;
    if (run.votes.count() == 0) return {};
    return writeErrarr(database, run.errarr);
}
