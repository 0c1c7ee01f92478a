// Compiled formulas by text, for one set of column names, so that each text
// is compiled once however often the formulas are verified. Reset it when the
// game's columns change.
#pragma once

#include "evaluation/columnData.h"
#include "evaluation/compiledFormula.h"

#include <QHash>
#include <QString>
#include <vector>

class FormulaCache {
public:
    explicit FormulaCache(ColumnIndex columns = {});
    // The index points into the cache's own batches.
    FormulaCache(const FormulaCache&) = delete;
    FormulaCache& operator=(const FormulaCache&) = delete;
    FormulaCache(FormulaCache&&) = default;
    FormulaCache& operator=(FormulaCache&&) = default;

    // The compiled `text`, compiling it on first use. The reference stays
    // valid until reset() or the cache's end.
    const CompiledFormula& get(const QString& text);
    // The compiled formulas of `texts`, in their order, compiling those not
    // yet held on up to `threads` threads (0: one per core). The cache itself
    // is read and written on the calling thread only.
    std::vector<const CompiledFormula*> getAll(const std::vector<const QString*>& texts, int threads = 0);
    // Forgets every formula; new ones are compiled against `columns`.
    void reset(ColumnIndex columns);

    const ColumnIndex& columns() const { return m_columns; }
    qsizetype size() const { return m_formulas.size(); }

private:
    ColumnIndex m_columns;
    // The compiled formulas in the batches they were compiled in: a batch's
    // elements never move, so the index can point into it, and a full table
    // costs a few allocations rather than one per formula, its programs kept
    // in the arenas of the threads that compiled them.
    struct Batch {
        std::vector<CompiledFormula> formulas;
        std::vector<ProgramArena> programs;
    };
    std::vector<Batch> m_batches;
    QHash<QString, const CompiledFormula*> m_formulas;
};
