// The search's hold-out: the windows it leaves, what the window says of
// them, a run that judges its candidates on the earlier draws only, each
// find's rates on the draws searched and held out beside its own baseline,
// and the line of their means.
#include "evaluation/verify.h"
#include "games/registry.h"
#include "history/history.h"
#include "platform/settings.h"
#include "search/searchSession.h"
#include "support/lastDigitHistory.h"
#include "support/tempSettings.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>

namespace {

using Boxes = std::array<QString, 10>;

Boxes boundsWithRate(const char* low, const char* high) {
    return {low, high, "0", "32768", "0", "32768", "0", "32768", "0", "32768"};
}

// Tarvik's 第七位直选 kill, one term, the constant `constant` or random.
ManualRunControls seventhKill(const SearchSession& s, int terms, bool randomConstant) {
    const GameProfile& p = s.profile();
    ManualRunControls c;
    c.kind.searchKind = s.kindNumber(1, true);
    c.kind.kindCaption = p.optionCaptions.value(0);
    c.kind.playWord = p.playCaptions.value(0);
    c.kind.searchKill = true;
    c.kind.termCount = terms;
    c.form.randomConstant = randomConstant;
    return c;
}

} // namespace

TEST(search_holdout, WindowsLeaveTheNewestDrawsOut) {
    const History eight = lastDigitHistory({1, 2, 3, 4, 5, 6, 7, 8});
    VerifyOptions interval{0, false, false};
    interval.issueInterval = IssueRange{2016002, 2016006};
    struct Case {
        const char* what;
        int draws;
        VerifyOptions options;
        int holdOut;
        VerifyWindow searched;
        int most;
    };
    VerifyOptions longInterval{0, false, false};
    longInterval.issueInterval = IssueRange{2016010, 2016100};
    const Case cases[] = {
        {"whole history", 1000, {0, false, true}, 50, {1, 949}, 970},
        {"look-back", 1000, {100, false, true}, 50, {849, 949}, 970},
        {"no hold-out", 1000, {100, false, true}, 0, {899, 999}, 970},
        // The look-back is cut short to the 30 draws left.
        {"all it can", 1000, {100, false, true}, 970, {0, 29}, 970},
        {"a look-back longer than the history", 240, {300, false, true}, 30, {0, 209}, 210},
        {"interval cut short", 8, interval, 4, {1, 3}, 0},
        {"interval left whole", 8, interval, 2, {1, 5}, 0},
        {"interval from its first draw", 100, longInterval, 10, {9, 89}, 61},
        {"one draw", 1, {0, false, true}, 0, {1, 0}, 0},
    };
    for (const Case& c : cases) {
        const History h = c.draws == 8 ? eight : randomTestHistory(tarvikProfile(), c.draws, 3);
        EXPECT_EQ(searchWindow(h, c.options, c.holdOut), c.searched) << c.what;
        EXPECT_EQ(maxHoldOut(h, c.options), c.most) << c.what;
        const VerifyWindow held =
            c.holdOut > 0 ? VerifyWindow{c.draws - c.holdOut, c.draws - 1} : VerifyWindow{};
        EXPECT_EQ(heldOutWindow(c.draws, c.holdOut), held) << c.what;
    }
}

// What the window says of a hold-out: the draws a run judges on, and where a
// hold-out is refused, its range or the setting that leaves none.
TEST(search_holdout, LinesAndRefusals) {
    const History h240 = randomTestHistory(tarvikProfile(), 240, 3);
    const VerifyOptions lookback{300, false, true};
    EXPECT_EQ(searchWindowsLine(h240, lookback, 30), QStringLiteral("按 210 期挑选公式，留出最近 30 期"));
    EXPECT_EQ(searchWindowsLine(h240, {100, false, true}, 0), QStringLiteral("按 101 期挑选公式"));
    EXPECT_EQ(
        holdOutRefusal(h240, lookback),
        QStringLiteral("留出最近的期数应是 0 到 210 之间的整数（开奖记录的期数减去搜索至少要用的 30 期）。"));
    const History h20 = randomTestHistory(tarvikProfile(), 20, 3);
    EXPECT_EQ(holdOutRefusal(h20, lookback),
              QStringLiteral("开奖记录只有 20 期，不足 31 期，无法留出最近的期。请把留出最近的期数设为 0。"));
    VerifyOptions interval = lookback;
    interval.issueInterval = IssueRange{2016220, 2016240};
    const QString refusal = holdOutRefusal(h240, interval);
    EXPECT_TRUE(refusal.contains(QStringLiteral("前指定期"))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("检索期数设置"))) << refusal.toStdString();
}

