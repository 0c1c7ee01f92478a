// The votes beside chance: the expected count of drawn numbers among numbers
// picked at random, worked out by hand; the line of the kill and the keep
// mode; the numbers it takes; the per-issue list's rankings and a past
// issue's ranking set against the zones of the draws that followed them.
#include "games/registry.h"
#include "results/pastList.h"
#include "results/voteChance.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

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

TEST(vote_chance, CountsTheLineTakes) {
    const struct {
        NumberRange zone;
        int byDefault, most;
    } cases[] = {{{0, 9}, 2, 5},  {{1, 33}, 7, 16}, {{1, 16}, 3, 8},
                 {{1, 12}, 2, 6}, {{1, 35}, 7, 17}, {{1, 1}, 1, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(defaultVoteCount(c.zone), c.byDefault) << c.zone.high;
        EXPECT_EQ(mostVoteCount(c.zone), c.most) << c.zone.high;
    }
    // The most votes first, equal votes in the ranking's order, none without.
    const std::vector<NumberVotes> ranked{{5, 0}, {2, 3}, {7, 1}, {0, 3}, {9, 2}};
    EXPECT_EQ(mostVoted(ranked, 3), (std::vector<int>{2, 0, 9}));
    EXPECT_EQ(mostVoted(ranked, 9), (std::vector<int>{2, 0, 9, 7}));
    EXPECT_EQ(mostVoted(ranked, 0), std::vector<int>{});
}

// Three Tarvik draws: the rankings made at the first two, each set against
// the numbers drawn in the zone of the kind replayed in the draw after it,
// whatever position and play the list shows.
TEST(vote_chance, PerIssueListAgainstTheDrawsThatFollowed) {
    PastVotes v;
    v.issues = QStringList{"2016001", "2016002", "2016003"};
    v.draws = {{0, 0, 0, 0, 0, 0, 0}, {9, 9, 9, 9, 4, 4, 4}, {9, 9, 9, 9, 4, 9, 5}};
    v.ranks = {ranking({5, 2, 7, 0, 9, 1, 3, 8, 4, 6}, {0, 0, 0, 0, 0, 1, 1, 2, 3, 3}),
               ranking({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 0, 0, 0, 0, 0, 0, 1, 1, 2})};
    v.zoneRange = {0, 9};
    const GameProfile& p = tarvikProfile();
    const struct {
        const char* what;
        std::vector<int> zone;
        bool kill;
        std::optional<int> count;
        const char* line;
    } cases[] = {
        // The most kill votes: 4 6, then 9 7; the last digits 4 and 5 came.
        {"kill, one position",
         {7},
         true,
         std::nullopt,
         "按票数最多杀 2 个号：2 期中杀错 1 次；随机杀 2 个号平均杀错 0.4 次"},
        // 4 6 8, then 9 7 8.
        {"kill, three", {7}, true, 3, "按票数最多杀 3 个号：2 期中杀错 1 次；随机杀 3 个号平均杀错 0.6 次"},
        // Positions 5 to 7 draw 4, then 4 9 5: 9 is a failed kill too.
        {"kill, a group's zone",
         {5, 6, 7},
         true,
         std::nullopt,
         "按票数最多杀 2 个号：2 期中杀错 2 次；随机杀 2 个号平均杀错 0.8 次"},
        // Keeps: the numbers counted against least, 5 2, then 0 1.
        {"keep",
         {7},
         false,
         std::nullopt,
         "按票数最多留 2 个号：2 期中生中 0 次；随机留 2 个号平均生中 0.4 次"},
        // Only 4 6 8 1 3 had kill votes at the first draw, 9 7 8 at the second.
        {"fewer votes than asked",
         {7},
         true,
         5,
         "按票数最多杀 3～5 个号：2 期中杀错 1 次；随机杀 3～5 个号平均杀错 0.8 次"},
    };
    for (const auto& c : cases) {
        v.kill = c.kill;
        v.zonePositions = c.zone;
        for (const int position : {7, 1}) {
            const PastList list(v, p, position, true);
            EXPECT_EQ(pastListChance(list, c.count).line(), QString::fromUtf8(c.line)) << c.what;
        }
    }
    EXPECT_EQ(pastListChance(PastList(PastVotes{}, p, 7, true)).line(), "") << "no draw to set against";
}

TEST(vote_chance, PastIssueRankingAgainstItsDraw) {
    const auto list = [](const std::vector<int>& voted, const NumberRange& range) {
        RankingList out;
        for (int n = range.low; n <= range.high; ++n) {
            const auto at = std::find(voted.begin(), voted.end(), n);
            const int votes = at != voted.end() ? int(voted.end() - at) : 0;
            out.push_back({n, votes, votes, 0});
        }
        return out;
    };
    const GameProfile& tarvik = tarvikProfile();
    const History digits = testHistory(tarvik, {{0, 0, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 5, 6, 7}});
    const KindSpec* seventh = tarvik.kindOf(1, true);
    const ZoneDraw seventhDraw = zoneDrawOf(digits, seventh, 1);
    EXPECT_EQ(seventhDraw.drawn, std::vector<int>{7});
    // 7 has the most votes, then 3, then 1.
    EXPECT_EQ(rankingChance(seventhDraw, list({7, 3, 1}, seventh->voteRange), true, 2).line(),
              "按票数最多杀 2 个号：1 期中杀错 1 次；随机杀 2 个号平均杀错 0.2 次");
    EXPECT_EQ(rankingChance(seventhDraw, list({1, 3, 7}, seventh->voteRange), true, 2).line(),
              "按票数最多杀 2 个号：1 期中杀错 0 次；随机杀 2 个号平均杀错 0.2 次");

    // Hurvat's 红球 kills fail at any of the six reds; its 蓝球 line names
    // blue numbers against the blue alone; its 红蓝 votes name reds.
    const GameProfile& hurvat = hurvatProfile();
    const History balls = testHistory(hurvat, {{1, 2, 3, 4, 5, 6, 1}, {3, 8, 20, 26, 30, 33, 11}});
    const KindSpec& red = hurvat.kinds[0];
    const KindSpec& blue = hurvat.kinds[1];
    const KindSpec& both = hurvat.kinds[2];
    EXPECT_EQ(zoneDrawOf(balls, &red, 1).drawn, (std::vector<int>{3, 8, 20, 26, 30, 33}));
    EXPECT_EQ(zoneDrawOf(balls, &blue, 1).drawn, std::vector<int>{11});
    EXPECT_EQ(zoneDrawOf(balls, &both, 1).drawn, zoneDrawOf(balls, &red, 1).drawn);
    EXPECT_EQ(rankingChance(zoneDrawOf(balls, &red, 1), list({33, 11}, red.voteRange), true, 2).line(),
              "按票数最多杀 2 个号：1 期中杀错 1 次；随机杀 2 个号平均杀错 0.4 次");
    EXPECT_EQ(rankingChance(zoneDrawOf(balls, &blue, 1), list({11, 3}, blue.voteRange), false, 2).line(),
              "按票数最多留 2 个号：1 期中生中 1 次；随机留 2 个号平均生中 0.1 次");
    EXPECT_EQ(rankingChance(zoneDrawOf(balls, &both, 1), list({11, 3}, both.voteRange), true, 2).line(),
              "按票数最多杀 2 个号：1 期中杀错 1 次；随机杀 2 个号平均杀错 0.4 次")
        << "a blue of the same number is no failed kill of a red";
    EXPECT_EQ(rankingChance(zoneDrawOf(balls, &red, 5), list({3}, red.voteRange), true, 2).line(), "")
        << "no such draw";
}
