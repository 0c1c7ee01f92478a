// The scheme run over kinds: the kind order, the targets of both modes, the
// quota test, the batches and the store of a plan's finds.
#include "formulas/formulaState.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "platform/settings.h"
#include "search/searchSession.h"
#include "support/tempProgram.h"
#include "support/tempSettings.h"
#include "support/formulaRows.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Bounds that accept every candidate.
const std::array<QString, 10> kOpen{"0", "100", "0", "32768", "0", "32768", "0", "32768", "0", "32768"};

// Open bounds, three terms, for every kind.
void openBounds(SearchSession& s, SettingsStore& store) {
    // Kind numbers start at 1 and may have a gap, such as 8 for Tarvik; a number without a spec is
    // skipped. Each kind is saved for both values of the flag, so a plan in either mode meets open
    // bounds.
    for (int kind = 1; kind <= s.kindCount(); ++kind)
        if (s.kindSpec(kind)) {
            s.saveKindSettings(store, kind, true, kOpen, "3");
            s.saveKindSettings(store, kind, false, kOpen, "3");
        }
}

struct Plan {
    std::vector<QString> quotas;
    bool keepMode = false;
    int batch = 1;
    bool timed = false;
};

// Runs the plan to its end; the kind of each find.
std::vector<int> runPlan(SearchSession& s, db::Database& db, const SettingsStore& store, const History& h,
                         const Plan& plan, QString* lastTarget = nullptr) {
    SchemeControls c;
    c.quotas = plan.quotas;
    c.keepMode = plan.keepMode;
    s.startScheme(db, c.quotas);
    // The cap turns a plan that never ends into a failure at the check below the loop instead of a
    // hang.
    for (int ticks = 0; ticks < 10000; ++ticks) {
        BatchLimit limit;
        limit.candidates = plan.batch;
        if (plan.timed) limit.budget = std::chrono::milliseconds(1);
        const SchemeBatchResult r = s.runSchemeBatch(c, store, h, VerifyOptions{0, false, true}, limit);
        // A batch may report an empty target, so the last one that was not empty is kept for the
        // caller.
        if (lastTarget && !r.target.isEmpty()) *lastTarget = r.target;
        if (r.ended) break;
    }
    EXPECT_FALSE(s.schemeActive());
    std::vector<int> kinds;
    // A find holds an index into the profile's kinds, while the tests name kinds by search number,
    // so each index is translated.
    for (const FoundFormula& f : s.found())
        kinds.push_back(s.profile().kinds.at(size_t(f.kind)).searchNumber);
    return kinds;
}

std::vector<QString> quotasOf(const SearchSession& s,
                              std::initializer_list<std::pair<int, const char*>> set) {
    // One entry more than there are kinds, so that a kind number is itself the index and entry 0
    // stays spare. Kinds not named in the set keep a default QString.
    std::vector<QString> q(size_t(s.kindCount() + 1));
    for (auto [kind, text] : set)
        q[size_t(kind)] = text;
    return q;
}

// A scratch program of one game with its settings store, and a session of
// `seed` on them whose bounds accept every candidate.
struct OpenSession {
    OpenSession(const GameProfile& p, quint64 seed) : program(p), store(p.settingsApp), s(p, seed) {
        openBounds(s, store);
    }
    // runPlan() over this session.
    std::vector<int> run(const History& h, const Plan& plan, QString* lastTarget = nullptr) {
        return runPlan(s, program.db(), store, h, plan, lastTarget);
    }

    // Members are built in this order and destroyed in reverse, so the session goes before the
    // settings store and the program.
    TempProgram program;
    SettingsStore store;
    SearchSession s;
};

// Tarvik over thirty random draws.
class tarvik_scheme : public ::testing::Test {
protected:
    // A fixture member is built before the test body runs, so this is in place when OpenSession
    // makes its SettingsStore.
    TempSettings settings;
    const GameProfile& p = tarvikProfile();
    const History h = randomTestHistory(p, 30, 9);
};

} // namespace

TEST_F(tarvik_scheme, QuotasPerKindFillTheirTablesOnly) {
    OpenSession o(p, 17);
    SearchSession& s = o.s;
    // Open bounds make every candidate a find, so quotas of 3 and 2 should cost exactly five
    // candidates.
    const std::vector<int> kinds = o.run(h, {quotasOf(s, {{2, "3"}, {9, "2"}})});
    EXPECT_EQ(kinds, (std::vector<int>{2, 2, 2, 9, 9}));
    EXPECT_EQ(s.testedCount(), 5) << "no candidate for any other kind";
    // An ended plan stands one past the last kind number, which is 14 for Tarvik.
    EXPECT_EQ(s.schemeKind(), 15);
    ASSERT_EQ(s.foundCount(), 5);
    EXPECT_EQ(s.found()[0].table(p), "Gongshi2D");
    EXPECT_EQ(s.found()[4].table(p), "Gongshi2G");
    EXPECT_TRUE(s.schemeRun());

    // A manual run's finds join the unstored plan's; each goes to its kind.
    s.startManualRun(kOpen);
    ManualRunControls manual;
    manual.kind = s.kindState(5, true, 3);
    // The limit of two candidates gives two finds under open bounds. They are the two rows
    // expected in Gongshi5D below.
    s.runManualBatch(manual, h, VerifyOptions{0, false, true}, {2});
    FormulaState state;
    ASSERT_TRUE(s.storeFound(o.program.db(), state, false).has_value());
    const FormulaStore tables(o.program.db(), p);
    EXPECT_EQ(tables.count("Gongshi2D"), 3);
    EXPECT_EQ(tables.count("Gongshi2G"), 2);
    EXPECT_EQ(tables.count("Gongshi5D"), 2);
    // Kind 1 had no quota and no manual run, so the store must leave its table empty.
    EXPECT_EQ(tables.count("Gongshi1D"), 0);
}

