// The zone games' and Glimon's search candidates: the success rules inside the search's
// evaluation, the measures and keep test, the constant and the catalogue, and
// the found texts read back by the formula reader.
#include "formulas/formulaText.h"
#include "games/registry.h"
#include "search/searchRandom.h"
#include "search/candidate.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Turns hand-made candidates into programs, evaluates them over short worked histories, and
// compares the success of each draw or the summed measures with results worked out by hand. A
// candidate passes through candidateProgram and, with the columns its kind tests, into
// evaluateCandidate, which leaves the flags of the draws in the Verifier and returns the measures.
// The later tests draw candidates from seeded random numbers, so a failure repeats, and check the
// ranges drawn, the keep bounds and the texts read back.
Candidate candidateOf(std::vector<int> terms, int constant) {
    Candidate c;
    c.terms = std::move(terms);
    c.constant = constant;
    return c;
}

// The success of draws 1.. (the oldest has no prediction) over every draw.
std::vector<bool> successes(const GameProfile& p, const History& h, int zone, bool kill, const Candidate& c,
                            bool direct = true) {
    Verifier verifier(h);
    VerifyOptions options{0, false, false};
    // Indexes run from the oldest draw at 0, so a history of three draws gives the window 1..2 and
    // two results.
    const VerifyWindow all{1, h.count() - 1};
    // The returned measures are not needed here; the success flags are read from the verifier
    // afterwards.
    evaluateCandidate(verifier, candidateProgram(p, h, c), testedColumns(p, h, p.kindOf(zone, direct)->table),
                      kill, options, all);
    std::vector<bool> out;
    // The flags are indexed by draw, so the first entry of the result belongs to draw 1, not draw
    // 0.
    for (int i = 1; i < h.count(); ++i)
        out.push_back(verifier.successes()[size_t(i)] != 0);
    return out;
}

} // namespace

TEST(zone_candidate, ZoneRuleOfEachGame) {
    struct Case {
        const char* what;
        const GameProfile& game;
        int zone;
        std::vector<int> terms; // catalogue entries: 1 is L1A, 6 is L6A
        int constant;
        std::vector<TestDraw> draws;
        std::vector<bool> keep; // draws 1..; a kill succeeds where a keep fails
    };
    // The terms are read from one draw and the sum is looked for in the next. In the first case
    // L1A is 1, and 1 + 34 = 35 is in the next front; then 2 + 34 = 36 wraps to 1, which is in the
    // third. Each zone wraps by its own size: for red and blue, 1 + 16 = 17 stays 17 among the
    // reds but becomes 1 for the blue ball.
    const Case cases[] = {
        {"front: 35 names 35, 36 names 1",
         varnelProfile(),
         1,
         {1},
         34,
         {{1, 2, 3, 4, 5, 6, 7}, {2, 10, 11, 12, 35, 1, 2}, {1, 8, 9, 10, 11, 3, 4}},
         {true, true}},
        {"front: 0 names no ball",
         varnelProfile(),
         1,
         {1},
         -5,
         {{5, 6, 7, 8, 9, 1, 2}, {1, 2, 3, 4, 5, 1, 2}},
         {false}},
        {"back: 13 names 1",
         varnelProfile(),
         2,
         {6},
         2,
         {{1, 2, 3, 4, 5, 11, 12}, {1, 2, 3, 4, 5, 1, 5}},
         {true}},
        {"both zones: a hit in either",
         varnelProfile(),
         3,
         {1},
         0,
         {{3, 8, 9, 10, 11, 1, 2}, {1, 2, 4, 5, 6, 3, 5}, {7, 8, 9, 10, 11, 2, 4}},
         {true, false}},
        {"red and blue: blue over 16",
         hurvatProfile(),
         3,
         {1},
         16,
         {{1, 2, 3, 4, 5, 6, 2}, {2, 3, 4, 5, 6, 7, 1}},
         {true}},
        {"seven and special: one prediction",
         oskelnProfile(),
         3,
         {1},
         0,
         {{9, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 9}},
         {true}},
        {"special alone",
         redmiraProfile(),
         2,
         {1},
         0,
         {{9, 2, 3, 4, 5, 6, 7, 8}, {9, 2, 3, 4, 5, 6, 7, 1}},
         {false}},
    };
    for (const Case& c : cases) {
        const History h = testHistory(c.game, c.draws);
        const Candidate cand = candidateOf(c.terms, c.constant);
        std::vector<bool> kill;
        // Kill is the exact opposite of keep on each draw, even for a prediction of 0: it names no
        // ball, so the keep fails and the kill succeeds.
        for (bool k : c.keep)
            kill.push_back(!k);
        EXPECT_EQ(successes(c.game, h, c.zone, false, cand), c.keep) << c.what;
        EXPECT_EQ(successes(c.game, h, c.zone, true, cand), kill) << c.what;
    }
}

