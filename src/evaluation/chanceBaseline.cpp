#include "evaluation/chanceBaseline.h"

#include "evaluation/drawScoring.h"
#include "history/history.h"

#include <algorithm>
#include <cstdint>

namespace {

// The shares of the draws of one kind and mode: per named number, the bit it
// predicts in each set, as the verification's scoring maps it; per draw, the
// sets' drawn numbers as the verification masks them.
class ShareRule {
public:
    ShareRule(const History& history, const TestedSets& tested, const NumberRange& named, bool kill)
        : m_kill(kill), m_named(named.count()), m_masks(drawnSetMasks(history, tested)) {
        for (const SetMasks& set : m_masks) {
            std::vector<int> bits;
            for (int n = named.low; n <= named.high; ++n)
                bits.push_back(predictionBit(double(n), set.range));
            m_bits.push_back(std::move(bits));
        }
    }

    int setCount() const { return int(m_masks.size()); }

    // Per named number, the sets in which it was drawn at `draw` (bit s:
    // set s); empty for a draw nothing predicts or a kind without numbers.
    const std::vector<unsigned>& drawnSets(int draw) {
        m_drawn.clear();
        if (draw < 1 || m_masks.empty()) return m_drawn;
        for (int k = 0; k < m_named; ++k) {
            unsigned sets = 0;
            for (std::size_t s = 0; s < m_masks.size(); ++s)
                sets |= unsigned(m_masks[s].masks[std::size_t(draw)] >> m_bits[s][std::size_t(k)] & 1) << s;
            m_drawn.push_back(sets);
        }
        return m_drawn;
    }

    // The share of the named numbers that succeed, of `drawn` (drawnSets),
    // when only the sets of `naming` count: none left, a kill always
    // succeeds and a keep never does. 0 where nothing is predicted.
    double share(const std::vector<unsigned>& drawn, unsigned naming) const {
        if (drawn.empty()) return 0;
        int successes = 0;
        for (const unsigned sets : drawn)
            successes += ((sets & naming) != 0) != m_kill;
        return double(successes) / double(drawn.size());
    }

private:
    bool m_kill;
    int m_named;
    std::vector<SetMasks> m_masks;
    std::vector<std::vector<int>> m_bits; // per set, per named number
    std::vector<unsigned> m_drawn;
};

} // namespace

KindBaseline kindBaseline(const GameProfile& profile, const History& history, const QString& table, bool kill,
                          const VerifyOptions& options) {
    return kindBaseline(profile, history, table, kill, options, verifyWindow(history, options));
}

KindBaseline kindBaseline(const GameProfile& profile, const History& history, const QString& table, bool kill,
                          const VerifyOptions& options, const VerifyWindow& window) {
    KindBaseline b;
    b.window = window;
    b.window.first = std::max(b.window.first, 0);
    b.window.last = std::min(b.window.last, history.count() - 1);
    const int size = b.window.size();
    if (size == 0) return b;
    ShareRule rule(history, testedColumns(profile, history, table), profile.valueRange(table), kill);
    const unsigned every = (1u << std::min(rule.setCount(), kMaxTestedSets)) - 1;
    const std::size_t patterns = every;
    b.shares.resize(std::size_t(size));
    b.takenExpected.assign(patterns * std::size_t(size), 0.0);
    b.takenVariance.assign(patterns * std::size_t(size), 0.0);
    for (int k = 0; k < size; ++k) {
        const std::vector<unsigned>& drawn = rule.drawnSets(b.window.first + k);
        const double p = rule.share(drawn, every);
        const double w = double(drawWeight(k + 1, options.weighted));
        b.shares[std::size_t(k)] = p;
        b.expected += w * p;
        b.variance += w * w * p * (1 - p);
        // Pattern P: the sets of P name no number, those outside it count.
        for (unsigned pattern = 1; pattern <= every; ++pattern) {
            const double own = rule.share(drawn, every & ~pattern);
            const std::size_t at = (pattern - 1) * std::size_t(size) + std::size_t(k);
            b.takenExpected[at] = w * (p - own);
            b.takenVariance[at] = w * w * (p * (1 - p) - own * (1 - own));
        }
    }
    b.totalWeight = windowTotalWeight(b.window, options.weighted);
    b.rate = b.expected / double(b.totalWeight) * 100.0;
    return b;
}