TEST(search_holdout, TextsOfAHoldOut) {
    const struct {
        const char* text;
        int most;
        std::optional<int> draws;
    } cases[] = {{"100", 500, 100}, {" 0 ", 500, 0}, {"", 500, 0},      {"500", 500, 500},
                 {"501", 500, {}},  {"-1", 500, {}}, {"12.5", 500, {}}, {"abc", 500, {}}};
    for (const auto& c : cases)
        EXPECT_EQ(SearchSession::holdOutOf(c.text, c.most), c.draws) << c.text;

    TempSettings settings;
    const GameProfile& p = tarvikProfile();
    SettingsStore store(p.settingsApp);
    const SearchSession s(p);
    EXPECT_EQ(s.holdOutText(store), "0") << "nothing held out by default";
    s.storeHoldOut(store, 120);
    EXPECT_EQ(SearchSession(p).holdOutText(SettingsStore(p.settingsApp)), "120");
}

// Every candidate of a run worked out again over both windows: the run keeps
// exactly those perfect on the draws before the newest eight, whatever they
// did on those eight, and each find carries its rate on them.
TEST(search_holdout, CandidatesAreJudgedOnTheEarlierDrawsOnly) {
    const GameProfile& p = tarvikProfile();
    const History h = randomTestHistory(p, 40, 29);
    const VerifyOptions options{0, false, false};
    constexpr int kHeld = 8;
    constexpr int kCandidates = 3000;
    SearchSession s(p, 5);
    s.setHoldOut(kHeld);
    const ManualRunControls c = seventhKill(s, 2, true);
    s.startManualRun(boundsWithRate("100", "100"));
    s.runManualBatch(c, h, options, {kCandidates});

    const VerifyWindow searched{1, 31};
    const VerifyWindow held{32, 39};
    SearchRandom random(5);
    Verifier verifier(h);
    const TestedSets tested = testedColumns(p, h, s.kindTable(c.kind.searchKind));
    std::vector<QString> expected;
    std::vector<float> expectedHeld;
    int perfectOnlyHeld = 0, perfectOnlyBefore = 0;
    for (int i = 0; i < kCandidates; ++i) {
        Candidate candidate = drawCandidate(p, c.kind.termCount, c.form, random);
        const CompiledFormula program = candidateProgram(p, h, candidate);
        const float before = evaluateCandidate(verifier, program, tested, true, options, searched).rate;
        const float after = evaluateCandidate(verifier, program, tested, true, options, held).rate;
        perfectOnlyHeld += after == 100 && before < 100;
        perfectOnlyBefore += before == 100 && after < 100;
        if (before < 100) continue;
        writeCandidateTexts(p, c.kind, c.form, candidate);
        expected.push_back(candidate.code);
        expectedHeld.push_back(after);
    }
    ASSERT_GT(perfectOnlyHeld, 0);
    ASSERT_GT(perfectOnlyBefore, 0);
    ASSERT_EQ(s.foundCount(), int(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const FoundFormula& f = s.found()[i];
        EXPECT_EQ(f.code, expected[i]);
        EXPECT_EQ(f.score.searched, 100);
        EXPECT_EQ(f.score.heldOutDraws, kHeld);
        EXPECT_FLOAT_EQ(float(f.score.heldOut), expectedHeld[i]) << f.code.toStdString();
        // A digit killed at random is right nine times in ten.
        EXPECT_DOUBLE_EQ(f.score.searchedBase, 90);
        EXPECT_DOUBLE_EQ(f.score.heldOutBase, 90);
    }
}

// Tarvik's last digits 3 5 5 1 2 2, every other column 0, one term and the
// constant 0: a candidate of L7A kills the digit before, any other kills 0,
// which never comes. With the newest two draws held out L7A is right on
// draws 1 and 3 of the three searched (66.7%) and on one of the two held
// out (50%); the others on all (100%).
TEST(search_holdout, FiguresOfAHandMadeHistory) {
    const GameProfile& p = tarvikProfile();
    const History h = lastDigitHistory({3, 5, 5, 1, 2, 2});
    const VerifyOptions unweighted{0, false, false};
    const struct {
        int holdOut;
        double lastDigit;     // L7A over the draws searched
        double lastDigitHeld; // and held out
    } cases[] = {{2, 200.0 / 3, 50}, {0, 60, 0}};
    for (const auto& c : cases) {
        SearchSession s(p, 11);
        s.setHoldOut(c.holdOut);
        s.startManualRun(boundsWithRate("0", "100"));
        s.runManualBatch(seventhKill(s, 1, false), h, unweighted, {600});
        // A term whose column the history lacks gives no candidate.
        ASSERT_GT(s.foundCount(), 500);
        int lastDigit = 0;
        for (const FoundFormula& f : s.found()) {
            const bool named = f.code == "L7A+0";
            lastDigit += named;
            EXPECT_FLOAT_EQ(float(f.score.searched), float(named ? c.lastDigit : 100))
                << f.code.toStdString();
            EXPECT_EQ(f.score.heldOutDraws, c.holdOut);
            if (c.holdOut > 0) {
                EXPECT_EQ(f.score.heldOut, named ? c.lastDigitHeld : 100);
            }
        }
        ASSERT_GT(lastDigit, 0) << "the seed draws L7A at least once";
        const double n = s.foundCount();
        const QString searched =
            QString::number((c.lastDigit * lastDigit + 100 * (n - lastDigit)) / n, 'f', 1);
        const QString held =
            QString::number((c.lastDigitHeld * lastDigit + 100 * (n - lastDigit)) / n, 'f', 1);
        EXPECT_EQ(
            s.foundSummary(),
            c.holdOut > 0
                ? QStringLiteral("搜索的 3 期平均 %1%，留出的 2 期平均 %2%，基准 90.0%").arg(searched, held)
                : QStringLiteral("搜索的 5 期平均 %1%，基准 90.0%").arg(searched));
    }
}

TEST(search_holdout, SummaryLines) {
    const struct {
        const char* what;
        std::vector<FindScore> scores;
        const char* line;
    } cases[] = {
        {"no finds", {}, ""},
        {"nothing held out",
         {{91.2, 90, 0, 0, 0, 300}, {92.0, 90, 0, 0, 0, 300}},
         "搜索的 300 期平均 91.6%，基准 90.0%"},
        {"one baseline for both",
         {{91.2, 90, 100, 89.7, 90.04, 300}},
         "搜索的 300 期平均 91.2%，留出的 100 期平均 89.7%，基准 90.0%"},
        {"a baseline each",
         {{85.5, 81.82, 50, 80.0, 81.5, 210}, {84.5, 81.82, 50, 82.0, 81.5, 210}},
         "搜索的 210 期平均 85.0%（基准 81.8%），留出的 50 期平均 81.0%（基准 81.5%）"},
        {"runs of different hold-outs",
         {{95, 90, 0, 0, 0, 300}, {90, 90, 50, 70, 90, 250}, {90, 90, 100, 80, 90, 200}},
         "搜索的 200～300 期平均 91.7%，留出的 50～100 期平均 75.0%，基准 90.0%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findScoreSummary(c.scores), QString::fromUtf8(c.line)) << c.what;
}
