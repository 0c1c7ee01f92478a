/*
 * Looks each text up in a hash of pointers and compiles it on a miss, either singly or as a group
 * spread over threads. The compiled formulas live in batches that are only added to until a reset,
 * so the pointers in the hash keep their targets.
 */
#include "evaluation/formulaCache.h"

#include "evaluation/expression.h"
#include "evaluation/parallelRuns.h"

#include <atomic>

FormulaCache::FormulaCache(ColumnIndex columns) : m_columns(std::move(columns)) {}

const CompiledFormula& FormulaCache::get(const QString& text) {
    auto it = m_formulas.constFind(text);
    if (it == m_formulas.constEnd()) {
        // Growing m_batches moves the batches, but a moved vector keeps its buffer, so earlier
        // pointers still hold.
        Batch& batch = m_batches.emplace_back();
        batch.formulas.push_back(compileFormula(text, m_columns));
        it = m_formulas.insert(text, &batch.formulas.front());
    }
    return **it;
}

std::vector<const CompiledFormula*> FormulaCache::getAll(const std::vector<const QString*>& texts,
                                                         int threads) {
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
    constexpr std::size_t kChunk = 256;
    Batch batch;
    std::vector<CompiledFormula>& compiled = batch.formulas;
    compiled.resize(missing.size());
    // Sized before the workers start, because each keeps a pointer to its own arena.
    batch.programs.resize(std::size_t(threadsFor(missing.size(), threads, kChunk)));
    std::atomic<std::size_t> arenas{0};
    const ColumnIndex& columns = m_columns;
    forEachInParallel(
        missing.size(), threads, [&] { return &batch.programs[arenas++]; },
        [&](ProgramArena* arena, std::size_t k) {
            compiled[k] = compileFormula(*texts[missing[k]], columns, *arena);
        },
        kChunk);
    m_formulas.reserve(m_formulas.size() + qsizetype(missing.size()));
    for (std::size_t k = 0; k < missing.size(); ++k) {
        const QString& text = *texts[missing[k]];
        // A text repeated in the request is compiled each time but indexed once: for new texts A,
        // B, A, the third result points to compiled[0].
        auto it = m_formulas.constFind(text);
        if (it == m_formulas.constEnd()) it = m_formulas.insert(text, &compiled[k]);
        out[missing[k]] = *it;
    }
    // The move hands over the buffer that the new pointers lead into.
    if (!compiled.empty()) m_batches.push_back(std::move(batch));
    return out;
}

void FormulaCache::reset(ColumnIndex columns) {
    m_columns = std::move(columns);
    // The index must go along with the batches it points into.
    m_formulas.clear();
    m_batches.clear();
}
