// A run keeps nothing per draw beyond the formula it is on: the verifier's
// values and flags are turned into the formula's compact result column at
// once, so the display costs two bytes a cell and one pass over the draws.
#include "evaluation/pagedVerify.h"

#include "evaluation/chanceBaseline.h"
#include "evaluation/columnData.h"
#include "evaluation/expression.h"
#include "evaluation/formulaCache.h"
#include "evaluation/parallelRuns.h"
#include "formulas/formulaStore.h"
#include "history/history.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The number shown: the one the value names in `range`, outside the range
// too (a negative remainder keeps its sign); none where the value is empty
// or beyond 32 bits, as the prediction.
qint8 shownNumber(const NumberRange& range, double value) {
    const std::optional<int> n = mapValue(range, value);
    return n ? qint8(*n) : CompactCell::kNoNumber;
}

quint8 outcome(char success) {
    return success ? kSuccessColour : kFailureColour;
}

// The final run alone, for the all-kinds export: each formula is evaluated
// backwards from the newest draw, a growing block at a time, until its first
// miss, a few dozen draws for most formulas instead of the whole window. The
// success rule is the Verifier's; the tests hold the two to the same runs.
class FinalRunWalk {
public:
    FinalRunWalk(const History& history, const TestedSets& tested, const VerifyOptions& options)
        : m_data(columnDataOf(history)), m_window(verifyWindow(history, options)),
          m_newest(history.count() - 1) {
        for (const TestedColumns& set : tested) {
            Set s{set.range, {}};
            for (int c : set.columns)
                if (c >= 0) s.columns.push_back(history.values(c).data());
            if (!s.columns.empty()) m_sets.push_back(std::move(s));
        }
    }

    // stats.lastHitRun, and newestValue when `withNewest`.
    FormulaVerification verify(const CompiledFormula& formula, bool kill, bool withNewest) {
        FormulaVerification out;
        out.stats.lastHitRun = finalRun(formula, kill);
        if (withNewest && m_newest >= 0) {
            const std::optional<double> value = evaluateFormulaAt(formula, m_data, m_newest);
            out.newestValue = value ? predictionOf(*value) : std::nullopt;
        }
        return out;
    }

private:
    int finalRun(const CompiledFormula& formula, bool kill) {
        if (m_sets.empty() || m_window.size() == 0) return 0;
        int run = 0;
        int block = 32;
        // Draws hi down to lo are judged on the values of the draws before
        // them; the oldest draw has none and ends the run.
        const int first = std::max(m_window.first, 1);
        for (int hi = m_window.last; hi >= first; block *= 2) {
            const int lo = std::max(first, hi - block + 1);
            evaluateFormula(formula, m_data, lo - 1, hi - 1, m_values);
            for (int d = hi; d >= lo; --d) {
                const double value = m_values[size_t(d - lo)];
                if (!predictionOf(value)) return run;
                bool seen = false;
                for (const Set& set : m_sets) {
                    const int number = *mapValue(set.range, value);
                    // A number outside the range names nothing drawn.
                    if (!set.range.contains(number)) continue;
                    for (const int* col : set.columns)
                        seen = seen || col[d] == number;
                }
                if (seen == kill) return run;
                ++run;
            }
            hi = lo - 1;
        }
        return run;
    }

    struct Set {
        NumberRange range;
        std::vector<const int*> columns;
    };
    const ColumnData m_data;
    const VerifyWindow m_window;
    const int m_newest;
    std::vector<Set> m_sets;
    FormulaValues m_values;
};

} // namespace

std::vector<int> resultPalette() {
    return {-1, 0xFF0000, 0x00FF00, 0xFFFFFF};
}

std::vector<int> resultTextPalette() {
    return {-1, 0xFFFFFF, -1, -1};
}

CompactColumn resultColumn(const Verifier& verifier, bool showInCurrent, const NumberRange& range) {
    const std::vector<char>& success = verifier.successes();
    const FormulaValues& values = verifier.values();
    const std::size_t n = success.size();
    // Every draw must have been worked out.
    if (n == 0 || verifier.valuesFrom() != 0 || values.size() != n) return {};
    CompactColumn cells(n);
    if (showInCurrent) {
        for (std::size_t d = 0; d + 1 < n; ++d)
            cells[d] = {shownNumber(range, values[d]), outcome(success[d + 1])};
        cells[n - 1] = {shownNumber(range, values[n - 1]), kBlankColour};
    } else {
        cells[0] = {CompactCell::kNoNumber, kBlankColour};
        for (std::size_t d = 1; d < n; ++d)
            cells[d] = {shownNumber(range, values[d - 1]), outcome(success[d])};
    }
    return cells;
}

