// The chosen formulas on the trend: the marks against the per-issue vote
// list they come from (the ranking of a draw votes for the draw after it),
// failed kills counted per number, keep votes, the next draw's votes, the
// parts a kind's votes fall on and a zone kind's tested positions.
#include "trends/killMarks.h"

#include "evaluation/expression.h"
#include "evaluation/formulaCache.h"
#include "formulas/formulaState.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "history/history.h"
#include "results/pastVotes.h"
#include "support/formulaRows.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>

namespace {

const GameProfile& tarvik() {
    return tarvikProfile();
}

// Tarvik's seventh position over eight draws; the others hold 9.
const std::vector<int> kSeventh{3, 1, 1, 3, 0, 3, 5, 5};

History seventhHistory(int draws) {
    std::vector<TestDraw> list;
    for (int d = 0; d < draws; ++d)
        list.push_back({9, 9, 9, 9, 9, 9, kSeventh[size_t(d)]});
    return testHistory(tarvik(), list);
}

RankingList rowsOf(const NumberRange& range) {
    RankingList rows;
    for (int n = range.low; n <= range.high; ++n)
        rows.push_back({n, 0, 0, 0});
    return rows;
}

PastVotes replay(const GameProfile& p, const History& history, const QString& table, const QStringList& texts,
                 bool kill) {
    FormulaCache cache(makeColumnIndex(p.historyColumns()));
    return replayPastVotes(p, history, cache, formulaSet(texts, kill), table, kill, FormulaState(),
                           rowsOf(p.tallyRange()))
        .votes;
}

const KindSpec& seventhKind() {
    const KindSpec* kind = tarvik().kindOfTable(QStringLiteral("Gongshi1D"));
    EXPECT_EQ(kind->positions(), std::vector<int>{7});
    return *kind;
}

// "3" kills 3 on every draw, "L7A" the digit just drawn at the seventh
// position: a repeat or a 3 is a failed kill.
TEST(KillMarks, RowsCarryTheVotesTheListRecordedAtTheDrawBefore) {
    const History history = seventhHistory(8);
    const PastVotes votes = replay(tarvik(), history, QStringLiteral("Gongshi1D"), {"3", "L7A"}, true);
    ASSERT_EQ(votes.count(), 8);
    struct Window {
        int draws;
        std::vector<int> votedDraws, cameAnyway; // of 0, 1, 3, 5
    };
    for (const Window& w : {Window{0, {1, 2, 7, 1}, {0, 1, 2, 1}}, Window{5, {1, 1, 5, 1}, {0, 0, 2, 1}}}) {
        SCOPED_TRACE(w.draws);
        const NumberTrend trend(history, trendParts(tarvik()), w.draws);
        const KillMarks m = killMarks(trend, tarvik(), seventhKind(), votes, true);
        EXPECT_TRUE(m.kill);
        EXPECT_EQ(m.parts, std::vector<int>{6});
        EXPECT_TRUE(m.marksPart(6));
        EXPECT_FALSE(m.marksPart(0));
        EXPECT_EQ(m.range, kDigits);
        ASSERT_EQ(int(m.votes.size()), trend.rows());
        for (int r = 0; r < trend.rows(); ++r) {
            const int k = trend.firstHistoryRow() + r;
            if (k == 0) {
                EXPECT_TRUE(m.votes[0].empty()) << "no draw before the first";
                continue;
            }
            for (const RankPlace& place : votes.ranks[size_t(k - 1)])
                EXPECT_EQ(m.votesAt(r, place.num), place.count) << "row " << r << " num " << place.num;
            // The kill of 3 and of the digit before; failed where one came.
            const int drawn = kSeventh[size_t(k)];
            EXPECT_EQ(m.failed(r, drawn), drawn == 3 || drawn == kSeventh[size_t(k - 1)]) << "row " << r;
        }
        const int numbers[] = {0, 1, 3, 5};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(m.votedDraws[size_t(numbers[i])], w.votedDraws[i]) << numbers[i];
            EXPECT_EQ(m.cameAnyway[size_t(numbers[i])], w.cameAnyway[i]) << numbers[i];
        }
        // Next: 3 once, and 5, the newest seventh digit.
        ASSERT_EQ(m.next.size(), 10u);
        for (const RankPlace& place : votes.ranks.back())
            EXPECT_EQ(m.nextVotes(place.num), place.count);
        EXPECT_EQ(m.nextVotes(3), 1);
        EXPECT_EQ(m.nextVotes(5), 1);
    }
}

