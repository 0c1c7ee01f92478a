// The zone success rule and window on the zone programs' kinds: Varnel's
// three draws table by table, the other programs' own zones, the whole
// history, a look-back reaching the oldest draw, and an interval of issues.
#include "evaluation/columnData.h"
#include "evaluation/formulaCache.h"
#include "formulas/formulaState.h"
#include "evaluation/exportVerify.h"
#include "evaluation/pagedVerify.h"
#include "evaluation/verify.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "history/history.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Stores the typed balls in L1A.. and zero in every other column.
void ballsOnly(const GameProfile&, const std::vector<int>& balls, std::vector<int>& prevDraw, const QString&,
               const DrawDate&, std::optional<std::pair<int, int>>, DrawRow& row) {
    for (size_t b = 0; b < balls.size(); ++b)
        row.set(int(b), balls[b]);
    prevDraw = balls;
}

// `game` with its drawn balls alone stored: the tests here read L1A.. only.
GameProfile ballsOf(const GameProfile& game) {
    GameProfile p = game;
    QStringList balls;
    for (int b = 1; b <= p.positions; ++b)
        balls << QStringLiteral("L%1A").arg(b);
    p.procedures.deriveDraw = DrawDerivation(ballsOnly, balls, p.historyColumns());
    return p;
}

const GameProfile& zoneGame() {
    static const GameProfile profile = ballsOf(hurvatProfile());
    return profile;
}

// The Varnel draws of the fverify fixture: 2016001 to 2016003.
History varnelThree() {
    return testHistory(varnelProfile(), {TestDraw{1, 5, 12, 20, 33, 3, 9}, TestDraw{1, 7, 13, 21, 34, 4, 10},
                                         TestDraw{5, 8, 14, 22, 35, 1, 11}});
}

VerifyOptions optionsOf(const GameProfile& p, int lookback, bool weighted) {
    return {lookback, true, weighted, p.windowTakesFirstDraw};
}

const QString kGongshi1 = QStringLiteral("Gongshi1");
const QString kGongshi2 = QStringLiteral("Gongshi2");
const QString kGongshi3 = QStringLiteral("Gongshi3");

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

TEST(zone_verify, VarnelTablesAndModes) {
    const GameProfile& p = varnelProfile();
    const History history = varnelThree();
    const struct {
        const char* name;
        QString table;
        QString formula;
        bool kill;
        VerifyOptions options;
        std::optional<IssueRange> interval;
        const char* rate;
        std::array<int, 4> runs; // MaxMiss, MaxHit, LastMiss, LastHit
        const char* calcValue;
    } cases[] = {
        // Front 1 is drawn in the second draw, not in the third.
        {"front kill",
         kGongshi1,
         "L1A",
         true,
         optionsOf(p, 0, true),
         {},
         "80.0000% (4/5)",
         {1, 1, 0, 1},
         "5"},
        {"front kill unweighted",
         kGongshi1,
         "L1A",
         true,
         optionsOf(p, 0, false),
         {},
         "50.0000% (1/2)",
         {1, 1, 0, 1},
         "5"},
        {"front keep",
         kGongshi1,
         "L1A",
         false,
         optionsOf(p, 0, true),
         {},
         "20.0000% (1/5)",
         {1, 1, 1, 0},
         "5"},
        // Back 1 is drawn in the third draw alone.
        {"back kill", kGongshi2, "L1A", true, optionsOf(p, 0, true), {}, "20.0000% (1/5)", {1, 1, 1, 0}, "5"},
        // Both zones: a miss in either zone is a miss.
        {"both kill", kGongshi3, "L1A", true, optionsOf(p, 0, true), {}, "00.0000% (0/5)", {2, 0, 2, 0}, "5"},
        {"both keep",
         kGongshi3,
         "L1A",
         false,
         optionsOf(p, 0, true),
         {},
         "100.0000% (5/5)",
         {0, 2, 0, 2},
         "5"},
        // 1.5 names 2, drawn nowhere; 0.5 on the newest draw rounds to 0.
        {"halves", kGongshi3, "L6A/2", true, optionsOf(p, 0, true), {}, "100.0000% (5/5)", {0, 2, 0, 2}, "0"},
        {"look-back reaching the oldest",
         kGongshi1,
         "L1A",
         true,
         optionsOf(p, 3000, true),
         {},
         "64.2857% (9/14)",
         {2, 1, 0, 1},
         "5"},
        {"interval",
         kGongshi1,
         "L1A",
         true,
         optionsOf(p, 0, true),
         IssueRange{2016002, 2016003},
         "80.0000% (4/5)",
         {1, 1, 0, 1},
         "5"},
        {"interval outside",
         kGongshi1,
         "L1A",
         true,
         optionsOf(p, 0, true),
         IssueRange{2017001, 2017009},
         "00.0000% (0/0)",
         {0, 0, 0, 0},
         "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormulaCache cache(makeColumnIndex(p.historyColumns()));
        FormulaState state;
        VerifyOptions options = c.options;
        options.issueInterval = c.interval;
        const auto rows = verifyTable(p, history, cache, {{c.kill, c.formula, QString(), 1}}, c.table, c.kill,
                                      options, state);
        ASSERT_EQ(rows.size(), 1u);
        const FormulaStats& s = rows[0].result.stats;
        EXPECT_EQ(rateText(s, rows[0].result.totalWeight).toStdString(), c.rate);
        EXPECT_EQ((std::array{s.maxMissRun, s.maxHitRun, s.lastMissRun, s.lastHitRun}), c.runs);
        EXPECT_EQ(state.calcValue(c.table, c.kill, 1).toStdString(), c.calcValue);
    }
}

// A formula that does not compile is scored on no values, not on the valid
// one's before it; a kill run keeps away from the keep rows and other tables.
TEST(zone_verify, FaultyFormulaAndUntouchedState) {
    const GameProfile& p = varnelProfile();
    const History history = varnelThree();
    FormulaCache cache(makeColumnIndex(p.historyColumns()));
    FormulaState state;
    FormulaStats kept;
    kept.rate = 42;
    kept.hitWeight = 7;
    state.setStats(kGongshi1, false, 2, kept);
    state.setStats(kGongshi2, true, 1, kept);
    state.setCalcValue(kGongshi1, false, 2, QStringLiteral("9"));
    const std::vector<FormulaRecord> kill{{true, "L1A", QString(), 1}, {true, "L1A+甲", QString(), 3}};
    const auto rows = verifyTable(p, history, cache, kill, kGongshi1, true, optionsOf(p, 0, true), state);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rateText(rows[1].result.stats, rows[1].result.totalWeight), QStringLiteral("00.0000% (0/5)"));
    EXPECT_EQ(state.calcValue(kGongshi1, true, 1), QStringLiteral("5"));
    EXPECT_EQ(state.calcValue(kGongshi1, true, 3), QString());
    EXPECT_EQ(state.stats(kGongshi1, false, 2)->hitWeight, 7);
    EXPECT_EQ(state.calcValue(kGongshi1, false, 2), QStringLiteral("9"));
    EXPECT_EQ(state.stats(kGongshi2, true, 1)->hitWeight, 7);
    EXPECT_EQ(state.totalWeight(kGongshi2, true), 0);
}

