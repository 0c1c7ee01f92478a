// Verification of formulas against the history: predictions, the success
// rule, the look-back window, weights and runs on in-memory histories; the
// write-back and renumbering on a real formula.mdb; the 计算值 of chosen
// formulas.
#include "evaluation/expression.h"
#include "evaluation/formulaCache.h"
#include "evaluation/pagedVerify.h"
#include "evaluation/verify.h"
#include "formulas/formulaRebuild.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "history/history.h"
#include "platform/database.h"
#include "support/lastDigitHistory.h"
#include "support/tempProgram.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>

namespace {

const GameProfile& tarvik() {
    return tarvikProfile();
}

// `count` draws with last digits 0,0,1,1,2,2,...: the kill formula L7A then
// hits and misses by turns.
std::vector<int> pairedDigits(int count) {
    std::vector<int> digits;
    for (int i = 0; i < count; ++i)
        digits.push_back((i / 2) % 10);
    return digits;
}

FormulaCache newCache() {
    return FormulaCache(makeColumnIndex(tarvik().historyColumns()));
}

constexpr VerifyOptions wholeWeighted{0, true, true};
constexpr VerifyOptions wholeUnweighted{0, true, false};

TEST(Verify, DesignCases) {
    const struct {
        const char* name;
        std::vector<int> lastDigits;
        const char* table;
        const char* formula;
        bool kill;
        VerifyOptions options;
        const char* rate;        // column 5; nullptr: only checked to lie within 0..100
        std::array<int, 4> runs; // MaxMiss, MaxHit, LastMiss, LastHit (with `rate`)
        int first, last;         // the window, 1-based draw numbers
        qint64 totalWeight;
    } cases[] = {
        // clang-format off
        {"kill weighted", {3, 5, 5}, "Gongshi1D", "L7A", true, wholeWeighted, "20.0000% (1/5)", {1, 1, 1, 0}, 2, 3, 5},
        {"kill unweighted", {3, 5, 5}, "Gongshi1D", "L7A", true, wholeUnweighted, "50.0000% (1/2)", {1, 1, 1, 0}, 2, 3, 2},
        {"keep weighted", {3, 5, 5}, "Gongshi1D", "L7A", false, wholeWeighted, "80.0000% (4/5)", {1, 1, 0, 1}, 2, 3, 5},
        // Predictions round half to even: 12.5 names 2, 13.5 names 4.
        {"12.5 keep", {5, 2}, "Gongshi1D", "L7A*2.5", false, wholeWeighted, "100.0000% (1/1)", {0, 1, 0, 1}, 2, 2, 1},
        {"12.5 kill", {5, 2}, "Gongshi1D", "L7A*2.5", true, wholeWeighted, "00.0000% (0/1)", {1, 0, 1, 0}, 2, 2, 1},
        {"13.5 keep", {5, 4}, "Gongshi1D", "L7A+8.5", false, wholeWeighted, "100.0000% (1/1)", {0, 1, 0, 1}, 2, 2, 1},
        // -13 names no digit (not 3): a kill hit and a keep miss.
        {"-13 kill", {5, 3}, "Gongshi1D", "L7A-18", true, wholeWeighted, "100.0000% (1/1)", {0, 1, 0, 1}, 2, 2, 1},
        {"-13 keep", {5, 3}, "Gongshi1D", "L7A-18", false, wholeWeighted, "00.0000% (0/1)", {1, 0, 1, 0}, 2, 2, 1},
        // -10 Mod 10 is 0: a digit after all.
        {"-10 kill", {5, 0}, "Gongshi1D", "L7A-15", true, wholeWeighted, "00.0000% (0/1)", {1, 0, 1, 0}, 2, 2, 1},
        // Group play tests the last three positions; only L7A is non-zero here.
        {"group kill", {3, 5, 5}, "Gongshi3G", "L7A", true, wholeUnweighted, "50.0000% (1/2)", {1, 1, 1, 0}, 2, 3, 2},
        {"one draw", {3}, "Gongshi1D", "L7A", true, wholeWeighted, "00.0000% (0/0)", {0, 0, 0, 0}, 2, 1, 0},
        {"no kind of the game", {3, 5, 5}, "Gongshi8D", "L7A", true, wholeWeighted, "00.0000% (0/5)", {2, 0, 2, 0}, 2, 3, 5},
        {"does not compile", {3, 5, 5}, "Gongshi1D", "L7A+甲", true, wholeWeighted, "00.0000% (0/5)", {2, 0, 2, 0}, 2, 3, 5},
        {"empty on every draw", {3, 5, 5}, "Gongshi1D", "L7A/0", true, wholeWeighted, "00.0000% (0/5)", {2, 0, 2, 0}, 2, 3, 5},
        {"look-back 100 of 500", pairedDigits(500), "Gongshi1D", "L7A", true, {100, true, false}, nullptr, {}, 401, 500, 100},
        {"look-back 100 of 500 with current", pairedDigits(500), "Gongshi1D", "L7A", true, {100, false, false}, nullptr, {}, 400, 500, 101},
        {"look-back 100 of 60", pairedDigits(60), "Gongshi1D", "L7A", true, {100, true, false}, nullptr, {}, 2, 60, 59},
        {"look-back 100 of 60 with current", pairedDigits(60), "Gongshi1D", "L7A", true, {100, false, false}, nullptr, {}, 2, 60, 59},
        {"weighted 3000", pairedDigits(3001), "Gongshi1D", "L7A", true, {3000, true, true}, nullptr, {}, 2, 3001, 9'004'500'500},
        {"weighted whole 3600", pairedDigits(3600), "Gongshi1D", "L7A", true, wholeWeighted, nullptr, {}, 2, 3600, 15'545'520'600},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const History history = lastDigitHistory(c.lastDigits);
        const VerifyWindow window = verifyWindow(history.count(), c.options);
        EXPECT_EQ(window.first + 1, c.first);
        EXPECT_EQ(window.last + 1, c.last);

        FormulaCache cache = newCache();
        FormulaState state;
        const std::vector<FormulaRecord> formulas{{c.kill, c.formula, QString(), 1}};
        const auto rows = verifyTable(tarvik(), history, cache, formulas, c.table, c.kill, c.options, state);
        ASSERT_EQ(rows.size(), 1u);
        const FormulaVerification& r = rows[0].result;
        EXPECT_EQ(r.totalWeight, c.totalWeight);
        EXPECT_EQ(state.totalWeight(c.table, c.kill), c.totalWeight);
        const FormulaStats* held = state.stats(c.table, c.kill, 1);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->hitWeight, r.stats.hitWeight);
        if (c.rate) {
            EXPECT_EQ(rateText(r.stats, r.totalWeight).toStdString(), c.rate);
            EXPECT_EQ(
                (std::array{r.stats.maxMissRun, r.stats.maxHitRun, r.stats.lastMissRun, r.stats.lastHitRun}),
                c.runs);
        } else {
            // Hits and misses alternate: both kinds of draw in the window.
            EXPECT_GT(r.stats.hitWeight, 0);
            EXPECT_LT(r.stats.hitWeight, r.totalWeight);
            EXPECT_GT(r.stats.rate, 0.0f);
            EXPECT_LT(r.stats.rate, 100.0f);
            EXPECT_EQ(r.stats.maxHitRun, 1);
            EXPECT_EQ(r.stats.maxMissRun, 1);
        }
    }
}

// The weighted example of the grid's column 5 and the per-draw successes
// left for the history grid.
TEST(Verify, SuccessesAndSevenDigitRate) {
    const History history = lastDigitHistory({1, 5, 7, 7});
    FormulaCache cache = newCache();
    Verifier verifier(history, &cache);
    const TestedSets tested = testedColumns(tarvik(), history, QStringLiteral("Gongshi1D"));
    // Draws 2..4: predicted 1 (hit), 5 (hit), 7 (miss): weights 1 + 4 of 14.
    FormulaVerification r = verifier.verify(QStringLiteral("L7A"), true, tested, wholeWeighted);
    EXPECT_EQ(rateText(r.stats, r.totalWeight), QStringLiteral("35.7143% (5/14)"));
    EXPECT_EQ(verifier.successes(), (std::vector<char>{0, 1, 1, 0}));
    // Successes on the first and the third draw of the window.
    r = verifier.verify(QStringLiteral("L7A+2"), true, tested, wholeWeighted);
    EXPECT_EQ(verifier.successes(), (std::vector<char>{0, 1, 0, 1}));
    EXPECT_EQ(rateText(r.stats, r.totalWeight), QStringLiteral("71.4286% (10/14)"));
}

// The verification packs draws for speed; this walks them one at a time by
// the plain rule, on a long history with every kind of prediction: halves,
// negatives (-10 still names 0), empty draws and values beyond 32 bits.
TEST(Verify, AgreesWithTheDrawByDrawRule) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> digit(0, 9);
    std::vector<int> digits(203);
    for (int& d : digits)
        d = digit(rng);
    const History history = lastDigitHistory(digits);
    const int l7a = history.column(QStringLiteral("L7A"));
    const TestedSets tested = testedColumns(tarvik(), history, QStringLiteral("Gongshi1D"));
    FormulaCache cache = newCache();
    const ColumnData data = columnDataOf(history);
    Verifier verifier(history, &cache);
    const char* formulas[] = {"L7A",      "L7A*2.5",    "L7A*1.5-7",      "L7A*-1.5",
                              "0-L7A*10", "10/(L7A-5)", "L7A*1000000000", "Sqr(L7A-3)*3.5"};
    const VerifyOptions options[] = {wholeWeighted, wholeUnweighted, {100, true, true}, {100, false, false}};
    for (const char* text : formulas) {
        for (const bool kill : {true, false}) {
            for (const VerifyOptions& o : options) {
                SCOPED_TRACE(std::string(text) + (kill ? " kill " : " keep ") +
                             std::to_string(o.lookbackPeriods) + (o.excludeCurrent ? " exclude" : "") +
                             (o.weighted ? " weighted" : ""));
                const FormulaVerification r = verifier.verify(text, kill, tested, o);
                const VerifyWindow window = verifyWindow(history.count(), o);
                FormulaStats want;
                qint64 total = 0;
                int curHit = 0, curMiss = 0;
                for (int d = window.first, i = 1; d <= window.last; ++d, ++i) {
                    bool hit = false;
                    const auto value = evaluateFormulaAt(cache.get(text), data, d - 1);
                    if (const auto pred = value ? predictionOf(*value) : std::nullopt) {
                        const bool equal = *pred % 10 == history.values(l7a)[size_t(d)];
                        hit = kill ? !equal : equal;
                    }
                    EXPECT_EQ(verifier.successes()[size_t(d)], hit) << "draw " << d + 1;
                    const qint64 weight = o.weighted ? qint64(i) * i : 1;
                    total += weight;
                    if (hit) {
                        want.hitWeight += weight;
                        curMiss = 0;
                        want.maxHitRun = std::max(want.maxHitRun, ++curHit);
                    } else {
                        curHit = 0;
                        want.maxMissRun = std::max(want.maxMissRun, ++curMiss);
                    }
                }
                EXPECT_EQ(r.totalWeight, total);
                EXPECT_EQ(r.stats.hitWeight, want.hitWeight);
                EXPECT_EQ(r.stats.maxHitRun, want.maxHitRun);
                EXPECT_EQ(r.stats.maxMissRun, want.maxMissRun);
                EXPECT_EQ(r.stats.lastHitRun, curHit);
                EXPECT_EQ(r.stats.lastMissRun, curMiss);
            }
        }
    }
}

TEST(Verify, PredictionRoundsHalfToEvenWithin32Bits) {
    EXPECT_EQ(predictionOf(12.5), 12);
    EXPECT_EQ(predictionOf(13.5), 14);
    EXPECT_EQ(predictionOf(-2.5), -2);
    EXPECT_EQ(predictionOf(2147483647.0), 2147483647);
    EXPECT_EQ(predictionOf(-2147483648.0), -2147483648LL);
    EXPECT_EQ(predictionOf(2147483648.0), std::nullopt);
    EXPECT_EQ(predictionOf(std::nan("")), std::nullopt);
}

TEST(Verify, TestedColumnsPerGame) {
    const struct {
        const GameProfile& profile;
        const char* table;
        QStringList columns;
    } cases[] = {
        {tarvikProfile(), "Gongshi1D", {"L7A"}},
        {tarvikProfile(), "Gongshi7D", {"L1A"}},
        {tarvikProfile(), "Gongshi3G", {"L5A", "L6A", "L7A"}},
        {brenokProfile(), "Gongshi2G", {"L4A", "L5A"}},
        {kosmarProfile(), "Gongshi3D", {"L1A"}},
        {kosmarProfile(), "Gongshi4D", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile.id.toStdString() + " " + c.table);
        const History history(c.profile);
        QStringList names;
        for (const TestedColumns& set : testedColumns(c.profile, history, c.table))
            for (int col : set.columns)
                names << history.columnNames().at(col);
        EXPECT_EQ(names, c.columns);
    }
}

// Every run that writes the 计算值 gives a chosen formula its value on the
// newest draw, named in the table's range (a table of no kind: the game's
// whole range, so a digit game still takes it Mod 10), and treats an
// unchosen one by the game's rule on a verification: the digit games clear
// it, the ball games keep the value it had. The grid's refresh before a vote
// clears it in every game.
TEST(Verify, CalcValuesByTheGamesRuleOnEveryRun) {
    using Run = std::function<void(const GameProfile&, const History&, FormulaCache&,
                                   const std::vector<FormulaRecord>&, const QString&, FormulaState&)>;
    const struct {
        const char* name;
        Run run;
        bool clearsUnchosen;
    } runs[] = {
        {"verifyTable", [](auto& p, auto& h, auto& c, auto& f, auto& t,
                           auto& s) { verifyTable(p, h, c, f, t, true, wholeWeighted, s); }, false},
        {"verifyPage", [](auto& p, auto& h, auto& c, auto& f, auto& t,
                          auto& s) { verifyPage(p, h, c, f, t, true, wholeWeighted, 1, {}, s); }, false},
        {"computeCalcValues", [](auto& p, auto& h, auto& c, auto& f, auto& t,
                                 auto& s) { computeCalcValues(p, h, c, f, t, true, s); }, true},
    };
    const std::vector<FormulaRecord> formulas{
        {true, "27", {}, 1}, {true, "-13", {}, 2}, {true, "L1A/0", {}, 3}, {true, "L1A", {}, 4}};
    const struct {
        const GameProfile& game;
        const char* table;
        QStringList values; // formulas 1 to 4; formula 4 is not chosen and had "9"
    } cases[] = {
        {tarvik(), "Gongshi1D", {"7", "-3", "", ""}},
        {tarvik(), "Gongshi1G", {"7", "-3", "", ""}}, // no kind of Tarvik's
        {kosmarProfile(), "Gongshi2G", {"7", "-3", "", ""}},
        {glimonProfile(), "Gongshi3D", {"12", "-13", "", "9"}},
        {varnelProfile(), "Gongshi2", {"3", "-1", "", "9"}},
        {redmiraProfile(), "Gongshi1", {"27", "-13", "", "9"}},
    };
    for (const auto& c : cases) {
        const History history = randomTestHistory(c.game, 3, 7);
        FormulaCache cache(makeColumnIndex(c.game.historyColumns()));
        const QString table = QString::fromLatin1(c.table);
        for (const auto& [name, run, clearsUnchosen] : runs) {
            SCOPED_TRACE(c.game.id.toStdString() + " " + c.table + " " + name);
            FormulaState state;
            state.setSelected(table, 4, false);
            state.setCalcValue(table, true, 4, QStringLiteral("9"));  // from a run while it was chosen
            state.setCalcValue(table, false, 1, QStringLiteral("5")); // the other mode's
            run(c.game, history, cache, formulas, table, state);
            for (int idx = 1; idx <= 3; ++idx)
                EXPECT_EQ(state.calcValue(table, true, idx), c.values[idx - 1]) << idx;
            EXPECT_EQ(state.calcValue(table, true, 4), clearsUnchosen ? QString() : c.values[3]);
            EXPECT_EQ(state.calcValue(table, false, 1), QStringLiteral("5"));
        }
    }
}

// The write-back on a real formula.mdb holding the three-draw history.
class WriteBackTest : public ::testing::Test {
protected:
    const GameProfile& p = tarvik();
    TempProgram program{p};
    FormulaState state;
    FormulaCache cache = newCache();
    const QString table = QStringLiteral("Gongshi1D");

