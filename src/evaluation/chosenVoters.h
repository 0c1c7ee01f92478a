// The chosen formulas of one formula set, compiled once, as voters: what
// number each one's value names on a draw. A vote needs a formula's value on
// one draw only, so a pass evaluates just that draw; a caller that asks about
// every draw (the per-issue vote list) evaluates each voter once over the
// whole history first and then only reads.
#pragma once

#include "evaluation/expression.h"
#include "model/gameProfile.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

class ColumnData;
class CompiledFormula;
class FormulaCache;
class FormulaState;
struct FormulaRecord;
struct GameProfile;

// The number a value names in `range` (mapValue: outside the range too, -3
// stays -3); nullopt for an empty value or one beyond 32 bits.
std::optional<int> remainderOf(const NumberRange& range, std::optional<double> value);
// True when `remainder` is a number of `range`, so that it may be voted for.
bool isVotedNumber(const NumberRange& range, int remainder);

class ChosenVoters {
public:
    // The formulas of `set` chosen in `table`, in set order, naming numbers
    // of the vote range of the table's kind. A formula that does not compile
    // stays a voter that never votes. A raised `stop` ends the compiling,
    // looked at before each formula: the voters are then those compiled
    // before it, and the caller stops too.
    ChosenVoters(const GameProfile& profile, FormulaCache& cache, const std::vector<FormulaRecord>& set,
                 const QString& table, const FormulaState& state, const std::atomic<bool>* stop = nullptr);
    // As above, naming numbers of `range` instead of the kind's.
    ChosenVoters(const GameProfile& profile, FormulaCache& cache, const std::vector<FormulaRecord>& set,
                 const QString& table, const FormulaState& state, const NumberRange& range);

    int size() const { return int(m_idx.size()); }
    // The numbers the voters name.
    const NumberRange& range() const { return m_range; }
    // idx of every voter, in set order.
    const std::vector<int>& idxs() const { return m_idx; }
    // False when voter i's formula does not compile: it never votes.
    bool compiles(int i) const;
    // Formula evaluations so far: one per voter for evaluateAll(), one per
    // question about a single draw otherwise.
    int evaluations() const { return m_evaluations; }

    // Evaluates every voter over all draws of `data` at once; later questions
    // about any draw of the same data only read what this kept. A raised
    // `stop` ends it between two voters, and what it kept is then of no use:
    // the caller stops too.
    void evaluateAll(const ColumnData& data, const std::atomic<bool>* stop = nullptr);
    // Voter i's values on draws first..last into `values` (NaN where empty),
    // evaluated at once, for a caller that maps them itself.
    void valuesOver(int i, const ColumnData& data, int first, int last, FormulaValues& values) const;
    // The remainder voter i names on `draw`; nullopt where its value is empty.
    std::optional<int> remainderAt(int i, const ColumnData& data, int draw) const;
    // Adds one vote to counts[number] for each voter naming a number of the
    // vote range on `draw`; counts must hold range().high + 1 entries.
    void castVotes(const ColumnData& data, int draw, std::vector<int>& counts) const;

private:
    static constexpr std::int16_t kEmpty = INT16_MIN;

    NumberRange m_range;
    std::vector<int> m_idx;
    std::vector<const CompiledFormula*> m_formulas; // owned by the cache
    // After evaluateAll(): remainder of voter i on draw d at i * m_draws + d.
    std::vector<std::int16_t> m_remainders;
    int m_draws = 0;
    mutable int m_evaluations = 0;
};
