// The formula search's core: the bounds and quotas kept in the settings, the
// candidates and their texts, their evaluation and keep test, the batches of
// a manual run and the export of the formulas found.
#include "evaluation/expression.h"
#include "evaluation/formulaCache.h"
#include "evaluation/formulaImport.h"
#include "formulas/formulaState.h"
#include "formulas/formulaStore.h"
#include "formulas/formulaText.h"
#include "games/registry.h"
#include "platform/settings.h"
#include "platform/textfile.h"
#include "search/searchSession.h"
#include "support/formulaRows.h"
#include "support/lastDigitHistory.h"
#include "support/tempProgram.h"
#include "support/tempSettings.h"
#include "support/testHistory.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using Boxes = std::array<QString, 10>;

// Takes at most ten texts, as the index is not checked against the array. A shorter list leaves
// the remaining boxes as null strings. The boxes are pairs of lower and upper bound: the rate, the
// longest miss run, the longest hit run, the latest miss run and the latest hit run.
Boxes boxesOf(std::initializer_list<const char*> texts) {
    Boxes b;
    size_t i = 0;
    for (const char* t : texts)
        b[i++] = QString::fromUtf8(t);
    return b;
}

// Options count from 1 while the caption lists count from 0, hence the option - 1. The direct play
// is play caption 0 and the group play caption 1. The kind number comes from the session, so the
// state must be used with a session of the same game.
SearchKindState kindState(const SearchSession& s, int option, bool direct, bool kill, int terms = 8) {
    const GameProfile& p = s.profile();
    SearchKindState k;
    k.searchKind = s.kindNumber(option, direct);
    k.kindCaption = p.optionCaptions.value(option - 1);
    k.playWord = p.playCaptions.value(direct ? 0 : 1);
    k.searchKill = kill;
    k.termCount = terms;
    return k;
}

} // namespace

// --- settings ---------------------------------------------------------------

TEST(search_settings, DefaultBoundsOfEachGameAndKind) {
    TempSettings settings;
    struct Case {
        const GameProfile& game;
        int kind;
        bool kill;
        Boxes expected;
    };
    // The kill and keep modes start from different bounds. Kind 1 of Tarvik wants a kill rate of
    // at least 94.6 with at most 2 misses in a row, while its kind 14 in keep mode is content with
    // 60 and up to 12.
    const Case cases[] = {
        {tarvikProfile(), 1, true,
         boxesOf({"94.6", "100", "0", "2", "48", "32768", "0", "0", "32", "32768"})},
        {brenokProfile(), 7, true, boxesOf({"86", "100", "0", "2", "32", "32768", "0", "0", "6", "32768"})},
        {kosmarProfile(), 6, false, boxesOf({"34", "100", "0", "12", "4", "32768", "0", "0", "2", "32768"})},
        {tarvikProfile(), 14, false,
         boxesOf({"60", "100", "0", "12", "10", "32768", "0", "0", "5", "32768"})},
        {glimonProfile(), 1, true,
         boxesOf({"93.8", "100", "0", "1", "48", "32768", "0", "0", "32", "32768"})},
        {glimonProfile(), 5, false, boxesOf({"12", "100", "0", "32", "2", "32768", "0", "0", "1", "32768"})},
        {glimonProfile(), 7, true, boxesOf({"86", "100", "0", "2", "24", "32768", "0", "0", "16", "32768"})},
        {glimonProfile(), 10, false, boxesOf({"38", "100", "0", "8", "10", "32768", "0", "0", "3", "32768"})},
    };
    // Each case gets a fresh session, so bounds loaded for one game cannot stand in for another's.
    for (const Case& c : cases) {
        SearchSession s(c.game);
        s.loadThresholds(SettingsStore(c.game.settingsApp));
        EXPECT_EQ(s.boundBoxes(c.kind, c.kill), c.expected) << c.game.id.toStdString() << " kind " << c.kind;
    }
}

TEST(search_settings, GlimonKindsSectionsAndTuningOrder) {
    SearchSession s(glimonProfile());
    EXPECT_EQ(s.kindCount(), 10);
    const struct {
        int kind;
        const char* table;
        const char* section;
    } cases[] = {{1, "Gongshi1D", "0"},
                 {5, "Gongshi5D", "4"},
                 {6, "", "5"},
                 {7, "Gongshi2G", "6"},
                 {10, "Gongshi5G", "9"}};
    // A section is the kind number less one. Kind 6, the group play of option 1, has no table but
    // still occupies section 5, so the later kinds do not move up.
    for (const auto& c : cases) {
        EXPECT_EQ(s.kindTable(c.kind), QString::fromLatin1(c.table)) << c.kind;
        EXPECT_EQ(s.sectionOf(c.kind), QString::fromLatin1(c.section)) << c.kind;
    }
    EXPECT_TRUE(s.isAbsentKind(6));
    // Tuning goes from the highest kind down and passes over the absent kind 6.
    EXPECT_EQ(s.tuneOrder(), (std::vector<int>{10, 9, 8, 7, 5, 4, 3, 2, 1}));
}

