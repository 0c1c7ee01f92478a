#include "results/voteChance.h"

#include "evaluation/verify.h"
#include "history/history.h"
#include "model/gameProfile.h"
#include "results/pastList.h"

#include <algorithm>
#include <bit>

double randomCame(int numbers, int drawn, int picked) {
    return numbers > 0 ? double(picked) * double(drawn) / double(numbers) : 0;
}

void VoteChance::add(const DrawVotes& draw) {
    ++m_draws;
    m_votedCame += draw.votedCame;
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
    return QStringLiteral("按票数最多%1 %2 个号：%3 期中%4 %5 次；随机%1 %2 个号平均%4 %6 次")
        .arg(verb, count, QString::number(m_draws), outcome, QString::number(m_votedCame),
             QString::number(m_randomCame, 'f', 1));
}

VoteChance pastListChance(const PastList& list) {
    const bool kill = list.kill();
    VoteChance chance(kill);
    for (int row = 1; row < list.rows(); ++row) {
        const std::vector<RankPlace>& ranking = list.ranking(row);
        const int places = std::min(int(ranking.size()), list.places());
        if (places == 0) continue;
        int highest = 0;
        for (int r = 0; r < places; ++r)
            highest = std::max(highest, ranking[size_t(r)].count);
        const std::uint64_t drawn = list.drawnPlaces(row);
        DrawVotes draw;
        draw.numbers = places;
        draw.drawn = std::popcount(drawn);
        for (int r = 1; r <= places; ++r) {
            const int count = ranking[size_t(r - 1)].count;
            // The keep rule counts against numbers: a kept number has fewer
            // counts than the others.
            if (kill ? count <= 0 : count >= highest) continue;
            ++draw.voted;
            draw.votedCame += int(drawn >> r & 1);
        }
        chance.add(draw);
    }
    return chance;
}

VoteChance rankingChance(const History& history, const KindSpec* kind, const RankingList& list, bool kill,
                         int draw) {
    VoteChance chance(kill);
    if (!kind || draw < 0 || draw >= history.count() || list.empty()) return chance;
    std::vector<int> came;
    for (const TestedColumns& set : testedColumns(*kind, history)) {
        if (set.range != kind->voteRange) continue;
        for (int column : set.columns)
            if (column >= 0) came.push_back(history.values(column)[size_t(draw)]);
    }
    DrawVotes votes;
    votes.numbers = int(list.size());
    for (const NumberTally& t : list) {
        const bool drawn = std::find(came.begin(), came.end(), t.num) != came.end();
        votes.drawn += drawn ? 1 : 0;
        if (t.eTrr <= 0) continue;
        ++votes.voted;
        votes.votedCame += drawn ? 1 : 0;
    }
    chance.add(votes);
    return chance;
}
