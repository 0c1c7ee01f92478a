// The zone window on a zone program's kinds: the whole history, a look-back
// reaching the oldest draw, and an interval of issues.
#include "evaluation/ColumnData.h"
#include "evaluation/FormulaCache.h"
#include "evaluation/FormulaState.h"
#include "evaluation/verify.h"
#include "formulas/FormulaStore.h"
#include "games/registry.h"
#include "history/History.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>

namespace {

// Stores the typed balls in L1A.. and zero in every other column.
std::vector<int> ballsOnly(const GameProfile& p, const std::vector<int>& balls, std::vector<int>& prevDraw,
                           const QString&, const DrawDate&, std::optional<std::pair<int, int>>) {
    std::vector<int> values(balls);
    values.resize(size_t(p.historyColumns().size()), 0);
    prevDraw = balls;
    return values;
}

const GameProfile& zoneGame() {
    static const GameProfile profile = [] {
        GameProfile p = hurvatProfile();
        p.procedures.deriveDraw = ballsOnly;
        return p;
    }();
    return profile;
}

struct Case {
    const char* name;
    int lookback;
    std::optional<IssueRange> interval;
    QString rate;
};

TEST(zone_verify, WindowByLookBackAndInterval) {
    // Red balls 1..6, blue 7; L1A as a kill formula on the red zone.
    const History history =
        testHistory(zoneGame(), {TestDraw{1, 5, 12, 20, 30, 33, 3}, TestDraw{1, 7, 13, 21, 31, 32, 4},
                                 TestDraw{5, 8, 14, 22, 29, 28, 1}});
    FormulaCache cache(makeColumnIndex(zoneGame().historyColumns()));
    const TestedSets red = testedColumns(zoneGame(), history, zoneGame().kinds.front().table);
    // Draw 2 has prediction 1, drawn: a kill miss; draw 3 has 1, not drawn: a success.
    const Case cases[] = {
        {"whole history", 0, std::nullopt, "80.0000% (4/5)"},
        {"look-back reaching the oldest draw", 3000, std::nullopt, "64.2857% (9/14)"},
        {"interval of the last two", 0, IssueRange{2016002, 2016003}, "80.0000% (4/5)"},
        {"interval holding the oldest", 300, IssueRange{2016001, 2016003}, "64.2857% (9/14)"},
        {"interval of the newest alone", 0, IssueRange{2016003, 2016003}, "100.0000% (1/1)"},
        {"interval outside the history", 0, IssueRange{2017001, 2017009}, "00.0000% (0/0)"},
        {"reversed interval", 0, IssueRange{2016003, 2016001}, "00.0000% (0/0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VerifyOptions options{c.lookback, true, true, zoneGame().windowTakesFirstDraw};
        options.issueInterval = c.interval;
        Verifier verifier(history, &cache);
        const FormulaVerification r = verifier.verify(QStringLiteral("L1A"), true, red, options);
        EXPECT_EQ(r.totalWeight, windowTotalWeight(history, options));
        EXPECT_EQ(rateText(r.stats, r.totalWeight), c.rate);
    }
}

} // namespace
