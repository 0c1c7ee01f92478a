// The counting engine the funnel, the list, the rates and the backtest share
// (not for the window): every number of a zone as one 64-bit word of figures
// whose sum over a bet's numbers gives its 和值 and its counts at once, the
// conditions judged on that sum and on the mask of the numbers named, and
// the walks over a zone's combinations and over a digit bet's multisets.
#pragma once

#include "bets/betCondition.h"
#include "bets/betCount.h"
#include "bets/betNumbers.h"

#include <cstdint>
#include <vector>

namespace betengine {

// The fields of a number's word: its value (summed: 和值) in the low bits,
// then a four-bit count each.
inline constexpr int kSumBits = 10;
enum Field { Odd, Big, Prime, Road0, Road1, Road2, Third1, Third2, Third3, Repeat };
inline constexpr int shiftOf(Field f) {
    return kSumBits + 4 * int(f);
}
inline constexpr std::uint64_t one(Field f) {
    return std::uint64_t(1) << shiftOf(f);
}
inline int fieldOf(std::uint64_t word, Field f) {
    return int((word >> shiftOf(f)) & 15);
}
inline int sumOf(std::uint64_t word) {
    return int(word & ((1u << kSumBits) - 1));
}

// The word of number `n` of `range`, without the repeat.
std::uint64_t numberWord(const NumberRange& range, int n);

// One condition zone's conditions in the funnel's order, and what judging
// them needs.
struct ZoneRules {
    int zone = 0;
    int picks = 0;
    NumberRange range;
    std::vector<const BetCondition*> conditions;
    std::vector<int> steps; // the index of each in the whole list

    // The first condition (local index) the numbers with `word` and `mask`
    // fail; -1 when they meet every one.
    int firstFailed(std::uint64_t word, std::uint64_t mask, const BetContext& context) const;
    bool meets(const BetCondition& c, std::uint64_t word, std::uint64_t mask,
               const BetContext& context) const;
};
// The rules of every condition zone of `form`.
std::vector<ZoneRules> zoneRules(const BetForm& form, const std::vector<BetCondition>& conditions);

// The words of part `part`'s numbers, the repeat of the context's last draw
// added: at the same position for a digit bet, anywhere in the zone for balls.
std::vector<std::uint64_t> partWords(const BetForm& form, int part, const BetContext& context);

// Per condition zone: how many of its combinations first fail its local
// condition j (at j), and how many meet them all (at the end).
using Histogram = std::vector<std::uint64_t>;

// Every combination of `r` of the items, as the sum of their words and the
// union of their bits added to `word` and `mask`, in the items' order.
template <class Leaf>
void combinations(const std::uint64_t* words, const std::uint64_t* bits, int m, int start, int r,
                  std::uint64_t word, std::uint64_t mask, Leaf& leaf) {
    if (r == 0) {
        leaf(word, mask);
        return;
    }
    if (r == 1) {
        for (int i = start; i < m; ++i)
            leaf(word + words[i], mask | bits[i]);
        return;
    }
    for (int i = start; i <= m - r; ++i)
        combinations(words, bits, m, i + 1, r - 1, word + words[i], mask | bits[i], leaf);
}

// The numbers of ball zone `part` a combination may take: its 胆, summed,
// and the chosen numbers besides them.
struct ZoneChoice {
    std::uint64_t danWord = 0;
    std::uint64_t danMask = 0;
    std::vector<std::uint64_t> words;
    std::vector<std::uint64_t> bits;
    int rest = 0; // numbers a bet takes besides the 胆; negative: too many 胆
};
ZoneChoice zoneChoice(const BetForm& form, int part, const std::vector<NumberMode>& modes,
                      const BetContext& context);

// Every combination `choice` allows, ascending: leaf(word, mask).
template <class Leaf> void walkZone(const ZoneChoice& choice, Leaf& leaf) {
    const int m = int(choice.words.size());
    if (choice.rest < 0 || m < choice.rest) return;
    combinations(choice.words.data(), choice.bits.data(), m, 0, choice.rest, choice.danWord, choice.danMask,
                 leaf);
}

// The masks of the combinations `modes` allows in ball zone rules.zone that
// meet every one of its rules, ascending.
std::vector<std::uint64_t> passingMasks(const BetForm& form, const ZoneRules& rules,
                                        const std::vector<NumberMode>& modes, const BetContext& context);

// A ball zone's histogram over the combinations `numbers` allows.
Histogram zoneHistogram(const BetForm& form, const ZoneRules& rules, const std::vector<NumberMode>& modes,
                        const BetContext& context);

// The digit bets' multisets of digits, position by position, built once for
// a form and reused for every count.
class DigitCounter {
public:
    explicit DigitCounter(const BetForm& form);
    // The histogram of the one condition zone of a digit bet.
    Histogram histogram(const ZoneRules& rules, const BetNumbers& numbers, const BetContext& context) const;

private:
    int m_positions = 0;
    int m_digits = 0;
    NumberRange m_range;
    // Per layer (digits placed so far): the multisets' words and masks, and
    // the state each digit added leads to.
    std::vector<std::vector<std::uint64_t>> m_words;
    std::vector<std::vector<std::uint64_t>> m_masks;
    std::vector<std::vector<int>> m_next; // [layer][state * digits + digit]
};

// The funnel from the zones' histograms: every step's bets.
BetFunnel funnelOf(const BetForm& form, const BetNumbers& numbers,
                   const std::vector<BetCondition>& conditions, const std::vector<ZoneRules>& rules,
                   const std::vector<Histogram>& histograms);

// The bets of the whole game.
std::uint64_t allBets(const BetForm& form);

// A draw's numbers of condition zone `zone` as a word and a mask; false when
// one lies outside its part or a ball zone names one twice.
bool drawWord(const BetForm& form, int zone, const BetContext& context, const std::vector<int>& drawn,
              std::uint64_t& word, std::uint64_t& mask);

} // namespace betengine
