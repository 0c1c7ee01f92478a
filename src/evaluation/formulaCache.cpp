#include "evaluation/formulaCache.h"

#include "evaluation/expression.h"

FormulaCache::FormulaCache(ColumnIndex columns) : m_columns(std::move(columns)) {}

const CompiledFormula& FormulaCache::get(const QString& text) {
    auto it = m_formulas.constFind(text);
    if (it == m_formulas.constEnd())
        it =
            m_formulas.insert(text, std::make_shared<const CompiledFormula>(compileFormula(text, m_columns)));
    return **it;
}

void FormulaCache::reset(ColumnIndex columns) {
    m_columns = std::move(columns);
    m_formulas.clear();
}