    void SetUp() override {
        ASSERT_TRUE(appendTestDraws(program.db(), p,
                                    {{1, 2, 3, 4, 5, 6, 3}, {1, 2, 3, 4, 5, 6, 5}, {1, 2, 3, 4, 5, 6, 5}}));
    }

    // Rows with explicit numbers; statistics 50, 9, 8, 7, 6 mark "never written".
    void insert(const QString& t, int idx, bool kill, const QString& gongshi) {
        db::Statement q = program.db().prepare(
            QStringLiteral(
                "INSERT INTO %1 (bolKill, gongshi, gongshiCN, idx, sglGsRate, intGsErrCon, intGsTrueCon, "
                "intGsErrLst, intGsTrueLst) VALUES (?, ?, ?, ?, 50, 9, 8, 7, 6)")
                .arg(t));
        q.bind(1, kill);
        q.bind(2, gongshi);
        q.bind(3, gongshi);
        q.bind(4, idx);
        ASSERT_TRUE(q.exec()) << q.error().toStdString();
    }

    // Verification of `kill` formulas of `t` followed by the write-back.
    std::vector<EvaluatedFormula> run(const QString& t, bool kill, QHash<int, int>* renumbered = nullptr) {
        QString error;
        const History history = History::load(program.db(), p).value();
        EXPECT_EQ(history.count(), 3);
        const FormulaStore store(program.db(), p);
        auto rows =
            verifyTable(p, history, cache, store.modeFormulas(t, kill).value(), t, kill, wholeWeighted, state);
        const Expected<QHash<int, int>> written = writeBackStatistics(program.db(), p, t, kill, state);
        EXPECT_TRUE(written) << written.error().toStdString();
        if (written && renumbered) *renumbered = *written;
        return rows;
    }

