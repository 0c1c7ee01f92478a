// A run keeps nothing per draw beyond the formula it is on: the verifier's
// values and flags are turned into the formula's compact result column at
// once, so the display costs two bytes a cell and one pass over the draws.
#include "evaluation/pagedVerify.h"

#include "formulas/FormulaStore.h"
#include "history/History.h"

#include <algorithm>
#include <cmath>

namespace {

// The value shown: rounded half to even, Mod 10 keeping the value's sign;
// none where it is empty or beyond 32 bits, as the prediction.
qint8 shownDigit(double value) {
    const double r = std::rint(value);
    if (!(r >= double(std::numeric_limits<qint32>::min()) && r <= double(std::numeric_limits<qint32>::max())))
        return CompactCell::kNoNumber;
    return qint8(qint32(r) % 10);
}

quint8 outcome(char success) {
    return success ? kSuccessColour : kFailureColour;
}

} // namespace

std::vector<int> resultPalette() {
    return {-1, 0xFF0000, 0x00FF00, 0xFFFFFF};
}

CompactColumn resultColumn(const Verifier& verifier, bool showInCurrent) {
    const std::vector<char>& success = verifier.successes();
    const std::vector<double>& values = verifier.values();
    const std::size_t n = success.size();
    // Every draw must have been worked out.
    if (n == 0 || verifier.valuesFrom() != 0 || values.size() != n) return {};
    CompactColumn cells(n);
    if (showInCurrent) {
        for (std::size_t d = 0; d + 1 < n; ++d)
            cells[d] = {shownDigit(values[d]), outcome(success[d + 1])};
        cells[n - 1] = {shownDigit(values[n - 1]), kBlankColour};
    } else {
        cells[0] = {CompactCell::kNoNumber, kBlankColour};
        for (std::size_t d = 1; d < n; ++d)
            cells[d] = {shownDigit(values[d - 1]), outcome(success[d])};
    }
    return cells;
}

EvaluationRun evaluateFormulas(const GameProfile& profile, const History& history, FormulaCache& cache,
                               const std::vector<FormulaRecord>& formulas, const QString& table, bool kill,
                               const VerifyOptions& options, const EvaluationOptions& run,
                               FormulaState& state) {
    EvaluationRun out;
    out.displayed = run.display;
    out.totalWeight = windowTotalWeight(history.count(), options);
    if (run.keepStatistics) state.setTotalWeight(table, kill, out.totalWeight);
    const int first = std::max(run.firstFormula, 1);
    const int last = int(std::min<qint64>(run.lastFormula, qint64(formulas.size())));
    if (first > last) return out;
    out.formulas.reserve(std::size_t(last - first + 1));
    if (run.display) out.columns.reserve(std::size_t(last - first + 1));

    Verifier verifier(profile, history, cache);
    const std::vector<int> tested = testedColumns(profile, history, table);
    const VerifyExtent extent = run.display ? VerifyExtent::AllDraws : VerifyExtent::Window;
    for (int n = first; n <= last; ++n) {
        const FormulaRecord& f = formulas[std::size_t(n - 1)];
        EvaluatedFormula e{n, std::size_t(n - 1), f.idx,
                           verifier.verify(f.gongshi, kill, tested, options, extent)};
        if (run.keepStatistics) state.setStats(table, kill, f.idx, e.result.stats);
        const bool chosen = state.isSelected(table, f.idx);
        if (run.calcValues == CalcValueRule::Engine ||
            (run.calcValues == CalcValueRule::ChosenOnly && chosen))
            state.setCalcValue(table, kill, f.idx,
                               chosen ? calcValueText(profile, e.result.newestValue) : QString());
        if (run.display && !history.isEmpty())
            out.columns.push_back(
                {run.firstColumn + (n - run.firstFormula), resultColumn(verifier, run.showInCurrent)});
        out.formulas.push_back(std::move(e));
    }
    return out;
}

EvaluationRun verifyAll(const GameProfile& profile, const History& history, FormulaCache& cache,
                        const std::vector<FormulaRecord>& formulas, const QString& table, bool kill,
                        const VerifyOptions& options, const ResultDisplay& display, FormulaState& state) {
    state.clearCalcValues(table, kill);
    EvaluationOptions run;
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