TEST_F(tarvik_scheme, KeepModeTargetsCountTheStoredFormulas) {
    OpenSession o(p, 4);
    SearchSession& s = o.s;
    // With 95 rows stored, a keep-mode quota of 100 leaves a target of 100 - 95 = 5.
    std::vector<FormulaRecord> rows(95);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].gongshi = QString::number(i);
    rows[0].bolKill = false; // both modes count
    FormulaStore tables(o.program.db(), p);
    ASSERT_TRUE(tables.appendAll("Gongshi1D", rows).has_value());
    s.countStored(o.program.db()); // the window's load

    QString target;
    const qint64 before = s.testedCount();
    EXPECT_EQ(o.run(h, {quotasOf(s, {{1, "100"}}), true}, &target).size(), 5u);
    // The plan tests only as many candidates as the target needs: five accepted ones, not a
    // hundred.
    EXPECT_EQ(s.testedCount(), before + 5);
    EXPECT_EQ(target, "5");

    // The five finds above were not stored, so the table now holds 95 + 25 = 120 rows, more than
    // the quota of 100.
    ASSERT_TRUE(tables.appendAll("Gongshi1D", std::vector<FormulaRecord>(25)).has_value());
    const qint64 tested = s.testedCount();
    EXPECT_TRUE(o.run(h, {quotasOf(s, {{1, "100"}}), true}).empty());
    EXPECT_EQ(s.testedCount(), tested) << "a met quota costs no candidate";
    // Starting the second plan also dropped the five unstored finds of the first.
    EXPECT_EQ(s.foundCount(), 0);
    // The plan counted again; the shown counts and the quota total keep the load's.
    EXPECT_EQ(s.storedCount(1), 95);
    // This is still 100 - 95, although the table now holds 120 rows.
    EXPECT_EQ(s.quotaTotal(quotasOf(s, {{1, "100"}}), true), 5);
}

TEST_F(tarvik_scheme, BadAndZeroQuotas) {
    OpenSession o(p, 8);
    SearchSession& s = o.s;
    // A quota of "0" still lets kind 3 test one candidate, and the open bounds record it. The text
    // "abc" is no number, so kind 4 is passed over without a candidate, as is kind 5.
    EXPECT_EQ(o.run(h, {quotasOf(s, {{3, "0"}, {4, "abc"}, {5, ""}})}), std::vector<int>{3});
    EXPECT_EQ(s.testedCount(), 1);
    EXPECT_EQ(s.foundCount(), 1) << "bounds that accept every candidate record the one tested";
    // A plan without a quota ends with no finds, and its start clears the one left by the plan
    // before.
    EXPECT_TRUE(o.run(h, {quotasOf(s, {})}).empty());
    EXPECT_EQ(s.foundCount(), 0);
}

TEST(search_scheme, KindOrderOfEachGame) {
    TempSettings settings;
    struct Case {
        const GameProfile* game;
        std::vector<int> kinds;
    };
    // Each list lacks one number, where the game has no kind: 8 for Tarvik, 6 for Brenok and 4 for
    // Kosmar.
    for (const Case& c :
         {Case{&tarvikProfile(), {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14}},
          Case{&brenokProfile(), {1, 2, 3, 4, 5, 7, 8, 9, 10}}, Case{&kosmarProfile(), {1, 2, 3, 5, 6}}}) {
        const GameProfile& p = *c.game;
        const History h = randomTestHistory(p, 20, 9);
        OpenSession o(p, 1);
        SearchSession& s = o.s;
        // Every entry gets a quota of 1, the spare entry 0 and the game's missing number included.
        // Neither may produce a find, so the finds list each real kind once, in plan order.
        std::vector<QString> quotas(size_t(s.kindCount() + 1), QStringLiteral("1"));
        EXPECT_EQ(o.run(h, {quotas}), c.kinds) << p.textName.toStdString();
        EXPECT_EQ(s.schemeKind(), 2 * p.positions + 1);
        // The table is reached in two ways, from the find itself and from the session by search
        // number, and both must agree.
        for (const FoundFormula& f : s.found())
            EXPECT_EQ(f.table(p), s.kindTable(p.kinds.at(size_t(f.kind)).searchNumber));
    }
}