// A verification leaves the 计算值 of a formula no longer chosen as it was.
TEST(zone_verify, UnchosenFormulaKeepsItsCalcValue) {
    const struct {
        const GameProfile* game;
        History history;
        QString table;
        const char* value;
    } cases[] = {
        {&varnelProfile(), varnelThree(), kGongshi1, "5"},
        {&glimonProfile(), testHistory(glimonProfile(), {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}}),
         QStringLiteral("Gongshi1D"), "6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game->id.toStdString());
        const GameProfile& p = *c.game;
        FormulaCache cache(makeColumnIndex(p.historyColumns()));
        FormulaState state;
        const std::vector<FormulaRecord> kill{{true, "L1A", QString(), 1}};
        verifyTable(p, c.history, cache, kill, c.table, true, optionsOf(p, 0, true), state);
        EXPECT_EQ(state.calcValue(c.table, true, 1), QLatin1String(c.value));
        state.setSelected(c.table, 1, false);
        verifyTable(p, c.history, cache, kill, c.table, true, optionsOf(p, 0, true), state);
        EXPECT_EQ(state.calcValue(c.table, true, 1), QLatin1String(c.value));
        EXPECT_TRUE(state.stats(c.table, true, 1)) << "still verified";
        verifyPage(p, c.history, cache, kill, c.table, true, optionsOf(p, 0, true), 1, {}, state);
        EXPECT_EQ(state.calcValue(c.table, true, 1), QLatin1String(c.value)) << "the page run alike";
    }
}

