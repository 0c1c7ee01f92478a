// The votes beside chance: over the draws a ranking was replayed on, how
// often the k numbers with the most votes came anyway (杀错), or in the keep
// mode how often the k numbers most kept came (生中), set against what k
// numbers chosen at random would give. The numbers are those of the kind's
// own zone (its vote range, as the verification maps the formulas' values
// into it), and a number came when it was drawn anywhere in that zone, as
// the verification counts a kill or a keep. At each draw the random side
// picks as many numbers as the votes did among the zone's numbers; the
// numbers of them that came then follow the hypergeometric law, whose mean
// is exact: picked × drawn ÷ numbers.
#pragma once

#include "model/gameProfile.h"
#include "results/ranking.h"

#include <QString>
#include <climits>
#include <optional>
#include <vector>

class History;
class PastList;

// What one draw gives: the zone's `numbers`, how many of them came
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

// How many numbers a line takes by default: a fifth of the zone's numbers,
// rounded (2 of 10, 7 of 33, 3 of 16), at least 1; and the most it may take:
// half of them.
int defaultVoteCount(const NumberRange& zone);
int mostVoteCount(const NumberRange& zone);

// One number of a ranking and its votes (in the keep mode, its keep votes).
struct NumberVotes {
    int num = 0;
    int votes = 0;
};
// The numbers of `ranked` (in the ranking's order) with the most votes, at
// most `count` of them and none without a vote; equal votes keep the
// ranking's order.
std::vector<int> mostVoted(const std::vector<NumberVotes>& ranked, int count);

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
    // 42.4 次"; where fewer numbers than asked had votes at some draw, the
    // range of the counts stands for the count. Empty when no draw was
    // replayed.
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
// them, in the list's mode: each time the `count` numbers of the replayed
// kind's zone with the most votes (defaultVoteCount of the zone where none
// is given), against the numbers drawn anywhere in the zone. The list's own
// matching (its position and play) plays no part.
VoteChance pastListChance(const PastList& list, std::optional<int> count = std::nullopt);

// The numbers drawn in a kind's zone at one draw: the zone's numbers (the
// kind's vote range) and those of them drawn at a position of the zone.
struct ZoneDraw {
    NumberRange range;
    std::vector<int> drawn; // distinct, ascending
};
// The zone of `kind` (its vote range at its votePositions: a two-zone
// kind's votes name numbers of its first zone) at `draw` of `history`; an
// empty range where there is no kind or no such draw.
ZoneDraw zoneDrawOf(const History& history, const KindSpec* kind, int draw);

// A ranking of the calculate command made for a past draw, set against the
// numbers drawn in its zone there: the `count` numbers of the list with the
// most votes of the mode (ETrrcount).
VoteChance rankingChance(const ZoneDraw& draw, const RankingList& list, bool kill, int count);
