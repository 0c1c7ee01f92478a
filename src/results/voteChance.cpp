/*
 * Scores rankings against the numbers that came at a draw, beside the count chance would give.
 * pastListChance does so over consecutive rows of a list, while rankingChance takes one ranking
 * with the ZoneDraw that zoneDrawOf prepared. Both narrow a ranking to the zone's numbers, let
 * mostVoted choose among them and pass the outcome through drawVotesOf to VoteChance::add. The
 * VoteChance keeps the running sums that line() puts into words.
 */
#include "results/voteChance.h"

#include "history/history.h"
#include "results/pastList.h"

#include <algorithm>
#include <cmath>

namespace {

// The draw's outcome for the numbers the votes picked among the zone's.
DrawVotes drawVotesOf(const std::vector<int>& picked, const NumberRange& zone,
                      const std::vector<int>& drawn) {
    // The drawn list must be ascending, as binary_search needs; drawnIn leaves it so.
    DrawVotes votes;
    votes.numbers = zone.count();
    votes.drawn = int(drawn.size());
    votes.voted = int(picked.size());
    for (int n : picked)
        votes.votedCame += std::binary_search(drawn.begin(), drawn.end(), n) ? 1 : 0;
    return votes;
}

// The distinct numbers of `zone` in `numbers`, ascending.
std::vector<int> drawnIn(const NumberRange& zone, std::vector<int> numbers) {
    std::erase_if(numbers, [&zone](int n) { return !zone.contains(n); });
    // unique drops only neighbouring equals, so the sort has to come first; a number drawn at two
    // positions then counts once.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

} // namespace

// With 5 picked and 3 drawn of 10 this gives 5 × 3 ÷ 10 = 1.5; an empty zone gives 0 instead of a
// division by zero.
double randomCame(int numbers, int drawn, int picked) {
    return numbers > 0 ? double(picked) * double(drawn) / double(numbers) : 0;
}

int defaultVoteCount(const NumberRange& zone) {
    // clamp needs a low limit no greater than the high one, which mostVoteCount's own minimum of 1
    // ensures. A zone of 2 rounds 0.4 to 0 and is raised to 1.
    return std::clamp(int(std::lround(zone.count() / 5.0)), 1, mostVoteCount(zone));
}

int mostVoteCount(const NumberRange& zone) {
    return std::max(zone.count() / 2, 1);
}

std::vector<int> mostVoted(const std::vector<NumberVotes>& ranked, int count) {
    std::vector<NumberVotes> voted;
    for (const NumberVotes& n : ranked)
        if (n.votes > 0) voted.push_back(n);
    // Ties must keep the incoming order because the cut at count may fall among equal votes;
    // std::sort would not promise that.
    std::stable_sort(voted.begin(), voted.end(),
                     [](const NumberVotes& a, const NumberVotes& b) { return a.votes > b.votes; });
    std::vector<int> out;
    for (size_t i = 0; i < voted.size() && int(i) < count; ++i)
        out.push_back(voted[i].num);
    return out;
}

void VoteChance::add(const DrawVotes& draw) {
    ++m_draws;
    m_votedCame += draw.votedCame;
    // The leading :: reaches the free function, which the member of the same name hides here.
    m_randomCame += ::randomCame(draw.numbers, draw.drawn, draw.voted);
    m_fewestVoted = std::min(m_fewestVoted, draw.voted);
    m_mostVoted = std::max(m_mostVoted, draw.voted);
}

QString VoteChance::line() const {
    if (m_draws == 0) return {};
    const QString count = fewestVoted() == mostVoted()
                              ? QString::number(mostVoted())
                              : QStringLiteral("%1～%2").arg(fewestVoted()).arg(mostVoted());
    const QString verb = m_kill ? QStringLiteral("杀") : QStringLiteral("留");
    const QString outcome = m_kill ? QStringLiteral("杀错") : QStringLiteral("生中");
    // One arg call with all the texts fills the places in a single pass, so %1, %2 and %4 can
    // recur and inserted text is not searched for places again.
    return QStringLiteral("按票数最多%1 %2 个号：%3 期中%4 %5 次；随机%1 %2 个号平均%4 %6 次")
        .arg(verb, count, QString::number(m_draws), outcome, QString::number(m_votedCame),
             QString::number(m_randomCame, 'f', 1));
}

VoteChance pastListChance(const PastList& list, std::optional<int> count) {
    const PastVotes& votes = list.votes();
    const NumberRange& zone = votes.zoneRange;
    VoteChance chance(votes.kill);
    if (!zone.isSet()) return chance;
    const int k = count.value_or(defaultVoteCount(zone));
    // Starts at 1 because the ranking at row - 1 is judged by the draw at row, the one that
    // follows it.
    for (int row = 1; row < votes.count(); ++row) {
        const std::vector<RankPlace>& ranking =
            votes.zoneRanks.empty() ? votes.ranks[size_t(row - 1)] : votes.zoneRanks[size_t(row - 1)];
        // The keep rule counts against numbers: a kept number has fewer
        // counts than the others, by as many keep votes.
        int highest = INT_MIN;
        std::vector<NumberVotes> ranked;
        for (const RankPlace& p : ranking)
            if (zone.contains(p.num)) {
                ranked.push_back({p.num, p.count});
                highest = std::max(highest, p.count);
            }
        if (ranked.empty()) continue;
        // Counts of 7, 4 and 4 become keep votes of 0, 3 and 3, so mostVoted drops the first
        // number.
        if (!votes.kill)
            for (NumberVotes& n : ranked)
                n.votes = highest - n.votes;
        const std::vector<int>& next = votes.draws[size_t(row)];
        std::vector<int> came;
        // Positions count from 1 and the draw's vector from 0; a position past the draw's end is
        // passed over.
        for (int position : votes.zonePositions)
            if (position >= 1 && position <= int(next.size())) came.push_back(next[size_t(position - 1)]);
        chance.add(drawVotesOf(mostVoted(ranked, k), zone, drawnIn(zone, came)));
    }
    return chance;
}

ZoneDraw zoneDrawOf(const History& history, const KindSpec* kind, int draw) {
    if (!kind || draw < 0 || draw >= history.count()) return {};
    std::vector<int> numbers;
    for (int position : kind->votePositions()) {
        const int column = history.column(QStringLiteral("L%1A").arg(position));
        if (column >= 0) numbers.push_back(history.values(column)[size_t(draw)]);
    }
    return {kind->voteRange, drawnIn(kind->voteRange, std::move(numbers))};
}

VoteChance rankingChance(const ZoneDraw& draw, const RankingList& list, bool kill, int count) {
    VoteChance chance(kill);
    if (!draw.range.isSet() || list.empty()) return chance;
    // The window lists equal counts by number.
    RankingList byNumber = list;
    std::sort(byNumber.begin(), byNumber.end(),
              [](const NumberTally& a, const NumberTally& b) { return a.num < b.num; });
    // eTrr serves as the votes in both modes, without the inversion pastListChance makes for keep.
    std::vector<NumberVotes> ranked;
    for (const NumberTally& t : byNumber)
        if (draw.range.contains(t.num)) ranked.push_back({t.num, t.eTrr});
    chance.add(drawVotesOf(mostVoted(ranked, count), draw.range, draw.drawn));
    return chance;
}