    struct Stored {
        int idx;
        bool kill;
        QString gongshi;
        double rate;
        std::array<int, 4> runs;
        bool operator==(const Stored&) const = default;
        friend void PrintTo(const Stored& s, std::ostream* os) {
            *os << s.idx << (s.kill ? " kill " : " keep ") << s.gongshi.toStdString() << ' ' << s.rate
                << " runs " << s.runs[0] << ',' << s.runs[1] << ',' << s.runs[2] << ',' << s.runs[3];
        }
    };
    std::vector<Stored> stored(const QString& t) {
        std::vector<Stored> out;
        db::Statement q = program.db().prepare(
            QStringLiteral("SELECT idx, bolKill, gongshi, sglGsRate, intGsErrCon, intGsTrueCon, intGsErrLst, "
                           "intGsTrueLst FROM %1 ORDER BY idx")
                .arg(t));
        while (q.step())
            out.push_back({q.int32(0),
                           q.int64(1) != 0,
                           q.text(2),
                           q.real(3),
                           {q.int32(4), q.int32(5), q.int32(6), q.int32(7)}});
        EXPECT_TRUE(q.ok()) << q.error().toStdString();
        return out;
    }
};

TEST_F(WriteBackTest, KillRunWritesOnlyItsTableAndMode) {
    insert(table, 1, true, "L7A");
    insert(table, 2, true, "L7A+2");
    insert(table, 3, false, "L7A");
    insert(table, 4, true, "L7A+甲");
    insert(QStringLiteral("Gongshi2D"), 3, true, "L6A");
    state.setStats(table, false, 3, FormulaStats{33.0f, 3, 3, 3, 3, 3});
    // Left from a time when idx 3 was a kill formula: not for the keep row.
    state.setStats(table, true, 3, FormulaStats{11.0f, 1, 1, 1, 1, 1});
    state.setStats(QStringLiteral("Gongshi2D"), true, 3, FormulaStats{44.0f, 4, 4, 4, 4, 4});

    const std::vector<EvaluatedFormula> rows = run(table, true);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].idx, 1);
    EXPECT_EQ(rows[1].idx, 2);
    EXPECT_EQ(rows[2].idx, 4);
    // The formula that does not compile follows a valid one and still scores
    // nothing: its own values, never the previous formula's.
    EXPECT_EQ(rateText(rows[2].result.stats, rows[2].result.totalWeight), QStringLiteral("00.0000% (0/5)"));
    EXPECT_EQ(state.calcValue(table, true, 4), QString());
    EXPECT_EQ(state.calcValue(table, true, 2), QStringLiteral("7"));

    const std::vector<Stored> expected{
        {1, true, "L7A", 20.0, {1, 1, 1, 0}},
        {2, true, "L7A+2", 80.0, {1, 1, 0, 1}},
        {3, false, "L7A", 50.0, {9, 8, 7, 6}},
        {4, true, "L7A+甲", 0.0, {2, 0, 2, 0}},
    };
    EXPECT_EQ(stored(table), expected);
    EXPECT_EQ(stored(QStringLiteral("Gongshi2D")),
              (std::vector<Stored>{{3, true, "L6A", 50.0, {9, 8, 7, 6}}}));
    // The held keep statistics stay as they were.
    ASSERT_NE(state.stats(table, false, 3), nullptr);
    EXPECT_EQ(state.stats(table, false, 3)->maxMissRun, 3);
}