// Both modes of a kind share one section and differ by key: kill bounds use keys 0 to 9 and keep
// bounds 10 to 19. The default "-" passed to each read makes a key that was never written
// distinguishable from a stored 0.
TEST(search_settings, SaveKindInKeepModeWritesItsOwnSection) {
    TempSettings settings;
    const GameProfile& p = tarvikProfile();
    SettingsStore store(p.settingsApp);
    SearchSession s(p);
    s.loadThresholds(store);
    const Boxes typed = boxesOf({"61", "99.5", "1", "13", "11", "30000", "0", "2", "6", "abc"});
    s.saveKindSettings(store, 14, false, typed, QStringLiteral("12"));
    // Nine typed texts are stored as they are, 99.5 included. The tenth, abc, is no number and is
    // stored as 0.
    for (int b = 0; b < 10; ++b)
        EXPECT_EQ(store.text("13", QString::number(10 + b), "-"), b == 9 ? QString("0") : typed[size_t(b)])
            << b;
    EXPECT_EQ(store.text("13", "0", "-"), "-") << "the kill bounds stay unstored";
    EXPECT_EQ(store.text("13", "text2", "-"), "12");

    // A second session reads the store afresh, so these checks cannot be met by bounds still held
    // in memory by the session that saved them.
    SearchSession reloaded(p);
    reloaded.loadThresholds(store);
    EXPECT_EQ(reloaded.boundBoxes(14, false)[1], "99.5");
    EXPECT_EQ(reloaded.boundBoxes(14, true)[0], "56") << "the kill mode keeps its default";
    EXPECT_EQ(SearchSession::termCountOf(reloaded.termCountText(store, 14)), 12);
}

TEST(search_settings, StoredTextsThatAreNoNumbersTakeDefaults) {
    TempSettings settings;
    const GameProfile& p = tarvikProfile();
    SettingsStore store(p.settingsApp);
    // Unreadable text is treated differently at the two ends: typed into a box it is saved as 0,
    // but found in the store it yields the default bound, 94.6.
    store.setText("0", "0", "abc");
    SearchSession s(p);
    s.loadThresholds(store);
    EXPECT_EQ(s.boundBoxes(1, true)[0], "94.6");
    // A term count must be a whole text that reads as a number from 2 to 24. Text after the number
    // refuses it, unlike a bound, where the leading digits are taken.
    for (const char* text : {"abc", "1", "25", "", "7.5x"})
        EXPECT_EQ(SearchSession::termCountOf(text), std::nullopt) << text;
    EXPECT_EQ(SearchSession::termCountOf("24"), 24);
    // Fractions round half to even, so 2.5 gives 2 and is still within the range.
    EXPECT_EQ(SearchSession::termCountOf("2.5"), 2);
}

TEST(search_settings, KeepQuotasKeepClearOfKillQuotas) {
    TempSettings settings;
    const GameProfile& p = tarvikProfile();
    SettingsStore store(p.settingsApp);
    SearchSession s(p);
    // Fifteen slots serve fourteen kinds, because a slot's index is the kind number and slot 0 is
    // unused.
    std::vector<QString> kill(15, "5");
    kill[11] = "77";
    s.saveQuotas(store, true, kill);
    std::vector<QString> keep(15, "9");
    s.saveQuotas(store, false, keep);
    EXPECT_EQ(s.loadQuotas(store, true)[11], "77");
    EXPECT_EQ(s.loadQuotas(store, false)[1], "9");
    // Tarvik's keep quotas lie twenty keys above the kind number. With an offset of ten, the keep
    // quota of kind 1 would land on key 11 and overwrite the 77 saved for kill kind 11.
    EXPECT_EQ(store.text("SSSZ", "21", "-"), "9");

    // Brenok keeps the plain offset of ten.
    SearchSession b(brenokProfile());
    EXPECT_EQ(b.quotaKey(3, false), "13");
}

TEST(search_settings, QuotaTotalRule) {
    const GameProfile& p = tarvikProfile();
    SearchSession s(p);
    std::vector<QString> quotas(15), stored(15, "0");
    quotas[1] = "100";
    stored[1] = "150";
    quotas[2] = "100";
    stored[2] = "30";
    quotas[8] = "100"; // the absent kind's hidden box
    // With the flag set, what is already stored is subtracted kind by kind and never below zero.
    // Kind 1 wants 100 and has 150, giving 0 rather than -50, and kind 2 gives 100 - 30 = 70.
    // Without the flag both count in full, making 200. The 100 in slot 8 is left out of both
    // totals.
    EXPECT_EQ(s.quotaTotal(quotas, stored, true), 70);
    EXPECT_EQ(s.quotaTotal(quotas, stored, false), 200);
    // The running total is rounded at each step: 200 + 2.5 = 202.5 becomes 202, then 202 + 0.5 =
    // 202.5 becomes 202 again. One rounding at the end would give 203.
    quotas[3] = "2.5";
    quotas[4] = "0.5";
    EXPECT_EQ(s.quotaTotal(quotas, stored, false), 202) << "half to even after each addition";
    // Totals beyond 16 bits are kept whole.
    std::vector<QString> big(15, "30000");
    // Slots 0 and 8 do not count, which leaves thirteen quotas of 30000, or 390000.
    EXPECT_EQ(s.quotaTotal(big, std::vector<QString>(15, "0"), false), 13 * 30000);
}

