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

    double share(int draw) const {
        if (draw < 1 || m_masks.empty() || m_named == 0) return 0;
        int successes = 0;
        for (int k = 0; k < m_named; ++k) {
            bool drawn = false;
            for (std::size_t s = 0; s < m_masks.size(); ++s)
                drawn = drawn || (m_masks[s].masks[std::size_t(draw)] >> m_bits[s][std::size_t(k)] & 1);
            successes += drawn != m_kill;
        }
        return double(successes) / m_named;
    }

private:
    bool m_kill;
    int m_named;
    std::vector<SetMasks> m_masks;
    std::vector<std::vector<int>> m_bits; // per set, per named number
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
    const ShareRule rule(history, testedColumns(profile, history, table), profile.valueRange(table), kill);
    b.shares.resize(std::size_t(size));
    double weighted = 0;
    for (int k = 0; k < size; ++k) {
        const double p = rule.share(b.window.first + k);
        b.shares[std::size_t(k)] = p;
        const double w = options.weighted ? double(k + 1) * double(k + 1) : 1.0;
        weighted += w * p;
        b.expectedHits += p;
        b.variance += p * (1 - p);
    }
    b.rate = weighted / double(windowTotalWeight(b.window, options.weighted)) * 100.0;
    return b;
}

double drawShare(const History& history, const TestedSets& tested, const NumberRange& named, bool kill,
                 int draw) {
    if (draw < 0 || draw >= history.count()) return 0;
    return ShareRule(history, tested, named, kill).share(draw);
}