// Glimon's predictions name 1..15; a group kind of 第k tests L1A..LkA, its
// direct kind L{k}A alone. A kill succeeds where none of them holds its prediction.
TEST(zone_candidate, GlimonPredictionsAndGroupRule) {
    const GameProfile& p = glimonProfile();
    struct Case {
        const char* what;
        int position;
        bool direct;
        int constant;
        std::vector<TestDraw> draws;
        std::vector<bool> keep, kill; // draws 1..
    };
    // In the first case L1A + 2 gives 3, 8 and 10 for the three later draws. They turn up at L2A,
    // L1A and L3A, so the group of two takes the first two and misses the third. The direct kind
    // on the same numbers takes only the 3, because the 8 stands at L1A.
    const Case cases[] = {
        {"第二组选: L1A or L2A, not L3A",
         2,
         false,
         2,
         {{1, 2, 3, 4, 5}, {6, 3, 9, 10, 11}, {8, 1, 2, 4, 5}, {1, 2, 10, 11, 12}},
         {true, true, false},
         {false, false, true}},
        {"第二直选: L2A alone",
         2,
         true,
         2,
         {{1, 2, 3, 4, 5}, {6, 3, 9, 10, 11}, {8, 1, 2, 4, 5}},
         {true, false},
         {false, true}},
        {"第五组选: any of the five",
         5,
         false,
         0,
         {{7, 1, 2, 3, 4}, {1, 2, 3, 4, 7}, {2, 3, 4, 5, 6}, {8, 9, 10, 11, 12}},
         {true, false, false},
         {false, true, true}},
        {"2.5 adds 2: 16 names 1, 15 stays 15",
         3,
         false,
         *fixedConstant("2.5"),
         {{14, 2, 3, 4, 5}, {13, 2, 1, 4, 5}, {1, 2, 15, 4, 5}},
         {true, true},
         {false, false}},
        {"0 names no ball: a kill succeeds",
         2,
         false,
         -5,
         {{5, 6, 7, 8, 9}, {15, 1, 2, 3, 4}},
         {false},
         {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const History h = testHistory(p, c.draws);
        // The term is L1A whatever position is tested: the position decides where the prediction
        // is looked for, not what it is made from.
        const Candidate cand = candidateOf({1}, c.constant);
        EXPECT_EQ(successes(p, h, c.position, false, cand, c.direct), c.keep);
        EXPECT_EQ(successes(p, h, c.position, true, cand, c.direct), c.kill);
    }
}

TEST(zone_candidate, MeasuresOverTheSearchWindow) {
    const GameProfile& p = varnelProfile();
    // Front keep of 前一码: hit, miss, hit on draws 1..3.
    const History h = testHistory(
        p, {{1, 2, 3, 4, 5, 1, 2}, {20, 1, 21, 22, 23, 1, 2}, {2, 3, 4, 5, 6, 1, 2}, {7, 2, 8, 9, 10, 1, 2}});
    // One compiled program serves every case below; only the verifier and the options are made
    // anew.
    const CompiledFormula program = candidateProgram(p, h, candidateOf({1}, 0));
    struct Case {
        int lookback;
        bool weighted;
        const char* rate;
        int maxMiss;
        int lastHit;
    };
    // Weights grow as the squares of the places in the window: hit, miss, hit weigh 1, 4 and 9, so
    // the rate is 10 / 14 = 71.42857. Unweighted it is 2 / 3. A lookback of 2 also gives 2 / 3,
    // not 1 / 2, because it takes in three draws.
    const Case cases[] = {
        {0, true, "71.42857", 1, 1},
        {0, false, "66.66666", 1, 1},
        {2, false, "66.66666", 1, 1},
        // Reaching the oldest draw takes it in, as a miss.
        {10, false, "50", 1, 1},
    };
    for (const Case& c : cases) {
        Verifier verifier(h);
        const VerifyOptions options{c.lookback, true, c.weighted, true};
        // This overload is given no window; it works one out from the history and the options.
        const CandidateMeasures m =
            evaluateCandidate(h, verifier, program, testedColumns(p, h, "Gongshi1"), false, options);
        EXPECT_EQ(m.texts()[0], c.rate) << c.lookback << c.weighted;
        EXPECT_EQ(m.maxMissRun, c.maxMiss);
        EXPECT_EQ(m.lastHitRun, c.lastHit);
    }

    // An issue interval picks its draws, the oldest included, weighted from 1.
    Verifier verifier(h);
    VerifyOptions interval{0, true, true, true};
    // The two issues are draws 0 and 1, a miss and a hit, so the rate is 4 / (1 + 4) = 80.
    interval.issueInterval = IssueRange{2016001, 2016002};
    const CandidateMeasures m =
        evaluateCandidate(h, verifier, program, testedColumns(p, h, "Gongshi1"), false, interval);
    EXPECT_EQ(m.texts()[0], "80"); // miss weighs 1, hit 4

    // Too short a history scores 0 and stops nothing.
    for (int draws : {0, 1}) {
        // With no draw or just one there is nothing to predict from. Kill mode is used because a
        // missing prediction could otherwise pass for a successful kill.
        const History small =
            testHistory(p, std::vector<TestDraw>(size_t(draws), TestDraw{1, 2, 3, 4, 5, 1, 2}));
        Verifier v(small);
        const CandidateMeasures none =
            evaluateCandidate(small, v, candidateProgram(p, small, candidateOf({1}, 0)),
                              testedColumns(p, small, "Gongshi1"), true, VerifyOptions{0, true, true, true});
        EXPECT_EQ(none.rate, 0.0f);
        EXPECT_EQ(none.maxMissRun + none.maxHitRun, 0);
    }
}

TEST(zone_candidate, ConstantAndCatalogue) {
    const GameProfile& p = varnelProfile();
    // Halves round to the even neighbour, so 2.5 goes down to 2 and 3.5 up to 4. Text that is no
    // number counts as 0, while a number too large gives no value at all.
    for (const auto& [text, expected] : std::vector<std::pair<QString, std::optional<int>>>{
             {"2.5", 2}, {"3.5", 4}, {"abc", 0}, {"40000", std::nullopt}})
        EXPECT_EQ(fixedConstant(text), expected) << text.toStdString();

    // A constant beyond 16 bits: counted, scored as nothing, never kept.
    const History h = randomTestHistory(p, 30, 3);
    CandidateForm fixed;
    fixed.constantText = "40000";
    SearchRandom random;
    random.seed(1);
    // The draw still returns a candidate for the unusable constant; the failure shows only in the
    // measures, as compiled being false.
    const Candidate broken = drawCandidate(p, 3, fixed, random);
    Verifier verifier(h);
    const CandidateMeasures m = evaluateCandidate(h, verifier, candidateProgram(p, h, broken),
                                                  testedColumns(p, h, "Gongshi1"), true, VerifyOptions{0});
    EXPECT_FALSE(m.compiled);
    EXPECT_EQ(m.rate, 0.0f);
    // A rate of 0 lies within 0 to 100, so the rate bounds alone would not turn this candidate
    // away.
    EXPECT_FALSE(
        passesBounds(m, boundTextsOf({"0", "100", "0", "32768", "0", "32768", "0", "32768", "0", "32768"})));

    // The random constant spans the game's numbers in every zone.
    struct Range {
        const GameProfile& game;
        int count;
        int top;
    };
    // The top is one less than the count of numbers that wrap: Varnel's 35 front numbers need the
    // shifts 0..34, as a shift of 35 would name the same ball as 0.
    for (const Range& r :
         {Range{varnelProfile(), 147, 34}, Range{hurvatProfile(), 140, 32}, Range{oskelnProfile(), 156, 30},
          Range{redmiraProfile(), 156, 29}, Range{glimonProfile(), 88, 14}}) {
        EXPECT_EQ(r.game.paramCount(), r.count);
        CandidateForm form;
        form.randomConstant = true;
        std::set<int> constants, terms;
        // Two terms in each of 3000 candidates make 6000 picks from at most 156 entries, enough to
        // reach both ends. The generator runs on from game to game, so reordering the games
        // changes what the later ones draw.
        for (int i = 0; i < 3000; ++i) {
            const Candidate c = drawCandidate(r.game, 2, form, random);
            constants.insert(*c.constant);
            terms.insert(c.terms.begin(), c.terms.end());
        }
        // The sets are sorted, so their first and last elements are the smallest and largest
        // values drawn.
        EXPECT_EQ(*constants.begin(), 0);
        EXPECT_EQ(*constants.rbegin(), r.top) << r.game.id.toStdString();
        EXPECT_EQ(*terms.begin(), 1);
        EXPECT_EQ(*terms.rbegin(), r.count);
    }
}

TEST(zone_candidate, BoundsEdges) {
    auto measures = [](float rate, int run) {
        // The fields not set here keep their defaults, so these must not fail the bounds
        // themselves.
        CandidateMeasures m;
        m.rate = rate;
        m.maxMissRun = run;
        return m;
    };
    // The texts are pairs of lower and upper bound, the rate first and the longest miss run
    // second. Both ends are included, so a run of 5 passes and 6 does not.
    const BoundTexts bounds = boundTextsOf({"80", "90", "0", "5", "0", "32768", "0", "32768", "0", "32768"});
    EXPECT_TRUE(passesBounds(measures(80, 5), bounds));
    // The rate has a small tolerance at both ends: 0.0001 outside still passes, 0.001 outside does
    // not. A plain float comparison would refuse 79.9999.
    EXPECT_TRUE(passesBounds(measures(79.9999f, 5), bounds));
    EXPECT_TRUE(passesBounds(measures(90.0001f, 5), bounds));
    EXPECT_FALSE(passesBounds(measures(79.999f, 5), bounds));
    EXPECT_FALSE(passesBounds(measures(90.001f, 5), bounds));
    EXPECT_FALSE(passesBounds(measures(85, 6), bounds));
    CandidateMeasures longRuns = measures(85, 5);
    longRuns.maxHitRun = longRuns.lastMissRun = longRuns.lastHitRun = 30000;
    EXPECT_TRUE(passesBounds(longRuns, bounds));
}

TEST(zone_candidate, FoundTextsReadBack) {
    for (const GameProfile* game :
         {&varnelProfile(), &hurvatProfile(), &oskelnProfile(), &redmiraProfile()}) {
        const GameProfile& p = *game;
        SearchRandom random;
        // Seeding inside the loop gives each game its own repeatable sequence, whatever the games
        // before it drew.
        random.seed(7);
        for (int zone = 1; zone <= 3; ++zone)
            for (bool bracket : {true, false}) {
                SearchKindState kind;
                kind.searchKind = zone;
                kind.kindCaption = p.optionCaptions.value(zone - 1);
                // Zone 2 searches keeps and the others kills, so both modes are written and read
                // back.
                kind.searchKill = zone != 2;
                CandidateForm form;
                form.bracketForm = bracket;
                form.randomConstant = true;
                for (int i = 0; i < 1000; ++i) {
                    // The term count cycles from 2 to 24: i = 0 gives 2, i = 22 gives 24 and i =
                    // 23 starts again at 2.
                    kind.termCount = 2 + i % 23;
                    const Candidate c = generateCandidate(p, kind, form, random);
                    const ParsedFormula f = ParseFormulaText(p, c.text);
                    // An assertion, not an expectation, so the first bad text ends the test
                    // instead of reporting up to 24000 of them.
                    ASSERT_TRUE(f.ok) << c.text.toStdString();
                    ASSERT_EQ(f.expression, c.code) << c.text.toStdString();
                    ASSERT_EQ(f.table(p), p.kindOf(zone, true)->table) << c.text.toStdString();
                    // The bracket form leaves the mode to the reader, so only the other form has a
                    // mode to compare. A mode that was not read would be an empty optional and
                    // fail here.
                    if (!bracket) {
                        ASSERT_EQ(f.kill, kind.searchKill);
                    }
                }
            }
    }
}
