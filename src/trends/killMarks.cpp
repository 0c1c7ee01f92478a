/*
 * Counts, draw by draw, how many votes a set of formulas gives each number, then lays those counts
 * over the rows of a trend window. chosenKindVotes does the counting over a run of history draws
 * and returns a KindVotes. killMarks takes up to two such results, one for the next draw and one
 * for past rows, joins them to the window by issue and fills a KillMarks, whose accessors then
 * answer per part, row and number. Flat arrays hold one block of numbers per draw, offset by the
 * range's low end, and both stages rely on that layout.
 */
#include "trends/killMarks.h"

#include "evaluation/chosenVoters.h"
#include "evaluation/drawScoring.h"
#include "evaluation/verify.h"
#include "evaluation/votes.h"
#include "formulas/formulaStore.h"
#include "history/history.h"

#include <QHash>

#include <algorithm>

// Draws lie one after another, so with ten numbers in a range draw 2 starts at offset 20. The
// pointer leads into `tallies` and lasts only while that vector is left alone; neither index is
// checked.
const int* KindVotes::votes(int s, int k) const {
    return tallies[size_t(s)].data() + std::ptrdiff_t(k) * ranges[size_t(s)].count();
}

KindVotes chosenKindVotes(const GameProfile& profile, const History& history, FormulaCache& cache,
                          const std::vector<FormulaRecord>& set, const QString& table, bool kill,
                          const FormulaState& state, int first, int last,
                          const std::function<void(int done, int voters)>& progress,
                          const std::atomic<bool>* stop) {
    KindVotes out;
    out.kill = kill;
    out.positions = profile.positions;
    const KindSpec* kind = profile.kindOfTable(table);
    if (kind)
        for (const TestedSet& s : kind->tested)
            out.ranges.push_back(s.range);
    // Records the outcome in `out` itself, so an early return already carries the flag. A null
    // `stop` never stops the run.
    const auto stopped = [stop, &out] {
        out.stopped = stop && stop->load(std::memory_order_relaxed);
        return out.stopped;
    };

    const ChosenVoters voters(profile, cache, set, table, state, stop);
    if (stopped()) return out;
    out.voters = voters.size();
    const int count = history.count();
    // Clamping turns -5..200 over 100 draws into 0..99. A run that ends up empty yields zero
    // draws, and the formulas are then neither evaluated nor reported to `progress`.
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    const int draws = std::max(0, last - first + 1);

    std::vector<int> columns;
    for (int p = 1; p <= out.positions; ++p)
        columns.push_back(history.column(QStringLiteral("L%1A").arg(p)));
    out.drawnFor.assign(size_t(draws) * size_t(out.positions), 0);
    for (int k = 0; k < draws; ++k) {
        const int d = first + k;
        out.castOn << history.issues()[d];
        // The newest draw of the history has no successor and gets an empty issue, which killMarks
        // reads as a vote for the next draw.
        out.castFor << (d + 1 < count ? history.issues()[d + 1] : QString());
        if (d + 1 >= count) continue;
        // A position without a history column keeps the zeros assigned above.
        for (int p = 0; p < out.positions; ++p)
            if (columns[size_t(p)] >= 0)
                out.drawnFor[size_t(k) * size_t(out.positions) + size_t(p)] =
                    history.values(columns[size_t(p)])[size_t(d + 1)];
    }

    // How many formulas named each number of each set, per draw.
    std::vector<std::vector<int>> named;
    for (const NumberRange& range : out.ranges)
        named.emplace_back(size_t(draws) * size_t(range.count()), 0);
    if (draws > 0) {
        const ColumnData data = columnDataOf(history);
        FormulaValues values;
        for (int i = 0; i < voters.size(); ++i) {
            if (stopped()) return out;
            // A formula that does not compile casts no votes but still counts in `voters` and in
            // the progress.
            if (voters.compiles(i)) {
                voters.valuesOver(i, data, first, last, values);
                for (size_t s = 0; s < out.ranges.size(); ++s) {
                    const NumberRange& range = out.ranges[s];
                    const int numbers = range.count();
                    int* tally = named[s].data();
                    // The verification's mapping: a bit past the range names
                    // no number of it.
                    for (int k = 0; k < draws; ++k) {
                        const int bit = predictionBit(values[size_t(k)], range);
                        if (bit < numbers) ++tally[std::ptrdiff_t(k) * numbers + bit];
                    }
                }
            }
            if (progress) progress(i + 1, voters.size());
        }
    }

    // The zone of the kind's vote range counts as the calculate command does.
    for (size_t s = 0; s < out.ranges.size(); ++s) {
        const NumberRange& range = out.ranges[s];
        // Sets are told apart by range, not by index: one whose range differs from the vote range
        // keeps its plain count of formulas per number.
        if (!kind || range != kind->voteRange) {
            out.tallies.push_back(std::move(named[s]));
            continue;
        }
        const int numbers = range.count();
        const ChosenVoteRule rule(profile, kind, kill, range.high + 1);
        // The rule is handed an array indexed by the number itself, hence high + 1 slots: a range
        // 1..10 uses slots 1 to 10 of 11. The copies below shift by `range.low` on the way in and
        // back out.
        std::vector<int> byNumber(size_t(range.high + 1), 0);
        std::vector<int> counted;
        std::vector<int> tallies(named[s].size(), 0);
        for (int k = 0; k < draws; ++k) {
            const auto from = named[s].begin() + std::ptrdiff_t(k) * numbers;
            std::copy(from, from + numbers, byNumber.begin() + range.low);
            rule.tally(byNumber, counted);
            std::copy(counted.begin() + range.low, counted.end(),
                      tallies.begin() + std::ptrdiff_t(k) * numbers);
        }
        out.tallies.push_back(std::move(tallies));
    }
    return out;
}

