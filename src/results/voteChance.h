// The votes beside chance: over the draws a ranking was replayed on, how
// often the numbers the votes killed came anyway (杀错), or in the keep mode
// how often the numbers they kept came (生中), set against what the same
// count of numbers chosen at random would give. A voted number is one the
// ranking marks: in the kill mode a number with kill votes (滤杀), in the keep
// mode one that its keep votes set apart. At each draw the random side picks
// as many numbers as the votes did among the ranking's numbers; the numbers
// of them that came then follow the hypergeometric law, whose mean is exact:
// picked × drawn ÷ numbers.
#pragma once

#include "results/ranking.h"

#include <QString>
#include <climits>

class History;
class PastList;
struct GameProfile;
struct KindSpec;

// What one draw gives: the ranking's `numbers`, how many of them came
// (`drawn`), how many the votes picked (`voted`) and how many of those came.
struct DrawVotes {
    int numbers = 0;
    int drawn = 0;
    int voted = 0;
    int votedCame = 0;
};

// The expected count of drawn numbers among `picked` numbers chosen at random
// among `numbers` of which `drawn` came.
double randomCame(int numbers, int drawn, int picked);

class VoteChance {
public:
    explicit VoteChance(bool kill) : m_kill(kill) {}

    void add(const DrawVotes& draw);

    bool kill() const { return m_kill; }
    int draws() const { return m_draws; }
    qint64 votedCame() const { return m_votedCame; } // 杀错 or 生中
    double randomCame() const { return m_randomCame; }
    // The fewest and the most numbers voted at a draw.
    int fewestVoted() const { return m_draws > 0 ? m_fewestVoted : 0; }
    int mostVoted() const { return m_mostVoted; }

    // "按票数最多杀 5 个号：100 期中杀错 38 次；随机杀 5 个号平均杀错 42.4 次", in
    // the keep mode "按票数最多留 5 个号：100 期中生中 38 次；随机留 5 个号平均生中
    // 42.4 次"; where the count voted differs from draw to draw its range
    // stands for the count. Empty when no draw was replayed.
    QString line() const;

private:
    bool m_kill;
    int m_draws = 0;
    qint64 m_votedCame = 0;
    double m_randomCame = 0;
    int m_fewestVoted = INT_MAX;
    int m_mostVoted = 0;
};

// The per-issue vote list's rankings set against the draws that followed
// them, as the list matches them (its blue places), in the list's mode.
VoteChance pastListChance(const PastList& list);

// A ranking of `kind`'s numbers made for the past draw `draw` of `history`,
// set against that draw: the numbers drawn at the kind's tested positions
// whose range is the ranking's (a two-zone kind's votes name numbers of its
// first zone).
VoteChance rankingChance(const History& history, const KindSpec* kind, const RankingList& list, bool kill,
                         int draw);
