// The success flag of each draw from the prediction of the draw before it:
// the mapped number as a bit number into the draw's drawn-number mask. One
// pass over a window of draws scores every tested set, sums the successes'
// weights and reads the runs off the flags 64 draws at a time, one draw at a
// time or four (AVX2) or eight (AVX-512) at a time where the processor has
// them; all give the same flags, which the tests hold them to.
#pragma once

#include "formulas/chanceFigures.h"
#include "model/gameProfile.h"

#include <algorithm>
#include <bit>
#include <cstdint>

// Bit numbers of a prediction that names no number of the range (a negative
// remainder: it equals no drawn number) and of no prediction at all.
inline constexpr int kNoNumber = 62;
inline constexpr int kNoPrediction = 63;
static_assert(kNoNumber >= kMaxNumbers, "a number of a range would read as no number");

// The bit a value predicts in `range`: n - low for a number n of the range,
// kNoNumber outside it, kNoPrediction for an empty value or one beyond 32 bits.
int predictionBit(double value, const NumberRange& range);

// The weight of the i-th draw of a window (from 1) in a weighted rate: i²,
// so that recent draws count most; 1 unweighted.
constexpr std::int64_t drawWeight(std::int64_t i, bool weighted) {
    return weighted ? i * i : 1;
}

// The runs of a window's flags: the longest runs of successes and of
// misses, and those that end the window.
struct FlagRuns {
    int maxHit = 0;
    int maxMiss = 0;
    int lastHit = 0;
    int lastMiss = 0;
    bool operator==(const FlagRuns&) const = default;
};

// The runs of flags taken 64 at a time, oldest first. A word's own longest
// run is looked for only when it could beat the longest so far, which after
// the first words it seldom can; the test costs the logarithm of that length.
class FlagRunWalk {
public:
    // The next n flags (1 <= n <= 64) as the low bits of `word`.
    void add(std::uint64_t word, int n) {
        const std::uint64_t valid = ~std::uint64_t(0) >> (64 - n);
        m_hits.add(word & valid, n, valid);
        m_misses.add(~word & valid, n, valid);
    }
    FlagRuns runs() const { return {m_hits.longest, m_misses.longest, m_hits.current, m_misses.current}; }

private:
    struct Kind {
        int current = 0;
        int longest = 0;

        void add(std::uint64_t x, int n, std::uint64_t valid) {
            if (x == valid) {
                current += n;
                longest = std::max(longest, current);
                return;
            }
            longest = std::max(longest, current + std::countr_one(x));
            if (hasRunOf(x, longest + 1)) longest = longestRun(x);
            current = std::countl_one(x << (64 - n));
        }
    };
    // Whether `x` holds `length` set bits in a row.
    static bool hasRunOf(std::uint64_t x, int length) {
        if (length > 64) return false;
        int n = 1;
        for (; 2 * n <= length; n *= 2)
            x &= x >> n;
        if (n < length) x &= x >> (length - n);
        return x != 0;
    }
    static int longestRun(std::uint64_t x) {
        int n = 0;
        for (; x; ++n)
            x &= x >> 1;
        return n;
    }

    Kind m_hits, m_misses;
};

// The instruction sets the window's scoring can run on: one draw at a time,
// four at a time (AVX2 with FMA) or eight (AVX-512). All give the same flags
// and weights.
enum class ScoringUnit { None, Avx2, Avx512 };
// Whether this build and this processor can run `unit`.
bool isAvailable(ScoringUnit unit);
// The widest available, which verification runs on.
ScoringUnit widestScoringUnit();

// One tested set as the window's scoring reads it: per draw, bit n - low set
// when number n of the range was drawn.
struct ScoredSet {
    const std::uint64_t* masks = nullptr;
    NumberRange range;
};

// The least value sure to name a number in every one of the sets: the
// highest of their lows, as a value at or above it rounds to a number at
// least as high, whose remainder is not negative. A value below it may name
// none. -infinity for no set.
double namesEverySetFrom(const ScoredSet* sets, int setCount);

// What chance gives at the draws of a window where a formula names no
// number in some of the tested sets, weighted as the rate weighs the draw:
// for each pattern P of those sets (bit s: set s names none; 1 ..
// 2^sets - 1) and each window draw k (the window's draw first + k, weight
// w), w (p - p') and w² (p (1 - p) - p' (1 - p')), p being the kind's share
// and p' the share with the sets outside P alone (none left: the sure
// outcome, 1 for a kill and 0 for a keep).
struct DrawChances {
    int draws = 0;                    // the window's
    const double* expected = nullptr; // w (p - p') at (P - 1) * draws + k
    const double* variance = nullptr; // w² (p (1 - p) - p' (1 - p')), likewise
};

// Flags of draws first..last (first >= 0; draw 0 has no draw before it and
// misses) with every set joined at once: a keep formula succeeds when its
// prediction is drawn in any set, a kill formula when it has a prediction
// and none of the sets holds it. Bit k of bits[k / 64] is the flag of draw
// first + k; bits past `last` in the last word come out clear. `before[k]`
// is the value on draw `from` + k; `unit` must be available. Gives the
// successes' weight, (k + 1)^2 for draw first + k when `weighted`, else 1
// each, the flags' runs and, with `chances` (of the same window, weights and
// sets), what the draws where the value names no number in some set take
// out of the kind's sums.
struct WindowScore {
    qint64 weight = 0;
    FlagRuns runs;
    NoNumberDraws none;
};
WindowScore scoreWindowOn(ScoringUnit unit, const double* before, int from, const ScoredSet* sets,
                          int setCount, bool kill, bool weighted, std::uint64_t* bits, int first, int last,
                          const DrawChances* chances = nullptr);