TEST(KillMarks, KeepVotesAreTheFormulasThatSpareANumber) {
    const History history = seventhHistory(8);
    // The list counts 3 for every number but 3, which has 1: two formulas spare it.
    const PastVotes votes = replay(tarvik(), history, QStringLiteral("Gongshi1D"), {"3", "3", "5"}, false);
    const NumberTrend trend(history, trendParts(tarvik()), 0);
    const KillMarks m = killMarks(trend, tarvik(), seventhKind(), votes, false);
    EXPECT_FALSE(m.kill);
    std::vector<int> spared(10, 0);
    spared[3] = 2;
    for (int r = 1; r < trend.rows(); ++r)
        EXPECT_EQ(m.votes[size_t(r)], spared) << "row " << r;
    EXPECT_EQ(m.next, spared);
    EXPECT_EQ(m.votedDraws[3], 7);
    EXPECT_EQ(m.cameAnyway[3], 2) << "3 came at draws 4 and 6";
    EXPECT_EQ(m.votedDraws[5], 0);
}

TEST(KillMarks, NoNextVotesWhenTheReplayIsOfAnotherNewestDraw) {
    const PastVotes votes =
        replay(tarvik(), seventhHistory(8), QStringLiteral("Gongshi1D"), {"3", "L7A"}, true);
    const NumberTrend older(seventhHistory(7), trendParts(tarvik()), 0);
    const KillMarks m = killMarks(older, tarvik(), seventhKind(), votes, true);
    EXPECT_TRUE(m.next.empty());
    EXPECT_EQ(m.nextVotes(3), 0);
    EXPECT_EQ(m.votesAt(6, 3), 2) << "the rows still pair by issue";
    const KillMarks none = killMarks(older, tarvik(), seventhKind(), PastVotes(), true);
    EXPECT_EQ(none.votesAt(6, 3), 0);
    EXPECT_EQ(none.votedDraws, std::vector<int>(10, 0));
}

TEST(KillMarks, AKindsVotesFallOnThePartsHoldingItsPositions) {
    struct Case {
        const char* game;
        const char* table;
        std::vector<int> parts;
        NumberRange range;
    };
    const Case cases[] = {
        {"tarvik", "Gongshi1D", {6}, kDigits},
        {"tarvik", "Gongshi3G", {4, 5, 6}, kDigits},
        {"glimon", "Gongshi2D", {0}, {1, 15}},
        {"hurvat", "Gongshi3", {0, 1}, {1, 33}},
        // The zone games' list names every kind's numbers in the first zone's range.
        {"varnel", "Gongshi2", {1}, {1, 35}},
        {"oskeln", "Gongshi2", {1}, {1, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game + std::string(" ") + c.table);
        const GameProfile& p = *profileByName(QString::fromLatin1(c.game));
        const KindSpec* kind = p.kindOfTable(QString::fromLatin1(c.table));
        ASSERT_NE(kind, nullptr);
        const KillMarks m = killMarks(NumberTrend(History(p), trendParts(p), 0), p, *kind, PastVotes(), true);
        EXPECT_EQ(m.parts, c.parts);
        EXPECT_EQ(m.range, c.range);
    }
}

TEST(KillMarks, AZoneKindFailsOnlyWhereItsZoneDrewTheNumber) {
    const GameProfile& varnel = varnelProfile();
    // 3 in the front zone, then in the back zone.
    const History history =
        testHistory(varnel, {{1, 2, 4, 5, 6, 1, 2}, {3, 7, 8, 9, 10, 7, 8}, {1, 2, 4, 5, 6, 3, 9}});
    const QString back = QStringLiteral("Gongshi2");
    const PastVotes votes = replay(varnel, history, back, {"3"}, true);
    const NumberTrend trend(history, trendParts(varnel), 0);
    const KillMarks m = killMarks(trend, varnel, *varnel.kindOfTable(back), votes, true);
    EXPECT_EQ(m.votesAt(1, 3), 1);
    EXPECT_FALSE(m.failed(1, 3));
    EXPECT_TRUE(m.failed(2, 3));
    EXPECT_EQ(m.votedDraws[2], 2);
    EXPECT_EQ(m.cameAnyway[2], 1);
}

} // namespace
