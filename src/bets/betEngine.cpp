/*
 * Counts and filters bets by adding up packed words instead of examining each bet number by
 * number. Ball zones are walked combination by combination from a zoneChoice, while DigitCounter
 * merges all orderings of the same digits into one state. Either way ZoneRules::firstFailed sorts
 * the results into a histogram by first failed condition, from which funnelOf derives every step.
 * drawWord builds the same word and mask from a real draw. ZoneRules keeps pointers into the
 * caller's conditions, so that vector must outlive the rules and stay unchanged.
 */
#include "bets/betEngine.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

namespace betengine {

namespace {

// 1 counts as 质, as the draws' own figures count it.
bool isPrime(int n) {
    if (n < 1) return false;
    if (n <= 3) return true;
    if (n % 2 == 0) return false;
    // Odd divisors up to the square root are enough: 9 is caught at d = 3 because 3 * 3 <= 9.
    for (int d = 3; d * d <= n; d += 2)
        if (n % d == 0) return false;
    return true;
}

std::uint64_t binomial(int n, int k) {
    // Too few numbers to pick from gives 0 combinations, not an error.
    if (k < 0 || n < k) return 0;
    k = std::min(k, n - k);
    std::uint64_t r = 1;
    // Multiplying before dividing keeps each division exact, as r is itself a binomial after every
    // round: for 5 over 2, 1 * 4 / 1 = 4, then 4 * 5 / 2 = 10.
    for (int i = 1; i <= k; ++i)
        r = r * std::uint64_t(n - k + i) / std::uint64_t(i);
    return r;
}

// The numbers of part `part` in a draw, position order; false when one lies
// outside the part's range.
bool partNumbers(const BetPart& part, const std::vector<int>& drawn, std::vector<int>& out) {
    // The caller reuses `out` between parts; after a false it holds only the numbers before the
    // bad one.
    out.clear();
    for (const int p : part.positions) {
        const int n = p >= 1 && p <= int(drawn.size()) ? drawn[size_t(p - 1)] : part.range.low - 1;
        if (!part.range.contains(n)) return false;
        out.push_back(n);
    }
    return true;
}

} // namespace

// Builds a word whose fields can be added without touching each other. That holds while a zone's
// sum stays below 1024 and each count below 16; beyond this a field would carry into its
// neighbour.
std::uint64_t numberWord(const NumberRange& range, int n) {
    const int i = n - range.low;
    const int count = range.count();
    // The thirds of the range, nearly equal, the first ones the larger.
    const int third = count / 3;
    // The remainder goes to the first thirds. With 35 numbers, third = 11 and extra = 2, so end1 =
    // 12 and end2 = 24: thirds of 12, 12 and 11. Ten digits split 4, 3, 3.
    const int extra = count % 3;
    const int end1 = third + (extra > 0 ? 1 : 0);
    const int end2 = end1 + third + (extra > 1 ? 1 : 0);
    std::uint64_t w = std::uint64_t(n);
    if (n % 2 != 0) w += one(Odd);
    // Judged by place in the range, not by value: of 35 numbers the index 17, the middle one, is
    // already big, giving 17 small and 18 big.
    if (i >= count / 2) w += one(Big);
    if (isPrime(n)) w += one(Prime);
    // Relies on Road0, Road1 and Road2 standing next to each other in Field.
    w += one(Field(Road0 + n % 3));
    w += one(i < end1 ? Third1 : i < end2 ? Third2 : Third3);
    return w;
}

// Reduces the numbers to one value and looks it up in the condition. Figures that add up come from
// the word; those that depend on which numbers are named come from the mask.
bool ZoneRules::meets(const BetCondition& c, std::uint64_t word, std::uint64_t mask,
                      const BetContext& context) const {
    int value = 0;
    switch (c.stat) {
    case BetStat::Sum:
        value = sumOf(word);
        break;
    case BetStat::SumTail:
        value = sumOf(word) % 10;
        break;
    case BetStat::Span:
        // Highest set bit less lowest: bits 2 and 9 give 63 - 54 - 2 = 7. An empty mask has no
        // such bits and would come out negative, so it gives 0.
        value = mask ? 63 - std::countl_zero(mask) - std::countr_zero(mask) : 0;
        break;
    case BetStat::Odd:
        value = fieldOf(word, Odd);
        break;
    case BetStat::Big:
        value = fieldOf(word, Big);
        break;
    case BetStat::Prime:
        value = fieldOf(word, Prime);
        break;
    case BetStat::Road0:
        value = fieldOf(word, Road0);
        break;
    case BetStat::Road1:
        value = fieldOf(word, Road1);
        break;
    case BetStat::Road2:
        value = fieldOf(word, Road2);
        break;
    case BetStat::RoadRatio:
        // Two counts fix the third, since they add up to picks. With 6 picks, 2:3:1 becomes 2 * 7
        // + 3 = 17; the factor picks + 1 keeps different ratios apart.
        value = fieldOf(word, Road0) * (picks + 1) + fieldOf(word, Road1);
        break;
    case BetStat::Consecutive:
        // Each bit left marks a number whose next higher neighbour is named as well, so 5, 6, 7
        // counts as two pairs.
        value = std::popcount(mask & (mask >> 1));
        break;
    case BetStat::Ac: {
        std::uint64_t differences = 0;
        // Shifting the mask down by each number in turn sets bit d wherever another number lies d
        // above it, so equal differences fall on the same bit.
        for (std::uint64_t m = mask; m; m &= m - 1)
            differences |= mask >> std::countr_zero(m);
        // Bit 0 is each number compared with itself and is dropped. For 1, 2, 4 the differences
        // are 1, 2, 3, so the value is 3 - 2 = 1.
        value = std::popcount(differences & ~std::uint64_t(1)) - (picks - 1);
        break;
    }
    case BetStat::Interval1:
        value = fieldOf(word, Third1);
        break;
    case BetStat::Interval2:
        value = fieldOf(word, Third2);
        break;
    case BetStat::Interval3:
        value = fieldOf(word, Third3);
        break;
    case BetStat::IntervalRatio:
        value = fieldOf(word, Third1) * (picks + 1) + fieldOf(word, Third2);
        break;
    case BetStat::Repeats:
        value = fieldOf(word, Repeat);
        break;
    case BetStat::DanHits:
        value = std::popcount(mask & c.danMask);
        break;
    case BetStat::Distinct:
        // Equal digits share a bit, so 3, 3, 7 gives 2.
        value = std::popcount(mask);
        break;
    case BetStat::Drawn:
        value = context.wasDrawn(zone, mask) ? 1 : 0;
        break;
    }
    return c.allows(value);
}

int ZoneRules::firstFailed(std::uint64_t word, std::uint64_t mask, const BetContext& context) const {
    // The list order decides where a combination that breaks several conditions is counted; the
    // funnel depends on it being the earliest.
    for (size_t j = 0; j < conditions.size(); ++j)
        if (!meets(*conditions[j], word, mask, context)) return int(j);
    return -1;
}

std::vector<ZoneRules> zoneRules(const BetForm& form, const std::vector<BetCondition>& conditions) {
    std::vector<ZoneRules> out(size_t(form.conditionZones()));
    for (int z = 0; z < int(out.size()); ++z) {
        out[size_t(z)].zone = z;
        out[size_t(z)].picks = form.zonePicks(z);
        out[size_t(z)].range = form.zoneRange(z);
    }
    for (size_t i = 0; i < conditions.size(); ++i) {
        const int z = conditions[i].zone;
        // A condition for a zone the form lacks is left out, so its funnel step cuts nothing.
        if (z < 0 || z >= int(out.size())) continue;
        out[size_t(z)].conditions.push_back(&conditions[i]);
        // Filled in list order, so steps is ascending, which the binary search in funnelOf
        // requires.
        out[size_t(z)].steps.push_back(int(i));
    }
    return out;
}

std::vector<std::uint64_t> partWords(const BetForm& form, int part, const BetContext& context) {
    const BetPart& p = form.parts.at(size_t(part));
    std::vector<std::uint64_t> words;
    // Null when the context holds no last draw; then no number gets a repeat.
    const std::vector<int>* last =
        size_t(part) < context.last().size() ? &context.last()[size_t(part)] : nullptr;
    for (int n = p.range.low; n <= p.range.high; ++n) {
        std::uint64_t w = numberWord(p.range, n);
        if (last && std::find(last->begin(), last->end(), n) != last->end()) w += one(Repeat);
        words.push_back(w);
    }
    return words;
}

// Splits the numbers in two: 胆 are summed once because every bet contains them, chosen ones are
// left to be combined, and killed ones appear in neither.
ZoneChoice zoneChoice(const BetForm& form, int part, const std::vector<NumberMode>& modes,
                      const BetContext& context) {
    const BetPart& p = form.parts.at(size_t(part));
    const std::vector<std::uint64_t> words = partWords(form, part, context);
    ZoneChoice c;
    int dans = 0;
    for (int i = 0; i < p.range.count(); ++i) {
        if (modes[size_t(i)] == NumberMode::Dan) {
            c.danWord += words[size_t(i)];
            c.danMask |= std::uint64_t(1) << i;
            ++dans;
        } else if (modes[size_t(i)] == NumberMode::Chosen) {
            c.words.push_back(words[size_t(i)]);
            c.bits.push_back(std::uint64_t(1) << i);
        }
    }
    // With 6 picks and 2 胆, 4 are left to choose. More 胆 than picks makes this negative, which the
    // walk treats as no combination.
    c.rest = p.picks - dans;
    return c;
}

std::vector<std::uint64_t> passingMasks(const BetForm& form, const ZoneRules& rules,
                                        const std::vector<NumberMode>& modes, const BetContext& context) {
    std::vector<std::uint64_t> kept;
    auto leaf = [&](std::uint64_t word, std::uint64_t mask) {
        // Only the mask is kept, as the numbers can be read back from it.
        if (rules.firstFailed(word, mask, context) < 0) kept.push_back(mask);
    };
    walkZone(zoneChoice(form, rules.zone, modes, context), leaf);
    return kept;
}

Histogram zoneHistogram(const BetForm& form, const ZoneRules& rules, const std::vector<NumberMode>& modes,
                        const BetContext& context) {
    Histogram hist(rules.conditions.size() + 1, 0);
    const ZoneChoice choice = zoneChoice(form, rules.zone, modes, context);
    // With nothing to judge, the walk is replaced by a formula: 6 of 33 chosen numbers gives
    // 1,107,568 at once.
    if (rules.conditions.empty()) {
        hist.back() = choice.rest < 0 ? 0 : binomial(int(choice.words.size()), choice.rest);
        return hist;
    }
    const size_t all = rules.conditions.size();
    auto leaf = [&](std::uint64_t word, std::uint64_t mask) {
        const int j = rules.firstFailed(word, mask, context);
        // Each combination lands in exactly one slot, so the slots add up to all combinations the
        // numbers allow.
        ++hist[j < 0 ? all : size_t(j)];
    };
    walkZone(choice, leaf);
    return hist;
}

// Builds the states layer by layer: layer p holds each multiset of p digits once. Word and mask do
// not depend on the order of digits, so seven positions of ten digits end in 11,440 states instead
// of 10,000,000 bets.
DigitCounter::DigitCounter(const BetForm& form) {
    m_positions = int(form.parts.size());
    m_range = form.zoneRange(0);
    m_digits = m_range.count();
    // Each multiset as the count of each digit, four bits a digit.
    std::vector<std::uint64_t> keys{0};
    // Layer 0 is the single empty multiset, from which every bet starts.
    m_words.push_back({0});
    m_masks.push_back({0});
    for (int layer = 0; layer < m_positions; ++layer) {
        std::unordered_map<std::uint64_t, int> index;
        std::vector<std::uint64_t> nextKeys;
        std::vector<std::uint64_t> nextWords;
        std::vector<std::uint64_t> nextMasks;
        std::vector<int> next(keys.size() * size_t(m_digits));
        for (size_t s = 0; s < keys.size(); ++s)
            for (int d = 0; d < m_digits; ++d) {
                // Adding digit d raises its own four-bit count, so 3 then 7 and 7 then 3 reach the
                // same key.
                const std::uint64_t key = keys[s] + (std::uint64_t(1) << (4 * d));
                // The index proposed is where the new state is about to be pushed; if the key is
                // known, the earlier index comes back and nothing is added.
                auto [it, added] = index.try_emplace(key, int(nextKeys.size()));
                if (added) {
                    nextKeys.push_back(key);
                    nextWords.push_back(m_words.back()[s] + numberWord(m_range, m_range.low + d));
                    nextMasks.push_back(m_masks.back()[s] | (std::uint64_t(1) << d));
                }
                // Recorded for known and new states alike, so histogram() can follow a digit
                // without any lookup by key.
                next[s * size_t(m_digits) + size_t(d)] = it->second;
            }
        m_next.push_back(std::move(next));
        keys = std::move(nextKeys);
        m_words.push_back(std::move(nextWords));
        m_masks.push_back(std::move(nextMasks));
    }
}

// Runs the bets through the layers as counts and judges each final state once for all its
// orderings. Repeats depend on position, which a multiset forgets, so they are carried as a second
// index beside the state.
Histogram DigitCounter::histogram(const ZoneRules& rules, const BetNumbers& numbers,
                                  const BetContext& context) const {
    Histogram hist(rules.conditions.size() + 1, 0);
    // counts[state * repeats + r]: the bets so far of that multiset with r
    // digits at the last draw's place.
    const int repeats = m_positions + 1;
    std::vector<std::uint64_t> counts(size_t(repeats), 0);
    // One empty bet with no repeats; without it every later count would stay 0.
    counts[0] = 1;
    for (int p = 0; p < m_positions; ++p) {
        const std::vector<NumberMode>& modes = numbers.modes[size_t(p)];
        // -1 equals no digit, so without a last draw nothing counts as a repeat.
        int lastDigit = -1;
        if (size_t(p) < context.last().size() && !context.last()[size_t(p)].empty())
            lastDigit = context.last()[size_t(p)].front() - m_range.low;
        std::vector<std::uint64_t> next(m_words[size_t(p) + 1].size() * size_t(repeats), 0);
        const std::vector<int>& to = m_next[size_t(p)];
        const size_t states = m_words[size_t(p)].size();
        for (size_t s = 0; s < states; ++s)
            for (int r = 0; r <= p; ++r) {
                const std::uint64_t c = counts[s * size_t(repeats) + size_t(r)];
                if (c == 0) continue;
                for (int d = 0; d < m_digits; ++d) {
                    // Only killed digits are skipped; a 胆 digit counts like a chosen one here.
                    if (modes[size_t(d)] == NumberMode::Killed) continue;
                    const size_t t = size_t(to[s * size_t(m_digits) + size_t(d)]);
                    // Several states and digits can lead to the same slot, hence the addition: 12
                    // and 21 both add to the multiset {1, 2}.
                    next[t * size_t(repeats) + size_t(r + (d == lastDigit ? 1 : 0))] += c;
                }
            }
        counts = std::move(next);
    }
    const std::vector<std::uint64_t>& words = m_words.back();
    const std::vector<std::uint64_t>& masks = m_masks.back();
    const size_t all = rules.conditions.size();
    for (size_t s = 0; s < words.size(); ++s)
        for (int r = 0; r < repeats; ++r) {
            const std::uint64_t c = counts[s * size_t(repeats) + size_t(r)];
            if (c == 0) continue;
            // The stored words were built without repeats, so r of them are added here before
            // judging.
            const int j = rules.firstFailed(words[s] + std::uint64_t(r) * one(Repeat), masks[s], context);
            hist[j < 0 ? all : size_t(j)] += c;
        }
    return hist;
}

// Positions multiply their digits, zones their combinations: 5 of 35 with 2 of 12 gives 324,632 *
// 66 = 21,425,712.
std::uint64_t allBets(const BetForm& form) {
    std::uint64_t n = 1;
    for (const BetPart& p : form.parts)
        n *= form.byPosition ? std::uint64_t(p.range.count()) : binomial(p.range.count(), p.picks);
    return n;
}

BetFunnel funnelOf(const BetForm& form, const BetNumbers&, const std::vector<BetCondition>& conditions,
                   const std::vector<ZoneRules>& rules, const std::vector<Histogram>& histograms) {
    BetFunnel f;
    f.price = form.price;
    f.steps.push_back({QStringLiteral("全部"), allBets(form)});
    // The bets left once the first `done` conditions cut: each zone keeps the
    // combinations that fail none of its own among them.
    const auto left = [&](int done) {
        std::uint64_t bets = 1;
        for (size_t z = 0; z < rules.size(); ++z) {
            const auto& steps = rules[z].steps;
            // How many of this zone's conditions are among the first `done`. With steps {0, 2} and
            // done = 2 it is one: condition 0 has cut, condition 2 not yet.
            const size_t passed = size_t(std::lower_bound(steps.begin(), steps.end(), done) - steps.begin());
            std::uint64_t kept = 0;
            // A combination whose first failure comes at a later condition is still in at this
            // step, so everything from `passed` on is summed, including the last slot that meets
            // all.
            for (size_t j = passed; j < histograms[z].size(); ++j)
                kept += histograms[z][j];
            // A condition looks at one zone only, so the zones' survivors combine freely and
            // multiply.
            bets *= kept;
        }
        return bets;
    };
    f.steps.push_back({QStringLiteral("选号后"), left(0)});
    for (size_t c = 0; c < conditions.size(); ++c)
        f.steps.push_back({conditions[c].label, left(int(c) + 1)});
    // Repeats the count of the step before it, so that bets() can read the last step.
    f.steps.push_back({QStringLiteral("最终"), f.steps.back().bets});
    return f;
}

// Gives a draw the same word and mask as a bet with these numbers. On false both may be partly
// filled and must not be used.
bool drawWord(const BetForm& form, int zone, const BetContext& context, const std::vector<int>& drawn,
              std::uint64_t& word, std::uint64_t& mask) {
    word = 0;
    mask = 0;
    std::vector<int> numbers;
    for (const int part : form.partsOfZone(zone)) {
        const BetPart& p = form.parts[size_t(part)];
        if (!partNumbers(p, drawn, numbers)) return false;
        const std::vector<int>* last =
            size_t(part) < context.last().size() ? &context.last()[size_t(part)] : nullptr;
        for (const int n : numbers) {
            const std::uint64_t bit = std::uint64_t(1) << (n - p.range.low);
            // A repeated ball would fold into one bit and leave the mask a number short; repeated
            // digits are normal in a digit bet.
            if (!form.byPosition && (mask & bit)) return false;
            word += numberWord(p.range, n);
            // Each part has its own entry in last(), so a digit is compared only with its own part
            // of the last draw.
            if (last && std::find(last->begin(), last->end(), n) != last->end()) word += one(Repeat);
            mask |= bit;
        }
    }
    return true;
}

} // namespace betengine
