// Runs over whole tables: verified on many threads they give, byte for byte,
// what one thread gives (statistics, rate texts, 计算值, result columns, the
// export's final runs); and a look-back window gives the same figures whether
// only its own draws or every draw of the history are evaluated.
#include "evaluation/formulaCache.h"
#include "evaluation/pagedVerify.h"
#include "evaluation/verify.h"
#include "formulas/formulaStore.h"
#include "games/registry.h"
#include "history/history.h"
#include "support/testHistory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// Random formulas shaped like the search's, with the operations that leave
// draws empty (division by a difference, Sqr of one, Mod by a column).
std::vector<FormulaRecord> randomFormulas(const GameProfile& p, int count, bool kill, unsigned seed) {
    // Parameter codes count from 1, and those left empty are skipped, so a column name picked
    // below is never blank.
    QStringList codes;
    for (int i = 1; i <= p.paramCount(); ++i)
        if (!p.paramCode[i].isEmpty()) codes << p.paramCode[i];
    // A fixed seed gives the same formulas on each run with the same standard library, so a
    // difference between two runs can be reproduced and traced to its formula number.
    std::mt19937 rng(seed);
    // Both ends are included, hence the size less one. The game needs at least one non-empty code,
    // as a range of 0 to -1 is not allowed.
    std::uniform_int_distribution<int> pick(0, int(codes.size()) - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    std::vector<FormulaRecord> formulas;
    for (int f = 0; f < count; ++f) {
        QString text = codes[pick(rng)];
        // One to six terms follow the leading column: a roll of 17 gives 1 + 17 % 6 = 6 terms, a
        // roll of 12 gives just one.
        const int terms = 1 + percent(rng) % 6;
        for (int t = 0; t < terms; ++t) {
            const int r = percent(rng);
            const QString term = codes[pick(rng)];
            // The limits are cumulative shares of the one roll r: 50% plus, 15% minus, 10% times,
            // 8% Mod by a constant from 2 to 9, 7% division, 5% Sqr and 5% Mod by a column. A roll
            // of 70 passes 50 and 65 and so multiplies. The division may pick the same column
            // twice, which makes its divisor 0 on every draw.
            text += r < 50   ? QStringLiteral("+") + term
                    : r < 65 ? QStringLiteral("-") + term
                    : r < 75 ? QStringLiteral("*") + term
                    : r < 83 ? QStringLiteral("+(%1 Mod %2)").arg(term).arg(2 + percent(rng) % 8)
                    : r < 90 ? QStringLiteral("/(%1-%2)").arg(term, codes[pick(rng)])
                    : r < 95 ? QStringLiteral("+Sqr(%1-5)*2.5").arg(term)
                             : QStringLiteral("+(%1 Mod %2)").arg(term, codes[pick(rng)]);
        }
        FormulaRecord record;
        record.bolKill = kill;
        record.gongshi = text + QStringLiteral("+%1").arg(percent(rng) % 10);
        record.idx = f + 1;
        formulas.push_back(std::move(record));
    }
    return formulas;
}

// The state is kept beside the run because the 计算值 are written there and not into the run; a
// comparison needs both.
struct TableRun {
    EvaluationRun run;
    FormulaState state;
};

// One run of `formulas` on `threads` threads, every third formula unchosen,
// with a cache of its own.
TableRun runTable(const GameProfile& p, const History& history, const std::vector<FormulaRecord>& formulas,
                  const QString& table, bool kill, const VerifyOptions& options, EvaluationOptions each,
                  int threads) {
    // State and cache start new for each call, so the second run of a comparison cannot take over
    // anything the first one worked out.
    TableRun out;
    for (const FormulaRecord& f : formulas)
        out.state.setSelected(table, f.idx, f.idx % 3 != 0);
    FormulaCache cache(makeColumnIndex(p.historyColumns()));
    // The options came in by value, so a caller can hand the same ones to the one-thread and the
    // many-thread run.
    each.threads = threads;
    out.run = evaluateFormulas(p, history, cache, formulas, table, kill, options, each, out.state);
    return out;
}

// Sizes and numbers are asserted, since the code after them reads both runs by the same index. The
// figures are only expected, so one differing formula does not hide the next. A failed assertion
// leaves this helper, but the calling test goes on.
void expectSameRuns(const TableRun& one, const TableRun& many, const QString& table, bool kill) {
    ASSERT_EQ(one.run.formulas.size(), many.run.formulas.size());
    ASSERT_EQ(one.run.totalWeight, many.run.totalWeight);
    for (size_t k = 0; k < one.run.formulas.size(); ++k) {
        const EvaluatedFormula& a = one.run.formulas[k];
        const EvaluatedFormula& b = many.run.formulas[k];
        ASSERT_EQ(a.idx, b.idx);
        const FormulaStats& s = a.result.stats;
        const FormulaStats& t = b.result.stats;
        // Comparing the bytes is stricter than ==, which would take 0 and -0 as equal.
        EXPECT_EQ(std::memcmp(&s.rate, &t.rate, sizeof s.rate), 0) << "formula " << a.idx;
        EXPECT_EQ(std::tie(s.hitWeight, s.maxMissRun, s.maxHitRun, s.lastMissRun, s.lastHitRun),
                  std::tie(t.hitWeight, t.maxMissRun, t.maxHitRun, t.lastMissRun, t.lastHitRun))
            << "formula " << a.idx;
        EXPECT_EQ(a.result.newestValue, b.result.newestValue) << "formula " << a.idx;
        EXPECT_EQ(rateText(s, one.run.totalWeight), rateText(t, many.run.totalWeight));
        EXPECT_EQ(one.state.calcValue(table, kill, a.idx), many.state.calcValue(table, kill, a.idx))
            << "formula " << a.idx;
    }
    ASSERT_EQ(one.run.columns.size(), many.run.columns.size());
    for (size_t k = 0; k < one.run.columns.size(); ++k) {
        EXPECT_EQ(one.run.columns[k].column, many.run.columns[k].column);
        const CompactColumn& a = one.run.columns[k].cells;
        const CompactColumn& b = many.run.columns[k].cells;
        ASSERT_EQ(a.size(), b.size());
        // Reads as many bytes from both columns, which is why the sizes are asserted first.
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(CompactCell)), 0) << "result column " << k;
    }
}