TEST_F(WriteBackTest, RenumberingCarriesHeldState) {
    insert(table, 1, true, "L7A");
    insert(table, 2, false, "L7A");
    insert(table, 5, true, "L7A+2");
    state.setSelected(table, 1, true);
    state.setSelected(table, 2, true);
    state.setSelected(table, 5, false);
    state.setStats(table, false, 2, FormulaStats{33.0f, 3, 3, 3, 3, 3});

    QHash<int, int> renumbered;
    run(table, true, &renumbered);
    EXPECT_EQ(renumbered.value(5), 3);
    EXPECT_FALSE(renumbered.contains(1));
    const std::vector<Stored> expected{
        {1, true, "L7A", 20.0, {1, 1, 1, 0}},
        {2, false, "L7A", 50.0, {9, 8, 7, 6}},
        {3, true, "L7A+2", 80.0, {1, 1, 0, 1}},
    };
    EXPECT_EQ(stored(table), expected);

    EXPECT_FALSE(state.isSelected(table, 3));
    EXPECT_TRUE(state.isSelected(table, 1));
    ASSERT_NE(state.stats(table, true, 3), nullptr);
    EXPECT_EQ(state.stats(table, true, 3)->hitWeight, 4);
    EXPECT_EQ(state.stats(table, true, 5), nullptr);
    ASSERT_NE(state.stats(table, false, 2), nullptr);
    EXPECT_EQ(state.stats(table, false, 2)->maxMissRun, 3);
    EXPECT_EQ(state.calcValue(table, true, 1), QStringLiteral("5"));
    EXPECT_EQ(state.calcValue(table, true, 3), QString());

    // A second write-back with the same mode stores the same values again.
    const Expected<QHash<int, int>> again = writeBackStatistics(program.db(), p, table, true, state);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isEmpty());
    EXPECT_EQ(stored(table), expected);
}