// The other accessors ask this before they index `byPart`. The range stays unset for a part drawn
// in another's columns and for one showing no tested position.
bool KillMarks::marksPart(int part) const {
    return part >= 0 && part < int(byPart.size()) && byPart[size_t(part)].range.isSet();
}

int KillMarks::votesAt(int row, int part, int number) const {
    if (!marksPart(part)) return 0;
    const PartMarks& m = byPart[size_t(part)];
    if (row < 0 || row >= int(m.votes.size()) || !m.range.contains(number)) return 0;
    const std::vector<int>& v = m.votes[size_t(row)];
    return v.empty() ? 0 : v[size_t(number - m.range.low)];
}

int KillMarks::nextVotes(int part, int number) const {
    if (!marksPart(part)) return 0;
    const PartMarks& m = byPart[size_t(part)];
    return m.next.empty() || !m.range.contains(number) ? 0 : m.next[size_t(number - m.range.low)];
}

// A positive votesAt already proves part, row and number in range, so it must come first, before
// `came` is indexed and shifted.
bool KillMarks::failed(int row, int part, int number) const {
    return votesAt(row, part, number) > 0 &&
           (byPart[size_t(part)].came[size_t(row)] >> (number - byPart[size_t(part)].range.low) & 1);
}

int KillMarks::votedDraws(int part, int number) const {
    // -1 says the past is not known, while 0 says it was replayed and the number had no votes in
    // the window.
    if (!replayed || !marksPart(part) || !byPart[size_t(part)].range.contains(number)) return -1;
    return byPart[size_t(part)].votedDraws[size_t(number - byPart[size_t(part)].range.low)];
}

int KillMarks::cameAnyway(int part, int number) const {
    if (!replayed || !marksPart(part) || !byPart[size_t(part)].range.contains(number)) return -1;
    return byPart[size_t(part)].cameAnyway[size_t(number - byPart[size_t(part)].range.low)];
}

int KillMarks::highestVote() const {
    int highest = 0;
    for (const PartMarks& m : byPart) {
        for (const std::vector<int>& row : m.votes)
            for (const int v : row)
                highest = std::max(highest, v);
        for (const int v : m.next)
            highest = std::max(highest, v);
    }
    return highest;
}

namespace {

// Whether `votes` holds the votes of every set of `kind` in `kill`'s mode.
bool fits(const KindVotes* votes, const KindSpec& kind, bool kill) {
    // Equal set counts let killMarks use one index for both `kind.tested` and the votes.
    return votes && !votes->stopped && votes->kill == kill && votes->ranges.size() == kind.tested.size();
}

} // namespace