TEST(search_settings, LoadedQuotasDefaultAndHiddenBox) {
    TempSettings settings;
    const GameProfile& p = tarvikProfile();
    SearchSession s(p);
    const std::vector<QString> boxes = s.loadQuotas(SettingsStore(p.settingsApp), true);
    EXPECT_EQ(boxes[1], "100");
    EXPECT_EQ(boxes[14], "100");
    EXPECT_EQ(boxes[8], "0");
}

// --- candidates -------------------------------------------------------------

TEST(search_candidate, ScriptedDrawsGiveCodeAndBothTexts) {
    const GameProfile& p = tarvikProfile();
    SearchSession s(p);
    // Two terms are asked for, so two random draws are expected, one for each. The constant is
    // fixed and takes none.
    const SearchKindState kind = kindState(s, 1, true, true, 2);
    CandidateForm form;
    form.constantText = "3";
    for (bool bracket : {true, false}) {
        std::vector<double> draws{0.924, 0.956};
        size_t next = 0;
        // The script captures draws and next by reference, and both are rebuilt on each pass of
        // the loop. It must therefore be set again before the generator is used, or it would read
        // locals that no longer exist.
        s.random().script([&] { return draws[next++]; });
        form.bracketForm = bracket;
        const Candidate c = generateCandidate(p, kind, form, s.random());
        EXPECT_EQ(c.code, "QH+RQ+3");
        // Both forms carry the same expression. The bracket form puts position, play and mode in
        // front of it, while the other ends with them after the equals sign.
        EXPECT_EQ(c.text, bracket ? QStringLiteral("[第七位直选杀]本期号+日期+3")
                                  : QStringLiteral("本期号+日期+3=下期杀第七位直选"));
        EXPECT_EQ(next, 2u);
    }
}

