#include "evaluation/formulaCache.h"

#include "evaluation/expression.h"
#include "evaluation/parallelRuns.h"

FormulaCache::FormulaCache(ColumnIndex columns) : m_columns(std::move(columns)) {}

const CompiledFormula& FormulaCache::get(const QString& text) {
    auto it = m_formulas.constFind(text);
    if (it == m_formulas.constEnd()) {
        m_batches.emplace_back(1, compileFormula(text, m_columns));
        it = m_formulas.insert(text, &m_batches.back().front());
    }
    return **it;
}

std::vector<const CompiledFormula*> FormulaCache::getAll(const std::vector<const QString*>& texts, int threads) {
    std::vector<const CompiledFormula*> out(texts.size(), nullptr);
    std::vector<std::size_t> missing;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto it = m_formulas.constFind(*texts[i]);
        if (it == m_formulas.constEnd())
            missing.push_back(i);
        else
            out[i] = *it;
    }
    // Compiling reads only the text and the column names, so the texts not
    // held compile side by side; the cache takes them in here.
    std::vector<CompiledFormula> compiled(missing.size());
    const ColumnIndex& columns = m_columns;
    forEachInParallel(
        missing.size(), threads, [] { return 0; },
        [&](int, std::size_t k) { compiled[k] = compileFormula(*texts[missing[k]], columns); }, 256);
    m_formulas.reserve(m_formulas.size() + qsizetype(missing.size()));
    for (std::size_t k = 0; k < missing.size(); ++k) {
        const QString& text = *texts[missing[k]];
        auto it = m_formulas.constFind(text);
        if (it == m_formulas.constEnd()) it = m_formulas.insert(text, &compiled[k]);
        out[missing[k]] = *it;
    }
    if (!compiled.empty()) m_batches.push_back(std::move(compiled));
    return out;
}

void FormulaCache::reset(ColumnIndex columns) {
    m_columns = std::move(columns);
    m_formulas.clear();
    m_batches.clear();
}