TEST(VerifyRuns, FullTableOnEveryCoreEqualsOneThread) {
    const GameProfile& p = tarvikProfile();
    const History history = randomTestHistory(p, 360, 41);
    const QString table = QStringLiteral("Gongshi3G");
    const std::vector<FormulaRecord> formulas = randomFormulas(p, 32767, true, 42);
    // Of 360 draws the window holds the last 300, draws 61 to 360. Their weights are the squares
    // of 1 to 300, in all 300 * 301 * 601 / 6 = 9,045,050.
    const VerifyOptions options{300, true, true};
    const TableRun one = runTable(p, history, formulas, table, true, options, {}, 1);
    const TableRun many = runTable(p, history, formulas, table, true, options, {}, 8);
    expectSameRuns(one, many, table, true);
    // Not a run of figures that happen to agree by being empty.
    int hits = 0;
    for (const EvaluatedFormula& f : one.run.formulas)
        hits += f.result.stats.hitWeight > 0;
    // At most 2766 of the 32767 formulas may be without a single hit.
    EXPECT_GT(hits, 30000);
}

TEST(VerifyRuns, ZoneColumnsAndFinalRunsOnEveryCoreEqualOneThread) {
    const GameProfile& p = varnelProfile();
    const History history = randomTestHistory(p, 400, 43);
    const QString table = QStringLiteral("Gongshi3");
    VerifyOptions options{100, true, true};
    options.firstDrawInWindow = p.windowTakesFirstDraw;
    EvaluationOptions display;
    display.display = true;
    display.firstColumn = p.positions + 1;
    EvaluationOptions finalRuns;
    finalRuns.finalRunOnly = true;
    for (const bool kill : {false, true}) {
        // The seed is the same for both modes, so kill and keep runs get the same formula texts
        // and differ only in the mode.
        const std::vector<FormulaRecord> formulas = randomFormulas(p, 1500, kill, 44);
        for (const EvaluationOptions& each : {display, finalRuns}) {
            SCOPED_TRACE(std::string(kill ? "kill" : "keep") + (each.display ? " columns" : " final runs"));
            expectSameRuns(runTable(p, history, formulas, table, kill, options, each, 1),
                           runTable(p, history, formulas, table, kill, options, each, 8), table, kill);
        }
    }
}

