// Only the run at the end of the window is printed, so each formula is
// evaluated backwards from the newest draw, a growing block at a time, until
// its first miss: a few dozen draws for most formulas instead of the whole
// history. The success rule is the engine's (Verifier::verify); the tests
// hold the two to the same results.
#include "evaluation/exportVerify.h"

#include "evaluation/ColumnData.h"
#include "evaluation/FormulaCache.h"
#include "evaluation/expression.h"
#include "formulas/FormulaStore.h"
#include "history/History.h"

#include <algorithm>

namespace {

// Successes in a row that end at the window's newest draw.
int finalRun(const CompiledFormula& formula, const ColumnData& data, const std::vector<const int*>& digits,
             bool kill, const VerifyWindow& window, std::vector<double>& values) {
    if (digits.empty() || window.size() == 0) return 0;
    int run = 0;
    int block = 32;
    // Draws hi down to lo are judged on the values of the draws before them.
    for (int hi = window.last; hi >= window.first; block *= 2) {
        const int lo = std::max(window.first, hi - block + 1);
        evaluateFormula(formula, data, lo - 1, hi - 1, values);
        for (int d = hi; d >= lo; --d) {
            const auto pred = predictionOf(values[size_t(d - lo)]);
            if (!pred) return run;
            const qint64 number = *pred % 10; // a negative number names no digit
            bool seen = false;
            for (const int* col : digits)
                seen = seen || col[d] == number;
            if (seen == kill) return run;
            ++run;
        }
        hi = lo - 1;
    }
    return run;
}

} // namespace

std::vector<CalcuRow> YansuanCalcu(const GameProfile& profile, const History& history, FormulaCache& cache,
                                   const std::vector<FormulaRecord>& formulas, const QString& table,
                                   bool kill, const VerifyOptions& options) {
    std::vector<CalcuRow> rows;
    rows.reserve(formulas.size());
    const ColumnData data = columnDataOf(history);
    const VerifyWindow window = verifyWindow(history.count(), options);
    std::vector<const int*> digits;
    for (int c : testedColumns(profile, history, table))
        if (c >= 0) digits.push_back(history.values(c).data());
    std::vector<double> values;
    for (const FormulaRecord& f : formulas)
        rows.push_back(
            {f.idx, f.gongshiCN, finalRun(cache.get(f.gongshi), data, digits, kill, window, values)});
    return rows;
}