EvaluationRun evaluateFormulas(const GameProfile& profile, const History& history, FormulaCache& cache,
                               const std::vector<FormulaRecord>& formulas, const QString& table, bool kill,
                               const VerifyOptions& options, const EvaluationOptions& run,
                               FormulaState& state) {
    const bool keepStatistics = run.keepStatistics && !run.finalRunOnly;
    const bool display = run.display && !run.finalRunOnly;
    EvaluationRun out;
    out.displayed = display;
    out.totalWeight = windowTotalWeight(history, options);
    if (keepStatistics) state.setTotalWeight(table, kill, out.totalWeight);
    // Once per run, not per formula: each formula's verification adds only
    // what the draws where it named no number hold of it.
    std::optional<KindBaseline> baseline;
    if (run.chance && !run.finalRunOnly) {
        baseline = kindBaseline(profile, history, table, kill, options);
        out.chance = *baseline;
        if (keepStatistics) state.setChance(table, kill, *out.chance);
    }
    const std::optional<DrawChances> chances = baseline ? std::optional(baseline->draws()) : std::nullopt;
    const int first = std::max(run.firstFormula, 1);
    const int last = int(std::min<qint64>(run.lastFormula, qint64(formulas.size())));
    if (first > last) return out;
    if (display) out.columns.reserve(std::size_t(last - first + 1));

    const TestedSets tested = testedColumns(profile, history, table);
    const NumberRange range = profile.valueRange(table);
    const VerifyExtent extent = display ? VerifyExtent::AllDraws : VerifyExtent::Window;
    const VerifyWindow window = verifyWindow(history, options);
    const std::size_t count = std::size_t(last - first + 1);

    // The cache and the state are read and written here, on the calling
    // thread; the threads below only verify, each with its own verifier.
    std::vector<const QString*> texts(count);
    std::vector<char> chosen(count), keepCalc(count);
    const FormulaState::View held = state.view(table, kill);
    for (std::size_t k = 0; k < count; ++k) {
        const FormulaRecord& f = formulas[std::size_t(first - 1) + k];
        texts[k] = &f.gongshi;
        chosen[k] = held.isSelected(f.idx);
        keepCalc[k] = run.calcValues == CalcValueRule::Engine ||
                      (run.calcValues == CalcValueRule::ChosenOnly && chosen[k]);
    }
    const std::vector<const CompiledFormula*> programs = cache.getAll(texts, run.threads);
    // The threads write each formula's result in place.
    out.formulas.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const int n = first + int(k);
        out.formulas.push_back({n, formulas[std::size_t(n - 1)].idx, std::size_t(n - 1), {}});
    }
    std::vector<CompactColumn> columns(display && !history.isEmpty() ? count : 0);
    if (run.finalRunOnly) {
        forEachInParallel(
            count, run.threads, [&] { return FinalRunWalk(history, tested, options); },
            [&](FinalRunWalk& walk, std::size_t k) {
                out.formulas[k].result = walk.verify(*programs[k], kill, keepCalc[k] && chosen[k]);
            });
    } else {
        forEachInParallel(
            count, run.threads, [&] { return Verifier(history); },
            [&](Verifier& verifier, std::size_t k) {
                out.formulas[k].result = verifier.verify(*programs[k], kill, tested, options, window, extent,
                                                         chances ? &*chances : nullptr);
                if (!columns.empty()) columns[k] = resultColumn(verifier, run.showInCurrent, range);
            });
    }

    FormulaState::Writer writer = state.writer(table, kill, qsizetype(count));
    for (std::size_t k = 0; k < count; ++k) {
        const EvaluatedFormula& e = out.formulas[k];
        if (keepStatistics) writer.setStats(e.idx, e.result.stats);
        if (keepCalc[k])
            writer.setCalcValue(e.idx, chosen[k] ? calcValueText(range, e.result.newestValue) : QString());
        if (!columns.empty())
            out.columns.push_back({run.firstColumn + (e.number - run.firstFormula), std::move(columns[k])});
    }
    return out;
}

EvaluationRun verifyAll(const GameProfile& profile, const History& history, FormulaCache& cache,
                        const std::vector<FormulaRecord>& formulas, const QString& table, bool kill,
                        const VerifyOptions& options, const ResultDisplay& display, FormulaState& state,
                        int threads) {
    EvaluationOptions run;
    run.threads = threads;
    run.calcValues = profile.calcValues;
    state.clearCalcValues(table, kill, run.calcValues);
    run.display = display.shown;
    run.showInCurrent = display.showInCurrent;
    run.firstColumn = profile.positions + 1;
    return evaluateFormulas(profile, history, cache, formulas, table, kill, options, run, state);
}

EvaluationRun verifyPage(const GameProfile& profile, const History& history, FormulaCache& cache,
                         const std::vector<FormulaRecord>& formulas, const QString& table, bool kill,
                         const VerifyOptions& options, int first, const ResultDisplay& display,
                         FormulaState& state) {
    EvaluationRun empty;
    empty.displayed = display.shown;
    if (first < 1 || first > int(formulas.size())) return empty;
    EvaluationOptions run;
    run.calcValues = profile.calcValues;
    run.firstFormula = first;
    run.lastFormula = first + kPageSize - 1;
    run.display = display.shown;
    run.showInCurrent = display.showInCurrent;
    run.firstColumn = profile.positions + 1;
    return evaluateFormulas(profile, history, cache, formulas, table, kill, options, run, state);
}

int pageScrollMaximum(int formulaCount) {
    return (formulaCount - 1) / kPageSize * kPageSize + 1;
}

int pageColumnCount(const GameProfile& profile, int formulaCount, int first) {
    return profile.positions + 1 + std::max(0, formulaCount - first + 1);
}