// Rows stored out of their numbers' order, two with the same number, are
// numbered by their numbers, ties in the order stored.
TEST_F(WriteBackTest, NumbersRowsStoredOutOfOrder) {
    insert(table, 5, true, "L7A+5");
    insert(table, 2, true, "L7A+2");
    insert(table, 2, true, "L7A+22");
    insert(table, 1, false, "L7A+1");
    QHash<int, int> renumbered;
    run(table, true, &renumbered);
    EXPECT_EQ(renumbered.value(5), 4);
    std::vector<std::pair<int, QString>> numbered;
    for (const Stored& s : stored(table))
        numbered.emplace_back(s.idx, s.gongshi);
    EXPECT_EQ(numbered, (std::vector<std::pair<int, QString>>{
                            {1, "L7A+1"}, {2, "L7A+2"}, {3, "L7A+22"}, {4, "L7A+5"}}));
}

TEST_F(WriteBackTest, ModeWithoutFormulasOnlyRenumbers) {
    insert(table, 2, true, "L7A");
    insert(table, 4, true, "L7A+2");
    const std::vector<EvaluatedFormula> rows = run(table, false);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(stored(table), (std::vector<Stored>{{1, true, "L7A", 50.0, {9, 8, 7, 6}},
                                                  {2, true, "L7A+2", 50.0, {9, 8, 7, 6}}}));
}