// Each program's second and third zones, unweighted over draws 2 and 3.
TEST(zone_verify, EachProgramsOwnZones) {
    const GameProfile hurvat = ballsOf(hurvatProfile());
    const GameProfile oskeln = ballsOf(oskelnProfile());
    // Hurvat: blue 3, 3, 5 with red 3 in the third draw; 19 names red 19 and
    // blue 3, and red 19 is drawn in the third draw.
    const History hurvatDraws =
        testHistory(hurvat, {TestDraw{1, 2, 4, 5, 6, 7, 3}, TestDraw{1, 2, 4, 5, 6, 7, 3},
                             TestDraw{3, 8, 9, 10, 11, 19, 5}});
    // Oskeln: 特码 4, 4, 9 with 平码 4 in the third draw; 35 names 4.
    const History oskelnDraws =
        testHistory(oskeln, {TestDraw{1, 2, 3, 5, 6, 7, 8, 4}, TestDraw{1, 2, 3, 5, 6, 7, 8, 4},
                             TestDraw{4, 10, 11, 12, 13, 14, 15, 9}});
    const struct {
        const char* name;
        const GameProfile* p;
        const History* history;
        QString table;
        QString formula;
        bool kill;
        const char* rate;
    } cases[] = {
        {"蓝球 over 16 against L7A", &hurvat, &hurvatDraws, kGongshi2, "L7A+16", true, "50.0000% (1/2)"},
        {"红蓝 over 33 and 16", &hurvat, &hurvatDraws, kGongshi3, "L7A+16", true, "00.0000% (0/2)"},
        {"红蓝 keep", &hurvat, &hurvatDraws, kGongshi3, "L7A+16", false, "100.0000% (2/2)"},
        {"特码 over 31 against L8A", &oskeln, &oskelnDraws, kGongshi2, "L8A+31", true, "50.0000% (1/2)"},
        {"平特 once against L1A..L8A", &oskeln, &oskelnDraws, kGongshi3, "L8A+31", true, "00.0000% (0/2)"},
        {"平特 keep", &oskeln, &oskelnDraws, kGongshi3, "L8A+31", false, "100.0000% (2/2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FormulaCache cache(makeColumnIndex(c.p->historyColumns()));
        FormulaState state;
        const auto rows = verifyTable(*c.p, *c.history, cache, {{c.kill, c.formula, QString(), 1}}, c.table,
                                      c.kill, optionsOf(*c.p, 0, false), state);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rateText(rows[0].result.stats, rows[0].result.totalWeight).toStdString(), c.rate);
    }
}

// Long histories: the window by look-back, and weights past 32 bits.
TEST(zone_verify, LongHistoryWindows) {
    const bool first = varnelProfile().windowTakesFirstDraw;
    const struct {
        int draws;
        VerifyOptions options;
        int from, to; // 1-based
    } cases[] = {
        {1000, {100, true, true, first}, 901, 1000},
        {1000, {100, false, true, first}, 900, 1000},
        {1000, {3000, true, true, first}, 1, 1000},
        {3001, {3000, true, true, first}, 2, 3001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.draws) + " " + std::to_string(c.options.lookbackPeriods));
        const VerifyWindow w = verifyWindow(c.draws, c.options);
        EXPECT_EQ(w.first + 1, c.from);
        EXPECT_EQ(w.last + 1, c.to);
    }
    const History history = randomTestHistory(varnelProfile(), 3001, 5);
    FormulaCache cache(makeColumnIndex(varnelProfile().historyColumns()));
    FormulaState state;
    const auto rows = verifyTable(varnelProfile(), history, cache, {{true, "L1A+L7A", QString(), 1}},
                                  kGongshi3, true, {3000, true, true, first}, state);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].result.totalWeight, 9'004'500'500);
    EXPECT_GT(rows[0].result.stats.hitWeight, 0);
    EXPECT_LT(rows[0].result.stats.hitWeight, rows[0].result.totalWeight);
}

// The export scores each table by its own zone whichever zone is on screen,
// over the look-back even while an interval is in force.
TEST(zone_verify, ExportScoresEachTableByItsZone) {
    const GameProfile& p = varnelProfile();
    const History history = varnelThree();
    FormulaCache cache(makeColumnIndex(p.historyColumns()));
    FormulaState state;
    VerifyOptions options = optionsOf(p, 0, true);
    options.issueInterval = IssueRange{2016001, 2016001};
    // L1A: front 1 misses the third draw, back 1 hits it.
    const struct {
        QString table;
        int run;
    } cases[] = {{kGongshi1, 1}, {kGongshi2, 0}, {kGongshi3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        const std::vector<CalcuRow> rows =
            YansuanCalcu(p, history, cache, {{true, "L1A", "cn", 1}}, c.table, true, options, state);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].lastHitRun, c.run);
    }
}

// A page's first formula goes into the first column after the drawn balls.
TEST(zone_verify, PageColumnsFollowTheBalls) {
    std::vector<FormulaRecord> formulas;
    for (int n = 1; n <= 600; ++n)
        formulas.push_back({true, QStringLiteral("L1A+%1").arg(n), QString(), n});
    for (const auto& [game, column] : {std::pair{&varnelProfile(), 8}, std::pair{&oskelnProfile(), 9}}) {
        SCOPED_TRACE(game->id.toStdString());
        const GameProfile p = ballsOf(*game);
        const History history = randomTestHistory(p, 5, 3);
        FormulaCache cache(makeColumnIndex(p.historyColumns()));
        FormulaState state;
        const EvaluationRun run = verifyPage(p, history, cache, formulas, kGongshi1, true,
                                             optionsOf(p, 0, true), 501, {true, false}, state);
        ASSERT_EQ(run.columns.size(), 100u);
        EXPECT_EQ(run.formulas.front().number, 501);
        EXPECT_EQ(run.columns.front().column, column);
    }
}

} // namespace