TEST(search_candidate, FixedConstant) {
    struct Case {
        const char* text;
        std::optional<int> constant;
    };
    // Halves go to the even neighbour, 2.5 to 2 and 3.5 to 4. Text that is no number counts as 0,
    // but a number outside -32768 to 32767 gives no constant at all, which callers must tell apart
    // from 0.
    const Case cases[] = {{"2.5", 2},
                          {"3.5", 4},
                          {"-1", -1},
                          {"abc", 0},
                          {"", 0},
                          {"32767", 32767},
                          {"-32768", -32768},
                          {"40000", std::nullopt},
                          {"-32769", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(fixedConstant(c.text), c.constant) << c.text;

    const GameProfile& p = tarvikProfile();
    SearchSession s(p, 1);
    CandidateForm form;
    form.constantText = "-1";
    // The plus before the constant is written whatever its sign, so -1 ends the code in "+-1" and
    // is not turned into a subtraction.
    EXPECT_TRUE(generateCandidate(p, kindState(s, 1, true, true, 2), form, s.random()).code.endsWith("+-1"));
}

TEST(search_candidate, ConstantBeyondSixteenBitsIsNeverAccepted) {
    const GameProfile& p = tarvikProfile();
    const History h = randomTestHistory(p, 30, 4);
    SearchSession s(p, 9);
    // These bounds admit any rate and run a short history can produce, so a rejection here can
    // come only from a candidate that does not compile.
    s.startManualRun(boxesOf({"0", "100", "0", "32768", "0", "32768", "0", "32768", "0", "32768"}));
    ManualRunControls c;
    c.kind = kindState(s, 1, true, true, 3);
    c.form.constantText = "40000";
    const BatchResult r = s.runManualBatch(c, h, VerifyOptions{0, false, true}, {50});
    EXPECT_EQ(r.tested, 50);
    EXPECT_EQ(s.testedCount(), 50);
    EXPECT_EQ(s.foundCount(), 0);
    // Without a constant the code stops at its last plus and cannot be compiled. The candidate
    // still counts as tested and shows measures, a rate of 0 with 29 misses in a row over 30
    // draws, as the window starts at the second draw.
    EXPECT_TRUE(s.lastCandidate().code.endsWith('+'));
    EXPECT_FLOAT_EQ(s.lastMeasures().rate, 0);
    EXPECT_EQ(s.lastMeasures().maxMissRun, h.count() - 1) << "every draw a miss";

    // With a constant it compiles, and the same open bounds take every candidate.
    c.form.constantText = "0";
    // The run is continued without a new start, so all five finds come from this batch.
    s.runManualBatch(c, h, VerifyOptions{0, false, true}, {5});
    EXPECT_EQ(s.foundCount(), 5);
}

TEST(search_candidate, TextsReadBackAndProgramsMatchTheCompiler) {
    for (const GameProfile* game : {&tarvikProfile(), &brenokProfile(), &kosmarProfile()}) {
        const GameProfile& p = *game;
        const History h = randomTestHistory(p, 40, 2);
        const ColumnData data = columnDataOf(h);
        const ColumnIndex index = makeColumnIndex(h.columnNames());
        SearchSession s(p, 77);
        int checked = 0;
        for (int kindNo = 1; kindNo <= s.kindCount(); ++kindNo) {
            const KindSpec* row = s.kindSpec(kindNo);
            // The absent kind still has a number but no row, so there is no option or table to
            // build a candidate from.
            if (!row) continue;
            // The remainders vary the settings independently: the mode alternates, the terms run
            // from 2 to 24, two texts of three use the bracket form, and fixed constants run from
            // -3 to 3.
            for (int n = 0; n < 1000; ++n) {
                const bool kill = n % 2 == 0;
                SearchKindState kind = kindState(s, row->option, row->play == 0, kill, 2 + n % 23);
                CandidateForm form;
                form.bracketForm = n % 3 != 0;
                form.randomConstant = n % 5 == 0;
                form.constantText = QString::number(n % 7 - 3);
                const Candidate c = generateCandidate(p, kind, form, s.random());
                const ParsedFormula parsed = ParseFormulaText(p, c.text);
                ASSERT_TRUE(parsed.ok) << c.text.toStdString();
                EXPECT_EQ(parsed.expression, c.code) << c.text.toStdString();
                EXPECT_EQ(parsed.table(p), row->table);
                // The parser reports a mode only for the form with the equals sign. A bracket text
                // leaves it empty although its heading names the mode, so a reader of such a text
                // has to get the mode elsewhere.
                EXPECT_EQ(parsed.kill, form.bracketForm ? std::nullopt : std::optional<bool>(kill));
                if (n % 50 == 0) {
                    // A candidate's program is built directly from its parts, not by compiling its
                    // text. Every fiftieth is run over all draws beside the compiled text, as the
                    // search would otherwise rate formulas by values an import does not reproduce.
                    std::vector<double> ours, compiled;
                    evaluateFormula(candidateProgram(p, h, c), data, 0, h.count() - 1, ours);
                    evaluateFormula(compileFormula(c.code, index), data, 0, h.count() - 1, compiled);
                    ASSERT_EQ(ours, compiled) << c.code.toStdString();
                }
                ++checked;
            }
        }
        EXPECT_GT(checked, 1000);
    }
}

// --- evaluation -------------------------------------------------------------

namespace {

// Evaluates one written formula by the path the search uses, with Tarvik's kind 1, which is judged
// against the last digit. The cache must outlive the verifier that points to it, so it is declared
// first.
CandidateMeasures evalCode(const History& h, const QString& code, bool kill, int lookback,
                           bool weighted = true) {
    const GameProfile& p = tarvikProfile();
    FormulaCache cache;
    Verifier v(h, &cache);
    return evaluateCandidate(p, h, v, compileFormula(code, makeColumnIndex(h.columnNames())),
                             QStringLiteral("Gongshi1D"), kill, VerifyOptions{lookback, true, weighted});
}

void expectRuns(const CandidateMeasures& m, int maxMiss, int maxHit, int lastMiss, int lastHit) {
    EXPECT_EQ(m.maxMissRun, maxMiss);
    EXPECT_EQ(m.maxHitRun, maxHit);
    EXPECT_EQ(m.lastMissRun, lastMiss);
    EXPECT_EQ(m.lastHitRun, lastHit);
}

} // namespace

TEST(search_eval, RatesAndRunsOverTheSearchWindow) {
    // A draw is judged by the formula's value at the draw before it. The value 3 against the drawn
    // 5 is a successful kill, then 5 against 5 is a miss. The draws weigh 1 and 4, so the kill
    // rate is 1 / 5 = 20 and the keep rate 4 / 5 = 80.
    const History h = lastDigitHistory({3, 5, 5});
    const CandidateMeasures kill = evalCode(h, "L7A", true, 0);
    EXPECT_EQ(kill.texts()[0], "20");
    expectRuns(kill, 1, 1, 1, 0);
    EXPECT_EQ(evalCode(h, "L7A", false, 0).texts()[0], "80");
    // A look-back longer than the history takes the oldest draw in, a miss.
    const CandidateMeasures back = evalCode(h, "L7A", true, 100);
    // Three draws weigh 1, 4 and 9. The oldest has no draw before it and is a miss, so the one hit
    // gives 4 / 14 = 28.57143.
    EXPECT_EQ(back.texts()[0], "28.57143");
    expectRuns(back, 1, 1, 1, 0);
    // Unweighted, one hit in two draws is 50.
    EXPECT_EQ(evalCode(h, "L7A", true, 0, false).texts()[0], "50");
}

TEST(search_eval, NegativeAndEmptyValues) {
    const History h = lastDigitHistory({3, 5, 5});
    // -3 names no digit: a kill hits every draw, a keep none.
    EXPECT_EQ(evalCode(h, "L7A-6", true, 0).texts()[0], "100");
    // A value that names no digit is not the same as an empty value. The first lets a kill
    // succeed, while the second counts as a miss in the next case.
    EXPECT_EQ(evalCode(h, "L7A-6", false, 0).texts()[0], "0");
    // 5/(L7A-3) is empty on the oldest draw only: the second draw is a miss.
    const CandidateMeasures m = evalCode(h, "5/(L7A-3)", true, 0);
    // The first value is 5 / 0, empty, so the draw after it misses. The next is 5 / 2 = 2.5, which
    // is not the drawn 5, so the kill hits with weight 4 of 5, or 80.
    expectRuns(m, 1, 1, 0, 1);
    EXPECT_EQ(m.texts()[0], "80");
}

TEST(search_eval, WindowOfALookBack) {
    // Both ends are included, so a look-back of 100 covers 101 draws, 899 to 999. Zero means the
    // whole history from the second draw, the first that has a predecessor. A look-back beyond the
    // history is cut at draw 0.
    EXPECT_EQ(searchWindow(1000, 100), (VerifyWindow{899, 999}));
    EXPECT_EQ(searchWindow(1000, 0), (VerifyWindow{1, 999}));
    EXPECT_EQ(searchWindow(500, 3000), (VerifyWindow{0, 499}));
    // 101 draws weighted 1 .. 10201: an all-hit kill sums them all.
    std::vector<int> digits(1000, 1);
    const History h = lastDigitHistory(digits);
    // The value is always 2 and the digit always 1, so the single run must be as long as the
    // window, 101, and not 100.
    const CandidateMeasures m = evalCode(h, "L7A+1", true, 100);
    EXPECT_EQ(m.texts()[0], "100");
    expectRuns(m, 0, 101, 0, 101);
}

TEST(search_eval, TinyHistories) {
    // An empty history returns the default measures instead of indexing a draw.
    EXPECT_EQ(evalCode(lastDigitHistory({}), "L7A", true, 0), (CandidateMeasures{}));
    const History one = lastDigitHistory({4});
    // With one draw and no look-back the window would start at draw 1 and is empty: the rate must
    // come out as 0, not as a division by zero, and no run is counted. With a look-back, draw 0
    // itself is judged and misses.
    const CandidateMeasures whole = evalCode(one, "L7A", true, 0);
    EXPECT_FLOAT_EQ(whole.rate, 0);
    expectRuns(whole, 0, 0, 0, 0);
    const CandidateMeasures back = evalCode(one, "L7A", true, 100);
    EXPECT_FLOAT_EQ(back.rate, 0);
    expectRuns(back, 1, 0, 1, 0);
}

TEST(search_eval, KeepTestBounds) {
    const BoundTexts bounds =
        boundTextsOf(boxesOf({"99", "100", "0", "2", "0", "32768", "0", "0", "0", "32768"}));
    CandidateMeasures m;
    // The rate is compared with a little slack: 98.99995 passes a lower bound of 99, while 98.9998
    // does not. Without it, float rounding could reject a candidate that sits on the bound.
    m.rate = 98.99995f;
    EXPECT_TRUE(passesBounds(m, bounds));
    m.rate = 98.9998f;
    EXPECT_FALSE(passesBounds(m, bounds));
    m.rate = 100;
    m.maxMissRun = 3;
    EXPECT_FALSE(passesBounds(m, bounds));
    m.maxMissRun = 2;
    EXPECT_TRUE(passesBounds(m, bounds));
    // All numbers pass at this point, so the flag alone must reject the candidate.
    m.compiled = false;
    EXPECT_FALSE(passesBounds(m, bounds));
    // A bound takes the number at the start of its text, and text without one becomes 0.
    EXPECT_EQ(boundTextsOf(boxesOf({"12abc", "x", " 7.5"}))[0], "12");
    EXPECT_EQ(boundTextsOf(boxesOf({"12abc", "x", " 7.5"}))[1], "0");
}

// --- batches ----------------------------------------------------------------

namespace {

// What a run leaves behind that must not depend on how it was cut into batches: the finds in
// order, the number tested, and the last candidate with its measures.
struct RunOutcome {
    std::vector<FoundFormula> found;
    qint64 tested = 0;
    CandidateMeasures last;
    QString lastText;
};

// The seed is fixed, so runs differ only in batch size. A timed batch sets the candidate limit to
// 0, meaning no limit by count, and ends after 200 microseconds. The guard bounds the loop should
// the stop count never be reached.
RunOutcome runToStop(const History& h, int batch, bool timed) {
    const GameProfile& p = tarvikProfile();
    SearchSession s(p, 12345);
    s.startManualRun(boxesOf({"74", "100", "0", "32768", "0", "32768", "0", "32768", "0", "32768"}));
    ManualRunControls c;
    c.kind = kindState(s, 3, false, true, 4);
    c.form.randomConstant = true;
    c.autoStop = true;
    c.stopCount = "9";
    for (int guard = 0; guard < 100000; ++guard) {
        BatchLimit limit;
        limit.candidates = timed ? 0 : batch;
        if (timed) limit.budget = std::chrono::microseconds(200);
        if (s.runManualBatch(c, h, VerifyOptions{0, false, true}, limit).stopped) break;
    }
    return {s.found(), s.testedCount(), s.lastMeasures(), s.lastCandidate().text};
}

} // namespace

TEST(search_batch, BatchSizesGiveTheSameRun) {
    const History h = randomTestHistory(tarvikProfile(), 60, 8);
    const RunOutcome one = runToStop(h, 1, false);
    // A run cut off by the guard instead of the stop count would fail here, before the
    // comparisons. More than nine tested shows that the bounds also turned candidates away.
    ASSERT_EQ(one.found.size(), 9u);
    EXPECT_GT(one.tested, 9);
    // If a batch boundary drew a random number, dropped a candidate or tested one twice, the later
    // candidates would shift and these comparisons would differ.
    for (const RunOutcome& other : {runToStop(h, 7, false), runToStop(h, 0, true)}) {
        EXPECT_EQ(other.found, one.found);
        EXPECT_EQ(other.tested, one.tested);
        EXPECT_EQ(other.last, one.last);
        EXPECT_EQ(other.lastText, one.lastText);
    }
    EXPECT_EQ(one.found.front().table(tarvikProfile()), "Gongshi3G");
    EXPECT_EQ(one.found.back().text, one.lastText) << "the run stops on the find that reaches the count";
}

TEST(search_batch, StopCountCountsUnstoredFinds) {
    const GameProfile& p = tarvikProfile();
    const History h = randomTestHistory(p, 30, 5);
    const Boxes open = boxesOf({"0", "100", "0", "32768", "0", "32768", "0", "32768", "0", "32768"});
    SearchSession s(p, 3);
    ManualRunControls c;
    c.kind = kindState(s, 1, true, false, 2);
    s.startManualRun(open);
    s.runManualBatch(c, h, VerifyOptions{0, false, true}, {45});
    ASSERT_EQ(s.foundCount(), 45);

    c.autoStop = true;
    c.stopCount = "50";
    // A new start resets the tested count but keeps the finds. The stop count is compared with the
    // whole list, so with 45 already there this run stops after five more.
    s.startManualRun(open);
    const BatchResult r = s.runManualBatch(c, h, VerifyOptions{0, false, true}, {1000});
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.tested, 5);
    EXPECT_EQ(s.testedCount(), 5);
    EXPECT_EQ(s.foundCount(), 50);

    // An empty or zero stop count is already exceeded, but it is checked after a find, so one
    // candidate is still tested and kept each time.
    for (const char* stop : {"", "0"}) {
        c.stopCount = stop;
        s.startManualRun(open);
        EXPECT_EQ(s.runManualBatch(c, h, VerifyOptions{0, false, true}, {1000}).tested, 1) << stop;
    }
    EXPECT_EQ(s.foundTexts().size(), s.foundCount());
}

// A kind number that names no kind (none chosen, or option 1's group play in
// a digit game) has nowhere to record a find: its batches test nothing and end.
TEST(search_batch, NoKindTestsNothingAndStops) {
    const GameProfile& p = tarvikProfile();
    const History h = randomTestHistory(p, 30, 5);
    SearchSession s(p, 3);
    // The three numbers lie below the range, on the gap at kind 8 (1 + 7 positions), and one past
    // the last kind.
    for (const int kind : {0, s.kindNumber(1, true) + p.positions, s.kindCount() + 1}) {
        ASSERT_FALSE(s.kindSpec(kind)) << kind;
        ManualRunControls c;
        c.kind = kindState(s, 1, true, true, 2);
        // The captions stay those of a valid kind, so the number alone has to stop the batch.
        c.kind.searchKind = kind;
        s.startManualRun(boxesOf({"0", "100", "0", "32768", "0", "32768", "0", "32768", "0", "32768"}));
        const BatchResult r = s.runManualBatch(c, h, VerifyOptions{0, false, true}, {10});
        EXPECT_TRUE(r.stopped) << kind;
        EXPECT_EQ(r.tested, 0) << kind;
        EXPECT_EQ(s.foundCount(), 0) << kind;

        TuneControls t;
        t.kind = c.kind;
        t.sampleCount = "10";
        s.startTuning();
        const TuneBatchResult tr = s.runTuningBatch(t, h, VerifyOptions{0, false, true}, {10});
        // Stopped and finished are separate answers: the tuning ends here without having done its
        // work, and a caller must not take it as complete.
        EXPECT_TRUE(tr.stopped) << kind;
        EXPECT_FALSE(tr.finished) << kind;
        EXPECT_EQ(s.testedCount(), 0) << kind;
    }
}

// The newest draws of the window reject a candidate before the rest is worked
// out; the finds must be those of a run that works out every candidate whole,
// under bounds on every run the newest draws can break, and the window still
// shows the last candidate's measures over the whole window.
TEST(search_batch, NewestDrawsRejectOnlyWhatTheWholeWindowRejects) {
    const GameProfile& p = tarvikProfile();
    const History h = randomTestHistory(p, 400, 17);
    const VerifyOptions options{0, false, true};
    // Each set of bounds restricts different runs: a miss run of at most 6 ending in two or more
    // hits, hit runs of at most 40 with the latest 1 to 3 long, a latest miss run of 1 or 2, and a
    // longest miss run of 4 or 5. The last has a lower limit too, which newest draws without
    // enough misses do not yet disprove.
    const Boxes cases[] = {
        boxesOf({"0", "100", "0", "6", "0", "32768", "0", "0", "2", "32768"}),
        boxesOf({"0", "100", "0", "32768", "0", "40", "0", "32768", "1", "3"}),
        boxesOf({"0", "100", "0", "32768", "0", "32768", "1", "2", "0", "32768"}),
        boxesOf({"0", "100", "4", "5", "0", "32768", "0", "32768", "0", "32768"}),
    };
    for (const Boxes& boxes : cases) {
        SearchSession s(p, 77);
        ManualRunControls c;
        c.kind = kindState(s, 3, false, true, 3);
        c.form.randomConstant = true;
        s.startManualRun(boxes);
        // Every candidate of the batch is tested however slow the machine is.
        s.runManualBatch(c, h, options, {1500});

        // The reference run uses the session's seed, 77, and draws its candidates in the same way,
        // so the two sequences match candidate by candidate.
        SearchRandom random(77);
        Verifier verifier(h);
        const QString table = s.kindTable(c.kind.searchKind);
        std::vector<QString> expected;
        CandidateMeasures last;
        for (int i = 0; i < 1500; ++i) {
            Candidate candidate = drawCandidate(p, c.kind.termCount, c.form, random);
            // The measures are stored before the bounds are tested, so last ends as those of the
            // final candidate even when it is rejected. The session must show the same.
            last = evaluateCandidate(p, h, verifier, candidateProgram(p, h, candidate), table, true, options);
            if (!passesBounds(last, boundTextsOf(boxes))) continue;
            // Texts are written only for candidates that pass. This takes no random numbers, so
            // skipping it for the others leaves the sequence unchanged.
            writeCandidateTexts(p, c.kind, c.form, candidate);
            expected.push_back(candidate.code);
        }
        std::vector<QString> found;
        for (const FoundFormula& f : s.found())
            found.push_back(f.code);
        EXPECT_EQ(found, expected) << boxes[3].toStdString() << " " << boxes[9].toStdString();
        // Bounds that kept nothing, or everything, would make the comparison above prove little.
        EXPECT_FALSE(expected.empty());
        EXPECT_LT(expected.size(), 1500u);
        EXPECT_EQ(s.lastMeasures(), last);
    }
}

// --- export -----------------------------------------------------------------

namespace {

// A session whose list holds `count` finds.
SearchSession sessionWithFinds(const GameProfile& p, const History& h, int count) {
    // The bounds are open, so each candidate is a find and a batch of count candidates gives
    // exactly count. Zero must skip the batch, because a candidate limit of 0 does not mean none.
    SearchSession s(p, 21);
    s.startManualRun(boxesOf({"0", "100", "0", "32768", "0", "32768", "0", "32768", "0", "32768"}));
    ManualRunControls c;
    c.kind = kindState(s, 2, false, true, 3);
    if (count > 0) s.runManualBatch(c, h, VerifyOptions{0, false, true}, {count});
    return s;
}

QStringList exportedLines(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    QStringDecoder gbk("GBK");
    QString text = gbk(bytes);
    EXPECT_FALSE(gbk.hasError());
    text.replace("\r\n", "\n");
    QStringList lines = text.split('\n');
    // The file ends with a line break, which split turns into one empty string at the end. Just
    // that one is removed, so a blank line before it would still be seen.
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}

} // namespace

TEST(found_export, SeparatorsAndClosingLine) {
    const GameProfile& p = tarvikProfile();
    const History h = randomTestHistory(p, 20, 1);
    TempProgram program(p);
    const QString sep = QString(12, QChar(0x2014));
    struct Case {
        int count;
        std::vector<int> separatorsAfter;
    };
    // A separator follows every fiftieth find, even when that find is the last: 100 finds have one
    // after 50, one after 100 and then the closing line. An empty list still gets its heading and
    // closing line.
    for (const Case& c : {Case{120, {50, 100}}, Case{100, {50, 100}}, Case{0, {}}}) {
        const SearchSession s = sessionWithFinds(p, h, c.count);
        const Expected<QString> r = s.exportFound(program.folder(), "2016124");
        ASSERT_TRUE(r.has_value()) << r.error().toStdString();
        EXPECT_TRUE(r->endsWith("/2016124期七星彩公式.txt"));
        const QStringList lines = exportedLines(*r);
        // Two heading lines, the finds, the separators and the closing line: for 120 finds 2 + 120
        // + 2 + 1 = 125.
        ASSERT_EQ(lines.size(), 2 + c.count + qsizetype(c.separatorsAfter.size()) + 1);
        EXPECT_EQ(lines[0], "本组公式由《七星彩Quantilo》软件搜索而来");
        EXPECT_EQ(lines[1], "");
        int entry = 0;
        for (qsizetype i = 2; i < lines.size() - 1; ++i) {
            // A separator carries the number of finds written before it, so it is checked against
            // entry without advancing it. Only formula lines move entry on.
            if (lines[i].startsWith(sep)) {
                EXPECT_EQ(lines[i], sep + QString::number(entry) + QString(14, QChar(0x2014)) +
                                        "本公式由《七星彩Quantilo》生成");
                continue;
            }
            EXPECT_EQ(lines[i], s.foundTexts()[entry++]);
        }
        EXPECT_EQ(entry, c.count);
        EXPECT_TRUE(lines.last().startsWith(sep + QString::number(c.count) + QChar(0x2014)));
    }
}

TEST(found_export, OtherGamesAndBadIssues) {
    for (const GameProfile* game : {&brenokProfile(), &kosmarProfile()}) {
        TempProgram program(*game);
        // A session that has searched nothing can still export, which is enough to check the file
        // name.
        const SearchSession s(*game);
        const auto r = s.exportFound(program.folder(), "2016124");
        ASSERT_TRUE(r.has_value());
        EXPECT_TRUE(r->endsWith(QStringLiteral("期%1公式.txt").arg(game->textName)));
    }
    EXPECT_TRUE(formulaexport::allKindsFileName(brenokProfile(), "1").contains("排列五"));
    EXPECT_TRUE(formulaexport::allKindsFileName(kosmarProfile(), "1").contains("3D彩"));

    const GameProfile& p = tarvikProfile();
    TempProgram program(p);
    const SearchSession s(p);
    // The issue becomes part of the file name, so a text with path parts must be refused before
    // anything is written. Both the folder and the place the path would lead to are checked for a
    // file.
    const auto bad = s.exportFound(program.folder(), "../x");
    EXPECT_FALSE(bad);
    EXPECT_FALSE(bad.error().isEmpty());
    EXPECT_EQ(QDir(program.folder()).entryList({"*.txt"}, QDir::Files), QStringList());
    EXPECT_FALSE(QFile::exists(QDir(program.folder()).filePath("../x期七星彩公式.txt")));
    // A folder that does not exist makes the export fail with a message.
    const auto unwritable = s.exportFound(program.folder() + "/missing/folder", "2016124");
    EXPECT_FALSE(unwritable);
    EXPECT_FALSE(unwritable.error().isEmpty());
}

TEST(found_export, ImportStoresEachLineInItsKind) {
    const GameProfile& p = tarvikProfile();
    const History h = randomTestHistory(p, 20, 3);
    TempProgram program(p);
    SearchSession s(p, 5);
    s.startManualRun(boxesOf({"0", "100", "0", "32768", "0", "32768", "0", "32768", "0", "32768"}));
    ManualRunControls c;
    c.kind = kindState(s, 2, false, true, 3);
    s.runManualBatch(c, h, VerifyOptions{0, false, true}, {3});
    c.kind = kindState(s, 5, true, true, 3);
    // The kind changes without a new start, so one list, and thus one file, holds finds of two
    // kinds.
    s.runManualBatch(c, h, VerifyOptions{0, false, true}, {2});
    const auto r = s.exportFound(program.folder(), "2016124");
    ASSERT_TRUE(r.has_value());

    FormulaCache cache(makeColumnIndex(p.historyColumns()));
    FormulaState state;
    // The table passed here is Gongshi1D, which none of the lines belongs to. Each line's own text
    // decides where it is stored, so that table must stay empty while the five finds divide into
    // three and two.
    const Expected<FormulaImport> imported =
        importFormulaText(program.db(), p, cache, state, *r, program.folder(), {"Gongshi1D", "", true});
    ASSERT_TRUE(imported.has_value()) << imported.error().toStdString();
    EXPECT_EQ(imported->stored, 5);
    const FormulaStore store(program.db(), p);
    EXPECT_EQ(store.count("Gongshi2G"), 3);
    EXPECT_EQ(store.count("Gongshi5D"), 2);
    EXPECT_EQ(store.count("Gongshi1D"), 0);
}