TEST_F(WriteBackTest, RefusesATableOfNoKind) {
    const Expected<QHash<int, int>> written = writeBackStatistics(program.db(), p, QStringLiteral("Lishi"), true, state);
    ASSERT_FALSE(written);
    EXPECT_FALSE(written.error().isEmpty());
}

} // namespace

namespace {

// A window given by the caller, and a look-back that takes in the oldest
// draw: that draw has no prediction and counts as a miss in either mode.
TEST(Verify, ExplicitWindowAndTheOldestDraw) {
    const History history = lastDigitHistory({1, 5, 7, 7});
    FormulaCache cache = newCache();
    Verifier verifier(history, &cache);
    const TestedSets tested = testedColumns(tarvik(), history, QStringLiteral("Gongshi1D"));
    const VerifyOptions unweighted{0, true, false};
    const CompiledFormula& formula = cache.get(QStringLiteral("L7A"));
    // Keep: draw 1 predicted 1 (drawn 5), draw 2 predicted 5 (drawn 7), draw 3 predicted 7 (drawn 7).
    FormulaVerification r = verifier.verify(formula, false, tested, unweighted, VerifyWindow{0, 3});
    EXPECT_EQ(r.stats.hitWeight, 1);
    EXPECT_EQ(r.totalWeight, 4);
    EXPECT_EQ(r.stats.maxMissRun, 3);
    EXPECT_EQ(r.stats.lastHitRun, 1);
    r = verifier.verify(formula, true, tested, unweighted, VerifyWindow{0, 2});
    EXPECT_EQ(r.stats.hitWeight, 2) << "kill: the oldest draw misses, draws 1 and 2 hit";
    EXPECT_EQ(r.totalWeight, 3);
    EXPECT_EQ(r.stats.lastHitRun, 2);

    VerifyOptions all = unweighted;
    EXPECT_EQ(verifyWindow(4, all), (VerifyWindow{1, 3}));
    all.firstDrawInWindow = true;
    EXPECT_EQ(verifyWindow(4, all), (VerifyWindow{1, 3})) << "the whole history starts after the oldest draw";
    all.lookbackPeriods = 2;
    EXPECT_EQ(verifyWindow(4, all), (VerifyWindow{2, 3}));
    all.lookbackPeriods = 3000;
    EXPECT_EQ(verifyWindow(4, all), (VerifyWindow{0, 3}));
    EXPECT_EQ(verifier.verify(QStringLiteral("L7A"), false, tested, all).totalWeight, 4);
}

// How fast a verification runs must not hang on where the heap put its
// values: they start on a cache line whatever the history's length and
// whatever was allocated before them.
TEST(Verify, ValuesStartOnACacheLine) {
    FormulaCache cache = newCache();
    std::vector<std::vector<char>> allocatedBefore;
    for (int count : {2, 3, 7, 37, 600}) {
        allocatedBefore.emplace_back(std::size_t(3 * count + 8));
        const History history = lastDigitHistory(pairedDigits(count));
        Verifier verifier(history, &cache);
        const TestedSets tested = testedColumns(tarvik(), history, QStringLiteral("Gongshi1D"));
        verifier.verify(QStringLiteral("L7A+1"), true, tested, wholeWeighted, VerifyExtent::AllDraws);
        ASSERT_EQ(verifier.values().size(), std::size_t(count));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(verifier.values().data()) % 64, 0u) << count << " draws";
    }
}

} // namespace
