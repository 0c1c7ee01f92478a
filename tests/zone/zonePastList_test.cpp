// The zone games' per-issue vote list and past-results list: every kind's
// votes land in zone 1's numbers, and a ranking shows one place per number
// of zone 1 with its levels, its count columns and the drawn number's place;
// the line beside chance counts each kind's votes in its own zone.
#include "evaluation/expression.h"
#include "evaluation/formulaCache.h"
#include "formulas/formulaState.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "results/pastList.h"
#include "results/pastVotes.h"
#include "results/voteChance.h"
#include "support/formulaSet.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>

namespace {

constexpr int kBlue = 0xFF0000;

// Two Varnel draws: the ranking made at the first (numbers 1..35 at places
// 1..35 with `counts`), then a second draw with `drawn` in front ball 1.
PastVotes rankedThenDrawn(const std::vector<int>& counts, int drawn) {
    PastVotes v;
    v.issues = QStringList{QStringLiteral("2016001"), QStringLiteral("2016002")};
    v.draws = {{1, 2, 3, 4, 5, 1, 2}, {drawn, 10, 20, 30, 34, 3, 4}};
    std::vector<RankPlace> places;
    for (int r = 1; r <= 35; ++r)
        places.push_back({r, counts[size_t(r - 1)]});
    v.ranks = {places, places};
    return v;
}

std::vector<int> countsFrom(std::vector<int> first, int rest) {
    first.resize(35, rest);
    return first;
}

TEST(zone_past_list, RowOfARanking) {
    std::vector<int> fiveCounts;
    for (int r = 0; r < 35; ++r)
        fiveCounts.push_back(r / 7);
    const struct {
        const char* name;
        std::vector<int> counts;
        int drawn;
        const char *place, *count, *groups, *group, *groupSize;
        // The highest count met has no column.
        QStringList countHeaders;
    } cases[] = {
        {"levels", countsFrom({0, 0, 0, 1, 1}, 3), 5, "5", "1", "3", "2", "2", {"0次", "1次", "2次"}},
        {"all equal", std::vector<int>(35, 2), 17, "17", "2", "1", "1", "35", {}},
        {"counts 0 to 4", fiveCounts, 35, "35", "4", "5", "5", "7", {"0次", "1次", "2次", "3次"}},
        {"not ranked", countsFrom({0, 0, 0, 1, 1}, 3), 36, "", "", "3", "0", "0", {"0次", "1次", "2次"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PastList list(rankedThenDrawn(c.counts, c.drawn), varnelProfile(), 1, true);
        ASSERT_EQ(list.places(), 35);
        ASSERT_EQ(list.firstCountColumn(), 77);
        ASSERT_EQ(list.rows(), 2);
        ASSERT_EQ(list.cols(), 77 + c.countHeaders.size());
        EXPECT_EQ(list.cell(0, 41).text, QStringLiteral("排列35"));
        EXPECT_EQ(list.cell(0, 42).text, QStringLiteral("Err值1"));
        EXPECT_EQ(list.cell(1, 0).text, QStringLiteral("2016002"));
        EXPECT_EQ(list.cell(1, 1).text, QString::number(c.drawn));
        EXPECT_EQ(list.cell(1, 2).text, QLatin1String(c.place));
        EXPECT_EQ(list.cell(1, 3).text, QLatin1String(c.count));
        EXPECT_EQ(list.cell(1, 4).text, QLatin1String(c.groups));
        EXPECT_EQ(list.cell(1, 5).text, QLatin1String(c.group));
        EXPECT_EQ(list.cell(1, 6).text, QLatin1String(c.groupSize));
        for (int r = 1; r <= 35; ++r) {
            EXPECT_EQ(list.cell(1, 6 + r).backColor == kBlue, r == c.drawn) << "排列" << r;
            EXPECT_EQ(list.cell(1, 41 + r).backColor == kBlue, r == c.drawn) << "Err值" << r;
        }
        QStringList headers;
        for (int col = 77; col < list.cols(); ++col)
            headers << list.cell(0, col).text;
        EXPECT_EQ(headers, c.countHeaders);
    }
}

TEST(zone_past_list, PlacesAreZoneOnesNumbersAtEveryPosition) {
    const struct {
        const GameProfile* game;
        int position, places;
    } cases[] = {{&varnelProfile(), 7, 35},
                 {&hurvatProfile(), 7, 33},
                 {&oskelnProfile(), 8, 31},
                 {&redmiraProfile(), 1, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game->id.toStdString());
        const PastList list(PastVotes{}, *c.game, c.position, true);
        EXPECT_EQ(list.places(), c.places);
        EXPECT_EQ(list.firstCountColumn(), 7 + 2 * c.places);
        EXPECT_EQ(list.rows(), 1);
        EXPECT_EQ(list.cols(), 7 + 2 * c.places);
    }
}

// Varnel's kill votes map every kind's values into 1..35; the line beside
// chance counts each kind in its own zone: 后区 values map into 1..12 there,
// against balls 6 and 7.
TEST(zone_past_list, VotesMapIntoZoneOne) {
    const GameProfile& p = varnelProfile();
    const History history = testHistory(p, {{1, 2, 3, 4, 5, 1, 2}, {6, 7, 8, 9, 10, 3, 4}});
    RankingList rows;
    for (int n = 1; n <= 35; ++n)
        rows.push_back({n, 0, 0, 0});
    const std::vector<int> front{1, 2, 3, 4, 5};
    const struct {
        const char* table;
        const char* formula;
        int votedFor;     // 0: none
        int zoneVotedFor; // where the zone's own ranks differ from the list's
        NumberRange zone;
        std::vector<int> positions;
    } cases[] = {{"Gongshi1", "36", 1, 0, {1, 35}, front},
                 {"Gongshi1", "2.5", 2, 0, {1, 35}, front},
                 {"Gongshi1", "0", 0, 0, {1, 35}, front},
                 {"Gongshi2", "20", 20, 8, {1, 12}, {6, 7}},
                 {"Gongshi3", "71", 1, 0, {1, 35}, front}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.formula);
        FormulaCache cache(makeColumnIndex(p.historyColumns()));
        FormulaRecord f;
        f.idx = 1;
        f.bolKill = true;
        f.gongshi = QString::fromLatin1(c.formula);
        const PastVoteRun run =
            replayPastVotes(p, history, cache, {f}, QString::fromLatin1(c.table), true, FormulaState(), rows);
        ASSERT_EQ(run.votes.count(), 2);
        ASSERT_EQ(run.votes.ranks[0].size(), 35u);
        const RankPlace& last = run.votes.ranks[0].back();
        if (c.votedFor == 0) {
            EXPECT_EQ(last.count, 0);
        } else {
            EXPECT_EQ(last, (RankPlace{c.votedFor, 1}));
        }
        EXPECT_EQ(run.votes.zoneRange, c.zone);
        EXPECT_EQ(run.votes.zonePositions, c.positions);
        if (c.zoneVotedFor == 0) {
            EXPECT_TRUE(run.votes.zoneRanks.empty());
        } else {
            ASSERT_EQ(run.votes.zoneRanks.size(), 2u);
            ASSERT_EQ(run.votes.zoneRanks[0].size(), 12u);
            EXPECT_EQ(run.votes.zoneRanks[0].back(), (RankPlace{c.zoneVotedFor, 1}));
        }
    }
}

// A 后区 kill of 20 kills back ball 8 at every draw, which came at draws 2
// and 3: the line names a back ball, set against both back balls.
TEST(zone_past_list, TheLineOfAZoneTwoKind) {
    const GameProfile& p = varnelProfile();
    const History history =
        testHistory(p, {{1, 2, 3, 4, 5, 1, 2}, {6, 7, 8, 9, 10, 3, 8}, {11, 12, 13, 14, 20, 8, 9}});
    RankingList rows;
    for (int n = 1; n <= 35; ++n)
        rows.push_back({n, 0, 0, 0});
    FormulaCache cache(makeColumnIndex(p.historyColumns()));
    const PastVoteRun run = replayPastVotes(p, history, cache, formulaSet({QStringLiteral("20")}, true),
                                            QStringLiteral("Gongshi2"), true, FormulaState(), rows);
    // The list shows ball 7 (zone 2's last), or ball 1: the line is the same.
    for (const int position : {7, 1})
        EXPECT_EQ(pastListChance(PastList(run.votes, p, position, true)).line(),
                  QStringLiteral("按票数最多杀 1 个号：2 期中杀错 2 次；随机杀 1 个号平均杀错 0.3 次"));
}

} // namespace