KillMarks killMarks(const NumberTrend& trend, const KindSpec& kind, bool kill, const KindVotes* next,
                    const KindVotes* past) {
    KillMarks m;
    m.kill = kill;
    // Votes that do not fit are treated as not given, so the code below tests only for null.
    if (!fits(next, kind, kill)) next = nullptr;
    if (!fits(past, kind, kill)) past = nullptr;
    m.replayed = past != nullptr;
    const std::vector<TrendPart>& parts = trend.parts();
    const int rows = trend.rows();
    m.byPart.resize(parts.size());

    // The past draws by the issue they voted for; 下期 where the votes were
    // cast on the window's newest draw.
    QHash<QString, int> castFor;
    if (past) {
        castFor.reserve(past->draws());
        for (int k = 0; k < past->draws(); ++k)
            if (!past->castFor[k].isEmpty()) castFor.insert(past->castFor[k], k);
    }
    // The next-draw votes are taken only if they were cast on the history's newest draw and that
    // draw is also the window's last row; otherwise they would belong to a different draw.
    const bool nextKnown = next && rows > 0 && next->draws() > 0 && next->castFor.back().isEmpty() &&
                           next->castOn.back() == trend.issue(rows - 1);

    for (size_t p = 0; p < parts.size(); ++p) {
        if (parts[p].drawnInPart >= 0) continue;
        // The positions the part's columns show: its own and those of the
        // parts drawn in them.
        std::vector<int> shown = parts[p].positions;
        for (const int hosted : trend.hostedIn(int(p)))
            shown.insert(shown.end(), parts[size_t(hosted)].positions.begin(), parts[size_t(hosted)].positions.end());
        // The first tested set sharing a position with the shown columns supplies all the part's
        // votes. With sets {1..5} and {6, 7}, a part showing only 6 ends with s = 1 and tested =
        // {6}.
        int s = 0;
        std::vector<int> tested;
        for (; s < int(kind.tested.size()); ++s) {
            for (const int q : kind.tested[size_t(s)].positions)
                if (std::find(shown.begin(), shown.end(), q) != shown.end()) tested.push_back(q);
            if (!tested.empty()) break;
        }
        if (tested.empty()) continue;

        KillMarks::PartMarks& pm = m.byPart[p];
        pm.range = kind.tested[size_t(s)].range;
        m.parts.push_back(int(p));
        const int numbers = pm.range.count();
        // Rows start as empty vectors, and a row whose issue no past draw voted for stays that
        // way, which votesAt reads as 0.
        pm.votes.resize(size_t(rows));
        pm.came.assign(size_t(rows), 0);
        pm.votedDraws.assign(size_t(numbers), 0);
        pm.cameAnyway.assign(size_t(numbers), 0);
        if (nextKnown) {
            const int* v = next->votes(s, next->draws() - 1);
            pm.next.assign(v, v + numbers);
        }
        if (!past) continue;
        for (int r = 0; r < rows; ++r) {
            const auto found = castFor.constFind(trend.issue(r));
            if (found == castFor.cend()) continue;
            const int k = *found;
            std::uint64_t& came = pm.came[size_t(r)];
            for (const int q : tested) {
                // Positions count from 1: with five positions, draw 2 and position 3 give index
                // 12.
                const int drawn = past->drawnFor[size_t(k) * size_t(past->positions) + size_t(q - 1)];
                // A number drawn at two tested positions sets the same bit, so it counts once for
                // the row. The mask has room for 64 numbers.
                if (pm.range.contains(drawn)) came |= std::uint64_t(1) << (drawn - pm.range.low);
            }
            const int* v = past->votes(s, k);
            pm.votes[size_t(r)].assign(v, v + numbers);
            for (int i = 0; i < numbers; ++i) {
                // Counts draws, not votes: three votes on one row add one to `votedDraws`.
                // `cameAnyway` rises only after it, so it never exceeds it.
                if (v[i] <= 0) continue;
                ++pm.votedDraws[size_t(i)];
                if (came >> i & 1) ++pm.cameAnyway[size_t(i)];
            }
        }
    }
    return m;
}
