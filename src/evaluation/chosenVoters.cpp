/*
 * Turns the chosen formulas of a set into votes for numbers. The constructor gathers their
 * compiled forms from the cache. A question about one draw then evaluates one formula, or reads
 * the table that evaluateAll() filled beforehand. Either way the value goes through remainderOf,
 * and castVotes counts only remainders inside the range.
 */
#include "evaluation/chosenVoters.h"

#include "model/gameProfile.h"
#include "evaluation/formulaCache.h"
#include "formulas/formulaState.h"
#include "evaluation/expression.h"
#include "evaluation/verify.h"
#include "formulas/formulaStore.h"

#include <cmath>

std::optional<int> remainderOf(const NumberRange& range, std::optional<double> value) {
    return value ? mapValue(range, *value) : std::nullopt;
}

bool isVotedNumber(const NumberRange& range, int remainder) {
    return range.contains(remainder);
}

ChosenVoters::ChosenVoters(const GameProfile& profile, FormulaCache& cache,
                           const std::vector<FormulaRecord>& set, const QString& table,
                           const FormulaState& state, const std::atomic<bool>* stop) {
    if (const KindSpec* kind = profile.kindOfTable(table)) m_range = kind->voteRange;
    for (const FormulaRecord& f : set) {
        if (!state.isSelected(table, f.idx)) continue;
        if (stop && stop->load(std::memory_order_relaxed)) return;
        m_idx.push_back(f.idx);
        // Only the address is held, so the cache must outlive the voters and keep the formula in
        // place. Both vectors grow together: voter i is entry i of each.
        m_formulas.push_back(&cache.get(f.gongshi));
    }
}

ChosenVoters::ChosenVoters(const GameProfile& profile, FormulaCache& cache,
                           const std::vector<FormulaRecord>& set, const QString& table,
                           const FormulaState& state, const NumberRange& range)
    : ChosenVoters(profile, cache, set, table, state) {
    // Replaces the kind's range in time, as construction compiles formulas but maps no value yet.
    m_range = range;
}

bool ChosenVoters::compiles(int i) const {
    return m_formulas[size_t(i)]->isValid();
}

void ChosenVoters::evaluateAll(const ColumnData& data, const std::atomic<bool>* stop) {
    m_draws = data.drawCount();
    // Every entry starts as empty, so a draw without a usable value needs no write below. With 100
    // draws, voter 2's draw 5 lies at 2 * 100 + 5 = 205.
    m_remainders.assign(m_formulas.size() * size_t(m_draws), kEmpty);
    if (m_draws == 0) return;
    std::vector<double> values;
    for (size_t i = 0; i < m_formulas.size(); ++i) {
        if (stop && stop->load(std::memory_order_relaxed)) return;
        evaluateFormula(*m_formulas[i], data, 0, m_draws - 1, values);
        ++m_evaluations;
        for (int d = 0; d < m_draws; ++d) {
            const double v = values[size_t(d)];
            if (const auto r =
                    remainderOf(m_range, std::isnan(v) ? std::nullopt : std::optional<double>(v)))
                m_remainders[i * size_t(m_draws) + size_t(d)] = std::int16_t(*r);
        }
    }
}

void ChosenVoters::valuesOver(int i, const ColumnData& data, int first, int last, FormulaValues& values) const {
    evaluateFormula(*m_formulas[size_t(i)], data, first, last, values);
    ++m_evaluations;
}

std::optional<int> ChosenVoters::remainderAt(int i, const ColumnData& data, int draw) const {
    if (draw < 0 || draw >= data.drawCount()) return std::nullopt;
    // Once the table is filled, the answer is read from it and no evaluation is counted; otherwise
    // this one draw is evaluated.
    if (m_draws == data.drawCount() && !m_remainders.empty()) {
        const std::int16_t r = m_remainders[size_t(i) * size_t(m_draws) + size_t(draw)];
        return r == kEmpty ? std::nullopt : std::optional<int>(r);
    }
    ++m_evaluations;
    return remainderOf(m_range, evaluateFormulaAt(*m_formulas[size_t(i)], data, draw));
}

void ChosenVoters::castVotes(const ColumnData& data, int draw, std::vector<int>& counts) const {
    // The range test must come before the increment: a remainder may be negative, such as -3, and
    // would then index outside counts.
    for (int i = 0; i < size(); ++i)
        if (const auto r = remainderAt(i, data, draw); r && isVotedNumber(m_range, *r))
            ++counts[size_t(*r)];
}
