#include "trends/killMarks.h"

#include "results/pastVotes.h"

#include <QHash>

#include <algorithm>

namespace {

// The votes a ranking gives each number of `range`. In keep mode every
// formula that voted counts one against each number but those it spares,
// so the highest count of the draw is the number of formulas that voted.
std::vector<int> votesOf(const std::vector<RankPlace>& ranking, const NumberRange& range, bool kill) {
    std::vector<int> votes(size_t(range.count()), 0);
    std::vector<bool> ranked(votes.size(), false);
    int highest = 0;
    for (const RankPlace& place : ranking) {
        if (!range.contains(place.num)) continue;
        votes[size_t(place.num - range.low)] = place.count;
        ranked[size_t(place.num - range.low)] = true;
        highest = std::max(highest, place.count);
    }
    if (!kill)
        for (size_t i = 0; i < votes.size(); ++i)
            votes[i] = ranked[i] ? highest - votes[i] : 0;
    return votes;
}

} // namespace

bool KillMarks::marksPart(int part) const {
    return std::find(parts.begin(), parts.end(), part) != parts.end();
}

int KillMarks::highestVote() const {
    int highest = 0;
    for (const std::vector<int>& row : votes)
        for (const int v : row)
            highest = std::max(highest, v);
    for (const int v : next)
        highest = std::max(highest, v);
    return highest;
}

int KillMarks::votesAt(int row, int number) const {
    if (row < 0 || row >= int(votes.size()) || !range.contains(number)) return 0;
    const std::vector<int>& v = votes[size_t(row)];
    return v.empty() ? 0 : v[size_t(number - range.low)];
}

int KillMarks::nextVotes(int number) const {
    return next.empty() || !range.contains(number) ? 0 : next[size_t(number - range.low)];
}

bool KillMarks::failed(int row, int number) const {
    return votesAt(row, number) > 0 && (came[size_t(row)] >> (number - range.low) & 1);
}

KillMarks killMarks(const NumberTrend& trend, const GameProfile& profile, const KindSpec& kind,
                    const PastVotes& replay, bool kill) {
    KillMarks m;
    m.kill = kill;
    m.range = pastVoteRange(profile, kind.table);
    const std::vector<int> tested = kind.positions();
    for (size_t z = 0; z < trend.parts().size(); ++z)
        for (const int p : trend.parts()[z].positions)
            if (std::find(tested.begin(), tested.end(), p) != tested.end()) {
                m.parts.push_back(int(z));
                break;
            }

    const int rows = trend.rows();
    const int count = m.range.count();
    m.votes.resize(size_t(rows));
    m.came.assign(size_t(rows), 0);
    m.votedDraws.assign(size_t(count), 0);
    m.cameAnyway.assign(size_t(count), 0);
    if (replay.count() == 0 || rows == 0) return m;

    QHash<QString, int> replayed;
    replayed.reserve(replay.count());
    for (int k = 0; k < replay.count(); ++k)
        replayed.insert(replay.issues[k], k);
    for (int r = 0; r < rows; ++r) {
        const auto found = replayed.constFind(trend.issue(r));
        if (found == replayed.cend()) continue;
        const int k = *found;
        const std::vector<int>& drawn = replay.draws[size_t(k)];
        std::uint64_t& came = m.came[size_t(r)];
        for (const int p : tested)
            if (p >= 1 && p <= int(drawn.size()) && m.range.contains(drawn[size_t(p - 1)]))
                came |= std::uint64_t(1) << (drawn[size_t(p - 1)] - m.range.low);
        // The ranking made at the draw before votes for this one.
        if (k == 0) continue;
        std::vector<int>& votes = m.votes[size_t(r)];
        votes = votesOf(replay.ranks[size_t(k - 1)], m.range, kill);
        for (int i = 0; i < count; ++i) {
            if (votes[size_t(i)] <= 0) continue;
            ++m.votedDraws[size_t(i)];
            if (came >> i & 1) ++m.cameAnyway[size_t(i)];
        }
    }
    if (replay.issues.back() == trend.issue(rows - 1)) m.next = votesOf(replay.ranks.back(), m.range, kill);
    return m;
}