TEST(search_scheme, BatchesGiveTheSamePlan) {
    TempSettings settings;
    const GameProfile& p = brenokProfile();
    const History h = randomTestHistory(p, 40, 9);
    TempProgram program(p);
    SettingsStore store(p.settingsApp);
    // Each call starts a new session from the same seed, and nothing is stored in between, so only
    // the batch size and the time budget differ between the runs.
    auto finds = [&](int batch, bool timed) {
        SearchSession s(p, 23);
        openBounds(s, store);
        // Tighter bounds for one kind, so that not every candidate is kept.
        s.saveKindSettings(store, 2, true,
                           {"60", "100", "0", "32768", "0", "32768", "0", "32768", "0", "32768"}, "3");
        runPlan(s, program.db(), store, h, {quotasOf(s, {{2, "4"}, {8, "3"}}), false, batch, timed});
        // The tested count is compared along with the finds, so a batch that tests candidates
        // beyond a filled quota shows up even when the finds are equal.
        return std::pair{s.found(), s.testedCount()};
    };
    const auto one = finds(1, false);
    EXPECT_EQ(one.first.size(), 7u);
    // Quotas of 4 and 3 are no multiples of five, so a kind can be filled in the middle of a
    // batch. The rest of that batch must not change the plan.
    EXPECT_EQ(finds(5, false), one);
    // With a count of 0 and a budget of one millisecond, the batches end at moments that depend on
    // the machine, yet the result must be the same.
    EXPECT_EQ(finds(0, true), one);
}

// A plan paused for a manual run or a tuning goes on where it stopped: same
// kind, same count of that kind's finds, the finds made meanwhile kept, and
// its store again a plan's store.
TEST(search_scheme, PausedPlanResumesAfterAManualRunOrATuning) {
    TempSettings settings;
    const GameProfile& p = tarvikProfile();
    const History h = randomTestHistory(p, 30, 9);
    for (const bool manualRun : {true, false}) {
        SCOPED_TRACE(manualRun ? "manual run" : "tuning");
        OpenSession o(p, 5);
        SearchSession& s = o.s;
        SettingsStore& store = o.store;
        TempProgram& program = o.program;
        SchemeControls c;
        c.quotas = quotasOf(s, {{2, "3"}, {9, "2"}});
        s.startScheme(program.db(), c.quotas);
        // One candidate under open bounds gives one find, so the plan pauses inside kind 2 with
        // two of its three finds still to come.
        ASSERT_FALSE(s.runSchemeBatch(c, store, h, VerifyOptions{0, false, true}, {1}).ended);
        ASSERT_EQ(s.schemeKind(), 2);
        ASSERT_EQ(s.schemeFound(), 1);

        if (manualRun) {
            s.startManualRun(kOpen);
            ManualRunControls manual;
            manual.kind = s.kindState(5, true, 3);
            s.runManualBatch(manual, h, VerifyOptions{0, false, true}, {2});
            EXPECT_FALSE(s.schemeRun()) << "a manual start makes the finds a manual run's";
        } else {
            s.startTuning();
            TuneControls tune;
            tune.kind = s.kindState(5, true, 3);
            tune.sampleCount = "4";
            // The four samples are drawn from the same session between two batches of the plan;
            // unlike the manual run, they add nothing to the finds.
            s.runTuningBatch(tune, h, VerifyOptions{0, false, true}, {});
        }
        // Neither a manual run nor a tuning ends the plan; it stays active until it is resumed.
        ASSERT_TRUE(s.schemeActive());
        ASSERT_TRUE(s.resumeScheme());
        EXPECT_TRUE(s.schemeRun());
        EXPECT_EQ(s.schemeKind(), 2);
        EXPECT_EQ(s.schemeFound(), 1);
        bool ended = false;
        // Four finds remain, two of kind 2 and two of kind 9, at one candidate per batch. A
        // hundred ticks are ample, and they bound the loop if the plan never ends.
        for (int tick = 0; tick < 100 && !ended; ++tick)
            ended = s.runSchemeBatch(c, store, h, VerifyOptions{0, false, true}, {1}).ended;
        ASSERT_TRUE(ended);
        EXPECT_FALSE(s.resumeScheme()) << "an ended plan does not resume";

        FormulaState state;
        ASSERT_TRUE(s.storeFound(program.db(), state, false).has_value());
        const FormulaStore tables(program.db(), p);
        // One find from before the pause and two from after it; a count begun again on resuming
        // would give four.
        EXPECT_EQ(tables.count("Gongshi2D"), 3);
        EXPECT_EQ(tables.count("Gongshi2G"), 2);
        // The manual run's two finds are stored with the plan's, while the tuning leaves nothing
        // for this table.
        EXPECT_EQ(tables.count("Gongshi5D"), manualRun ? 2 : 0);
    }
}
