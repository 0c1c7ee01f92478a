// Counting the bets: the funnel from every bet of the game through the chosen
// numbers and each ticked condition in turn. The bets are never listed to be
// counted: a ball bet's zones are counted apart and multiplied (a condition
// looks at one zone), a digit bet by its multiset of digits position by
// position, so a whole space of tens of millions counts in a blink.
#pragma once

#include "bets/betCondition.h"
#include "bets/betNumbers.h"
#include "platform/expected.h"

#include <QString>
#include <cstdint>
#include <unordered_set>
#include <vector>

class History;

// What the conditions that look back compare a bet with: the draw before
// the bets' (重号) and every draw before it (排除开出过的号码).
class BetContext {
public:
    BetContext() = default;
    // The draws of `history` before draw `before` (history.count() for the
    // next draw's bets). A draw with a number outside its part is left out.
    BetContext(const BetForm& form, const History& history, int before);

    // Adds a draw after those held, position 1 first.
    void add(const BetForm& form, const std::vector<int>& drawn);
    // The numbers of the newest draw held, part by part; empty for none.
    const std::vector<std::vector<int>>& last() const { return m_last; }
    // Whether condition zone `zone` of a stored draw held exactly `mask`
    // (bit n - range.low per number).
    bool wasDrawn(int zone, std::uint64_t mask) const;

private:
    std::vector<std::vector<int>> m_last;
    std::vector<std::unordered_set<std::uint64_t>> m_drawn; // per condition zone
};

struct FunnelStep {
    QString name; // "全部", "选号后", a condition's label, "最终"
    std::uint64_t bets = 0;
};

struct BetFunnel {
    // 全部, 选号后, one a ticked condition in order, 最终.
    std::vector<FunnelStep> steps;
    int price = 2;

    std::uint64_t bets() const { return steps.empty() ? 0 : steps.back().bets; }
    std::uint64_t cost() const { return bets() * std::uint64_t(price); }
    // The first step that left no bet; -1 while bets remain.
    int emptiedAt() const;
    // "共 12,345 注，24,690 元", or where none is left "没有符合条件的投注" and
    // the step that emptied it.
    QString summary() const;
};

// The funnel of the bets `numbers` and `conditions` leave, or why none can be
// counted (the numbers' problem).
Expected<BetFunnel> countBets(const BetForm& form, const BetNumbers& numbers,
                              const std::vector<BetCondition>& conditions, const BetContext& context);

// Where the bet `drawn` (a draw's numbers, position 1 first) leaves the
// funnel: -1 when it passes, 0 at 选号后 (a killed number, a 胆 missing),
// c + 1 at conditions[c].
int cutStepOf(const BetForm& form, const BetNumbers& numbers, const std::vector<BetCondition>& conditions,
              const BetContext& context, const std::vector<int>& drawn);
// Whether the draw `drawn` meets `condition` on its own.
bool meetsCondition(const BetForm& form, const BetCondition& condition, const BetContext& context,
                    const std::vector<int>& drawn);

// A whole count with thousands separators: "12,345".
QString groupedCount(std::uint64_t n);