// The window's figures from its own draws equal those from every draw, for
// look-backs that leave most of the history out and for an issue interval
// that ends before the newest draw (whose value still gives the 计算值).
TEST(VerifyRuns, LookbackOf300NeedsNoOlderDraws) {
    struct Game {
        const GameProfile& profile;
        QString table;
    };
    for (const Game& g : {Game{tarvikProfile(), QStringLiteral("Gongshi3G")},
                          Game{varnelProfile(), QStringLiteral("Gongshi3")}}) {
        const History history = randomTestHistory(g.profile, 1200, 45);
        FormulaCache cache(makeColumnIndex(g.profile.historyColumns()));
        const TestedSets tested = testedColumns(g.profile, history, g.table);
        VerifyOptions interval{300, true, true};
        // Positions 400 and 900 out of 0 to 1199 leave draws outside the interval on both sides,
        // older and newer.
        interval.issueInterval = IssueRange{history.issues()[400].toLongLong(), history.issues()[900].toLongLong()};
        // With 1200 draws the first look-back covers positions 900 to 1199. The second, which does
        // not exclude the current draw, starts one earlier at 899.
        const VerifyOptions lookbacks[] = {{300, true, true}, {300, false, false}, interval};
        Verifier verifier(history, &cache);
        for (const FormulaRecord& f : randomFormulas(g.profile, 200, false, 46)) {
            for (const bool kill : {false, true}) {
                for (const VerifyOptions& o : lookbacks) {
                    SCOPED_TRACE((g.table + QLatin1Char(' ') + f.gongshi + (kill ? " kill " : " keep ") +
                                  QString::number(o.lookbackPeriods) + (o.issueInterval ? " interval" : ""))
                                     .toStdString());
                    const VerifyWindow window = verifyWindow(history, o);
                    const FormulaVerification own = verifier.verify(f.gongshi, kill, tested, o);
                    // A draw is predicted from the values of the draw before it, so evaluation has
                    // to start one ahead of the window: at 899 for a window from 900.
                    ASSERT_EQ(verifier.valuesFrom(), window.first - 1) << "only the window's draws evaluated";
                    // A copy, because the next verification on the same verifier replaces its
                    // successes.
                    const std::vector<char> ownFlags = verifier.successes();
                    const FormulaVerification all = verifier.verify(f.gongshi, kill, tested, o, VerifyExtent::AllDraws);
                    ASSERT_EQ(verifier.valuesFrom(), 0);
                    EXPECT_EQ(std::memcmp(&own.stats.rate, &all.stats.rate, sizeof own.stats.rate), 0);
                    EXPECT_EQ(own.stats.hitWeight, all.stats.hitWeight);
                    EXPECT_EQ(own.totalWeight, all.totalWeight);
                    EXPECT_EQ(std::tie(own.stats.maxMissRun, own.stats.maxHitRun, own.stats.lastMissRun,
                                       own.stats.lastHitRun),
                              std::tie(all.stats.maxMissRun, all.stats.maxHitRun, all.stats.lastMissRun,
                                       all.stats.lastHitRun));
                    EXPECT_EQ(own.newestValue, all.newestValue);
                    // The flags are indexed by the draw's position in the history, not in the
                    // window, and both ends belong to the window. Flags outside it are not
                    // compared.
                    for (int d = window.first; d <= window.last; ++d)
                        ASSERT_EQ(ownFlags[size_t(d)], verifier.successes()[size_t(d)]) << "draw " << d;
                }
            }
        }
    }
}

} // namespace
