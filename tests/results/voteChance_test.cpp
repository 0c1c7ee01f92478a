// The votes beside chance: the expected count of drawn numbers among numbers
// picked at random, worked out by hand; the line of the kill and the keep
// mode; the per-issue list's rankings and a past issue's ranking set against
// the draws that followed them.
#include "games/registry.h"
#include "results/pastList.h"
#include "results/voteChance.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::vector<RankPlace> ranking(const std::vector<int>& nums, const std::vector<int>& counts) {
    std::vector<RankPlace> out;
    for (size_t r = 0; r < nums.size(); ++r)
        out.push_back({nums[r], counts[r]});
    return out;
}

QString lineOf(bool kill, const std::vector<DrawVotes>& draws) {
    VoteChance chance(kill);
    for (const DrawVotes& d : draws)
        chance.add(d);
    return chance.line();
}

} // namespace

TEST(vote_chance, RandomPicksByHand) {
    const struct {
        int numbers, drawn, picked;
        double expected;
    } cases[] = {
        {10, 1, 5, 0.5},       // a digit: one in two of five kills meets it
        {10, 3, 5, 1.5},       // three digits of a group play
        {33, 6, 5, 30.0 / 33}, // five of Hurvat's red balls
        {15, 1, 0, 0},         // nothing picked
        {10, 0, 9, 0},         // nothing drawn among the numbers
        {10, 2, 10, 2},        // every number picked
        {0, 0, 0, 0},          // no numbers
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(randomCame(c.numbers, c.drawn, c.picked), c.expected)
            << c.numbers << " " << c.drawn << " " << c.picked;
}

TEST(vote_chance, LinesOfBothModes) {
    EXPECT_EQ(lineOf(true, {}), "") << "no draw replayed";
    EXPECT_EQ(lineOf(true, {{10, 1, 5, 1}, {10, 1, 5, 0}, {10, 1, 5, 1}, {10, 1, 5, 1}}),
              "按票数最多杀 5 个号：4 期中杀错 3 次；随机杀 5 个号平均杀错 2.0 次");
    EXPECT_EQ(lineOf(false, {{15, 1, 1, 0}, {15, 1, 3, 1}}),
              "按票数最多留 1～3 个号：2 期中生中 1 次；随机留 1～3 个号平均生中 0.3 次");
}

// Three Tarvik draws: the rankings made at the first two, each set against
// the draw after it as the list matches it.
TEST(vote_chance, PerIssueListAgainstTheDrawsThatFollowed) {
    PastVotes v;
    v.issues = QStringList{"2016001", "2016002", "2016003"};
    v.draws = {{0, 0, 0, 0, 0, 0, 0}, {9, 9, 9, 9, 4, 4, 4}, {9, 9, 9, 9, 4, 9, 5}};
    v.ranks = {ranking({5, 2, 7, 0, 9, 1, 3, 8, 4, 6}, {0, 0, 0, 0, 0, 1, 1, 2, 3, 3}),
               ranking({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 0, 0, 0, 0, 0, 0, 1, 1, 2})};
    const GameProfile& p = tarvikProfile();
    const struct {
        const char* what;
        int position;
        bool direct;
        bool kill;
        const char* line;
    } cases[] = {
        // Kills: 1 3 8 4 6, then 7 8 9; the last digits 4 and 5 came.
        {"kill, direct", 7, true, true,
         "按票数最多杀 3～5 个号：2 期中杀错 1 次；随机杀 3～5 个号平均杀错 0.8 次"},
        // Position 5's group play meets 4 at the first draw, 4, 9 and 5 at
        // the second, which kills 9.
        {"kill, group", 5, false, true,
         "按票数最多杀 3～5 个号：2 期中杀错 2 次；随机杀 3～5 个号平均杀错 1.4 次"},
        // Keeps: the numbers counted against least, all but 4 and 6, then all but 9.
        {"keep, direct", 7, true, false,
         "按票数最多留 8～9 个号：2 期中生中 1 次；随机留 8～9 个号平均生中 1.7 次"},
    };
    for (const auto& c : cases) {
        v.kill = c.kill;
        const PastList list(v, p, c.position, c.direct);
        EXPECT_EQ(pastListChance(list).line(), QString::fromUtf8(c.line)) << c.what;
    }
    EXPECT_EQ(pastListChance(PastList(PastVotes{}, p, 7, true)).line(), "") << "no draw to set against";
}

TEST(vote_chance, PastIssueRankingAgainstItsDraw) {
    const auto list = [](const std::vector<int>& voted, const NumberRange& range) {
        RankingList out;
        for (int n = range.low; n <= range.high; ++n) {
            const int votes = std::find(voted.begin(), voted.end(), n) != voted.end() ? 2 : 0;
            out.push_back({n, votes, votes, 0});
        }
        return out;
    };
    const GameProfile& tarvik = tarvikProfile();
    const History digits = testHistory(tarvik, {{0, 0, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 5, 6, 7}});
    const KindSpec* seventh = tarvik.kindOf(1, true);
    EXPECT_EQ(rankingChance(digits, seventh, list({7, 3}, seventh->voteRange), true, 1).line(),
              "按票数最多杀 2 个号：1 期中杀错 1 次；随机杀 2 个号平均杀错 0.2 次");

    // Varnel's 前后区 votes name front balls: a back ball of the same number
    // is no failed kill.
    const GameProfile& varnel = varnelProfile();
    const KindSpec* both = nullptr;
    for (const KindSpec& k : varnel.kinds)
        if (k.tested.size() == 2) both = &k;
    ASSERT_NE(both, nullptr);
    const History balls = testHistory(varnel, {{1, 2, 3, 4, 5, 1, 2}, {3, 8, 20, 30, 35, 11, 12}});
    EXPECT_EQ(rankingChance(balls, both, list({3, 11}, both->voteRange), true, 1).line(),
              "按票数最多杀 2 个号：1 期中杀错 1 次；随机杀 2 个号平均杀错 0.3 次");
    EXPECT_EQ(rankingChance(balls, both, list({3, 11}, both->voteRange), false, 1).line(),
              "按票数最多留 2 个号：1 期中生中 1 次；随机留 2 个号平均生中 0.3 次");
}
