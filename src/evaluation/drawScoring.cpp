#include "evaluation/drawScoring.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>

#if defined(__x86_64__) && defined(__GNUC__)
#define SCORING_HAVE_AVX2 1
// GCC 12's AVX-512 intrinsics start some results from an undefined register,
// which its uninitialised-use check reports wherever they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#else
#define SCORING_HAVE_AVX2 0
#endif

namespace {

int bitOf(double value, int low, int count) {
    const std::optional<int> remainder = landingOf(value, low, count);
    if (!remainder) return kNoPrediction;
    return *remainder < 0 ? kNoNumber : *remainder;
}

// Flips a mask into the kill rule's: a hit on every number not drawn and on a
// number outside the range, never without a prediction.
constexpr std::uint64_t kKillFlip = ~(std::uint64_t(1) << kNoPrediction);

// The flag of draw d alone.
inline std::uint64_t flagOf(const double* before, int from, const std::uint64_t* masks, int low, int count,
                            std::uint64_t flip, int d) {
    return ((masks[d] ^ flip) >> bitOf(before[d - 1 - from], low, count)) & 1;
}

// The joined flag of draw d >= 1 over every set.
inline std::uint64_t windowFlagOf(const double* before, int from, const ScoredSet* sets, int setCount,
                                  bool kill, int d) {
    const std::uint64_t flip = kill ? kKillFlip : 0;
    std::uint64_t flag = kill ? 1 : 0;
    for (int s = 0; s < setCount; ++s) {
        const std::uint64_t f =
            flagOf(before, from, sets[s].masks, sets[s].range.low, sets[s].range.count(), flip, d);
        flag = kill ? flag & f : flag | f;
    }
    return flag;
}

// The draws where a formula names no number are summed in sixteen lanes,
// the window's draw k in lane k mod 16 and each lane in draw order, and the
// lanes joined in pairs at the window's end: one order of additions, which
// every scoring path keeps, so that all give the same figures to the bit,
// while the vector paths add eight or four draws at a time and no addition
// waits for the one before it.
constexpr int kSumLanes = 16;

struct NoNumberLanes {
    alignas(64) double expected[kSumLanes] = {};
    alignas(64) double variance[kSumLanes] = {};

    NoNumberDraws total() const { return {joined(expected), joined(variance)}; }

private:
    // Neighbours in pairs, the pairs' sums in pairs, and so on.
    static double joined(const double* lane) {
        double m[kSumLanes / 2];
        for (int i = 0; i < kSumLanes / 2; ++i)
            m[i] = lane[2 * i] + lane[2 * i + 1];
        const double n[4] = {m[0] + m[1], m[2] + m[3], m[4] + m[5], m[6] + m[7]};
        return (n[0] + n[1]) + (n[2] + n[3]);
    }
};

// Adds to `lanes` the draws of `any`, a word of the window from a draw k0
// that 64 divides (bit b: its draw b), draw b taking out expected[at(b)] and
// variance[at(b)].
template <class At>
void addWordDraws(std::uint64_t any, const double* expected, const double* variance, At at,
                  NoNumberLanes& lanes) {
    for (; any != 0; any &= any - 1) {
        const int b = std::countr_zero(any);
        const std::size_t i = at(b);
        lanes.expected[b % kSumLanes] += expected[i];
        lanes.variance[b % kSumLanes] += variance[i];
    }
}

// One set's word, its draws' entries from expected[0] and variance[0] on:
// the form a vector path sums in its own way, in the same order.
void addOneSetWord(std::uint64_t any, const double* expected, const double* variance, NoNumberLanes& lanes) {
    addWordDraws(
        any, expected, variance, [](int b) { return std::size_t(b); }, lanes);
}

// The words of the draws where a formula names no number, one per set, of
// the window's draws being scored, and their sums; counted only where
// chance is asked for.
class NegativeWords {
public:
    NegativeWords(const DrawChances* chances, int setCount)
        : m_chances(setCount <= kMaxTestedSets ? chances : nullptr), m_setCount(setCount) {}

    bool counting() const { return m_chances != nullptr; }
    // Draw d >= 1, at bit `bit` of the word, one set at a time.
    void addDraw(const double* before, int from, const ScoredSet* sets, int d, int bit) {
        for (int s = 0; s < m_setCount; ++s)
            m_words[size_t(s)] |= std::uint64_t(bitOf(before[d - 1 - from], sets[s].range.low,
                                                      sets[s].range.count()) == kNoNumber)
                                  << bit;
    }
    // Set s's bits of the draws from bit `bit` on that name no number.
    void add(int s, unsigned negative, int bit) { m_words[size_t(s)] |= std::uint64_t(negative) << bit; }
    // The word of the window's draws from k0 on ends; a word of one set is
    // summed by `oneSet` (as addOneSetWord).
    template <class OneSet> void endWord(int k0, OneSet oneSet) {
        if (m_setCount == 1) {
            if (m_words[0] != 0)
                oneSet(m_words[0], m_chances->expected + k0, m_chances->variance + k0, m_lanes);
        } else {
            addSetsWord(k0);
        }
        m_words.fill(0);
    }
    // What the window's draws so far take out of the kind's sums.
    NoNumberDraws total() const { return m_lanes.total(); }
    // For the lanes that sum a whole word's draws in their registers.
    NoNumberLanes& lanes() { return m_lanes; }
    const DrawChances& chances() const { return *m_chances; }

private:
    // Draw b's entries lie in the row of its pattern of sets.
    void addSetsWord(int k0) {
        std::uint64_t any = 0;
        for (int s = 0; s < m_setCount; ++s)
            any |= m_words[size_t(s)];
        const std::size_t rows = std::size_t(m_chances->draws);
        const auto at = [&](int b) {
            std::size_t pattern = 0;
            for (int s = 0; s < m_setCount; ++s)
                pattern |= std::size_t(m_words[size_t(s)] >> b & 1) << s;
            return (pattern - 1) * rows + std::size_t(k0 + b);
        };
        addWordDraws(any, m_chances->expected, m_chances->variance, at, m_lanes);
    }

    const DrawChances* m_chances;
    int m_setCount;
    std::array<std::uint64_t, kMaxTestedSets> m_words{};
    NoNumberLanes m_lanes;
};

// Whether some value of the window's draws first..last could name no number
// of a set (namesEverySetFrom). anyBelow(values, n, bound): whether one of
// the n values is below bound.
template <class AnyBelow>
bool mayNameNoNumber(const double* before, int from, const ScoredSet* sets, int setCount, int first, int last,
                     AnyBelow anyBelow) {
    const int d = std::max(first, 1);
    if (d > last) return false;
    return anyBelow(before + (d - 1 - from), last - d + 1, namesEverySetFrom(sets, setCount));
}

bool anyBelow(const double* values, int n, double bound) {
    return std::any_of(values, values + n, [bound](double v) { return v < bound; });
}

// A step of a whole word of the window: the window's index of its first
// draw, and its place among the word's steps; none for the other steps.
struct WholeStep {
    int k = -1;
    int step = 0;
};

// scoreWindowOn one draw at a time.
WindowScore scoreWindow(const double* before, int from, const ScoredSet* sets, int setCount, bool kill,
                        bool weighted, std::uint64_t* bits, int first, int last, const DrawChances* chances) {
    if (chances && !mayNameNoNumber(before, from, sets, setCount, first, last, anyBelow)) chances = nullptr;
    qint64 weight = 0;
    FlagRunWalk runs;
    NegativeWords negative(chances, setCount);
    for (int lo = first, w = 0; lo <= last; lo += 64, ++w) {
        const int hi = std::min(lo + 63, last);
        std::uint64_t word = 0;
        for (int d = std::max(lo, 1); d <= hi; ++d) {
            const std::uint64_t flag = windowFlagOf(before, from, sets, setCount, kill, d);
            const qint64 i = d - first + 1;
            weight += drawWeight(i, weighted) & -qint64(flag);
            word |= flag << (d - lo);
            if (negative.counting()) negative.addDraw(before, from, sets, d, d - lo);
        }
        bits[w] = word;
        runs.add(word, hi - lo + 1);
        if (negative.counting()) negative.endWord(lo - first, addOneSetWord);
    }
    return {weight, runs.runs(), negative.counting() ? negative.total() : NoNumberDraws{}};
}

#if SCORING_HAVE_AVX2
// 1 / count rounded up: count * inverseOf(count) >= 1 exactly.
double inverseOf(int count) {
    const double inverse = 1.0 / count;
    return std::fma(inverse, double(count), -1.0) < 0 ? std::nextafter(inverse, 2.0) : inverse;
}

// The window's scoring, four draws at a time (AVX2 with FMA) and eight at a
// time (AVX-512), over one driver (drawScoringWindow.inc). The value is
// rounded and checked once for every set, each set's number found by an
// exact division (below); a negative remainder (no number of the range)
// becomes a shift beyond the mask's 64 bits, which reads as "not drawn".
// `Sets` is the set count when known, else 0.
//
// The remainder is taken in doubles, by a multiplication with 1 / count
// rounded up, which is exact: |r - low| < 2^32 and count <= 64, so a quotient
// that is not whole lies at least 1/64 from a whole number, far beyond the
// product's error, and a whole one cannot come out short, as the product is
// then at least the whole number in size.
constexpr int kLaneSets = 8;
constexpr double kLow32 = double(std::numeric_limits<qint32>::min());
constexpr double kHigh32 = double(std::numeric_limits<qint32>::max());

#pragma GCC push_options
#pragma GCC target("avx2,fma")
namespace window4 {

template <int Sets, bool Kill, bool Weighted> class WindowLanes {
public:
    static constexpr int kWidth = 4;
    static constexpr bool kKill = Kill;
    static constexpr bool kWeighted = Weighted;

    WindowLanes(const ScoredSet* sets, int setCount) : m_count(Sets > 0 ? Sets : setCount) {
        for (int s = 0; s < m_count; ++s) {
            const NumberRange& range = sets[s].range;
            m_sets[s] = {_mm256_set1_pd(range.low), _mm256_set1_pd(range.count()),
                         _mm256_set1_pd(inverseOf(range.count())), sets[s].masks};
        }
    }

    // The next step's weight numbers are number, number + 1, ...
    void startAt(qint64 number) {
        m_number = _mm256_add_epi64(_mm256_set1_epi64x(number), _mm256_set_epi64x(3, 2, 1, 0));
    }

    int setCount() const { return Sets > 0 ? Sets : m_count; }

    // The flags of draws d..d + 3 as bits 0..3 from before[0..3], the values
    // of the draws before them, and (when Counting) whether each names no
    // number of set s, at bit `at` of the word's in `negative`; their weights
    // are summed. The drawn bit of each set's number goes to the lane's sign,
    // where movemask and blendv read it.
    static constexpr bool kSumsWholeWords = false;

    template <bool Counting>
    unsigned flags(const double* before, int d, NegativeWords& negative, int at, WholeStep = {}) {
        const __m256d r =
            _mm256_round_pd(_mm256_loadu_pd(before), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        const __m256d inRange = _mm256_and_pd(_mm256_cmp_pd(r, _mm256_set1_pd(kLow32), _CMP_GE_OQ),
                                              _mm256_cmp_pd(r, _mm256_set1_pd(kHigh32), _CMP_LE_OQ));
        __m256i drawn = _mm256_setzero_si256();
        for (int s = 0; s < (Sets > 0 ? Sets : m_count); ++s) {
            const Set& set = m_sets[s];
            const __m256d shifted = _mm256_sub_pd(r, set.low);
            const __m256d quotient =
                _mm256_round_pd(_mm256_mul_pd(shifted, set.inverse), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
            const __m256d remainder = _mm256_fnmadd_pd(quotient, set.count, shifted);
            if constexpr (Counting)
                negative.add(s,
                             unsigned(_mm256_movemask_pd(_mm256_and_pd(
                                 _mm256_cmp_pd(remainder, _mm256_setzero_pd(), _CMP_LT_OQ), inRange))),
                             at);
            const __m256i toSign = _mm256_sub_epi64(_mm256_set1_epi64x(63),
                                                    _mm256_cvtepi32_epi64(_mm256_cvttpd_epi32(remainder)));
            drawn = _mm256_or_si256(
                drawn, _mm256_sllv_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(set.masks + d)),
                                         toSign));
        }
        // Keep: drawn in some set; kill: drawn in none; both need a prediction.
        const __m256d success = Kill ? _mm256_andnot_pd(_mm256_castsi256_pd(drawn), inRange)
                                     : _mm256_and_pd(_mm256_castsi256_pd(drawn), inRange);
        if constexpr (Weighted) {
            const __m256d weight = _mm256_castsi256_pd(_mm256_mul_epu32(m_number, m_number));
            m_weights = _mm256_add_epi64(
                m_weights, _mm256_castpd_si256(_mm256_blendv_pd(_mm256_setzero_pd(), weight, success)));
        }
        m_number = _mm256_add_epi64(m_number, _mm256_set1_epi64x(4));
        return unsigned(_mm256_movemask_pd(success));
    }

    qint64 weights() const {
        alignas(32) qint64 sums[4];
        _mm256_store_si256(reinterpret_cast<__m256i*>(sums), m_weights);
        return sums[0] + sums[1] + sums[2] + sums[3];
    }

private:
    struct Set {
        __m256d low, count, inverse;
        const std::uint64_t* masks;
    };
    int m_count;
    Set m_sets[Sets > 0 ? Sets : kLaneSets];
    __m256i m_number = _mm256_setzero_si256();
    __m256i m_weights = _mm256_setzero_si256();
};

// anyBelow four values at a time, sixteen between looks.
bool anyBelow(const double* values, int n, double bound) {
    const __m256d b = _mm256_set1_pd(bound);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m256d below = _mm256_cmp_pd(_mm256_loadu_pd(values + i), b, _CMP_LT_OQ);
        for (int j = 4; j < 16; j += 4)
            below = _mm256_or_pd(below, _mm256_cmp_pd(_mm256_loadu_pd(values + i + j), b, _CMP_LT_OQ));
        if (_mm256_movemask_pd(below) != 0) return true;
    }
    return std::any_of(values + i, values + n, [bound](double v) { return v < bound; });
}

// addOneSetWord four draws at a time: nibble i of the word (draws 4i ..
// 4i + 3) goes to lanes 4 (i mod 4) .. 4 (i mod 4) + 3.
void addOneSetWordAtOnce(std::uint64_t any, const double* expected, const double* variance,
                         NoNumberLanes& lanes) {
    const __m256i bits = _mm256_set_epi64x(8, 4, 2, 1);
    __m256d e[4], v[4];
    for (int a = 0; a < 4; ++a) {
        e[a] = _mm256_load_pd(lanes.expected + 4 * a);
        v[a] = _mm256_load_pd(lanes.variance + 4 * a);
    }
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) {
        const __m256i nibble = _mm256_set1_epi64x(std::int64_t(any >> (4 * i) & 15));
        const __m256i in = _mm256_cmpeq_epi64(_mm256_and_si256(nibble, bits), bits);
        e[i % 4] = _mm256_add_pd(e[i % 4], _mm256_maskload_pd(expected + 4 * i, in));
        v[i % 4] = _mm256_add_pd(v[i % 4], _mm256_maskload_pd(variance + 4 * i, in));
    }
    for (int a = 0; a < 4; ++a) {
        _mm256_store_pd(lanes.expected + 4 * a, e[a]);
        _mm256_store_pd(lanes.variance + 4 * a, v[a]);
    }
}

#include "evaluation/drawScoringWindow.inc"

} // namespace window4
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx512f,avx512dq,avx2,fma")
namespace window8 {

template <int Sets, bool Kill, bool Weighted> class WindowLanes {
public:
    static constexpr int kWidth = 8;
    static constexpr bool kKill = Kill;
    static constexpr bool kWeighted = Weighted;

    WindowLanes(const ScoredSet* sets, int setCount) : m_count(Sets > 0 ? Sets : setCount) {
        for (int s = 0; s < m_count; ++s) {
            const NumberRange& range = sets[s].range;
            m_sets[s] = {_mm512_set1_pd(range.low), _mm512_set1_pd(range.count()),
                         _mm512_set1_pd(inverseOf(range.count())), sets[s].masks};
        }
    }

    void startAt(qint64 number) {
        m_number = _mm512_add_epi64(_mm512_set1_epi64(number), _mm512_set_epi64(7, 6, 5, 4, 3, 2, 1, 0));
    }

    int setCount() const { return Sets > 0 ? Sets : m_count; }

    // With one set, the steps of whole words add the draws where the value
    // names no number to sums in registers (lanes k mod 16, in draw order),
    // taken from `negative` before the first such step and given back after
    // the last.
    static constexpr bool kSumsWholeWords = Sets == 1;
    void takeSums(NegativeWords& negative) {
        const NoNumberLanes& lanes = negative.lanes();
        for (int a = 0; a < 2; ++a) {
            m_noExpected[a] = _mm512_load_pd(lanes.expected + 8 * a);
            m_noVariance[a] = _mm512_load_pd(lanes.variance + 8 * a);
        }
    }
    void giveSums(NegativeWords& negative) {
        NoNumberLanes& lanes = negative.lanes();
        for (int a = 0; a < 2; ++a) {
            _mm512_store_pd(lanes.expected + 8 * a, m_noExpected[a]);
            _mm512_store_pd(lanes.variance + 8 * a, m_noVariance[a]);
        }
    }

    // As the four lanes' flags, with the flags in mask registers.
    template <bool Counting>
    unsigned flags(const double* before, int d, NegativeWords& negative, int at, WholeStep whole = {}) {
        const __m512d r =
            _mm512_roundscale_pd(_mm512_loadu_pd(before), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        const __mmask8 inRange = _mm512_cmp_pd_mask(r, _mm512_set1_pd(kLow32), _CMP_GE_OQ) &
                                 _mm512_cmp_pd_mask(r, _mm512_set1_pd(kHigh32), _CMP_LE_OQ);
        __mmask8 drawn = 0;
        for (int s = 0; s < (Sets > 0 ? Sets : m_count); ++s) {
            const Set& set = m_sets[s];
            const __m512d shifted = _mm512_sub_pd(r, set.low);
            const __m512d quotient = _mm512_roundscale_pd(_mm512_mul_pd(shifted, set.inverse),
                                                          _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
            const __m512d remainder = _mm512_fnmadd_pd(quotient, set.count, shifted);
            if constexpr (Counting) {
                const __mmask8 none =
                    _mm512_mask_cmp_pd_mask(inRange, remainder, _mm512_setzero_pd(), _CMP_LT_OQ);
                if (kSumsWholeWords && whole.k >= 0)
                    addNoNumber(none, negative.chances(), whole);
                else
                    negative.add(s, none, at);
            }
            const __m512i shifts = _mm512_cvttpd_epi64(remainder);
            drawn |= _mm512_test_epi64_mask(_mm512_srlv_epi64(_mm512_loadu_si512(set.masks + d), shifts),
                                            _mm512_set1_epi64(1));
        }
        const __mmask8 success = Kill ? __mmask8(~drawn & inRange) : __mmask8(drawn & inRange);
        if constexpr (Weighted)
            m_weights =
                _mm512_mask_add_epi64(m_weights, success, m_weights, _mm512_mul_epu32(m_number, m_number));
        m_number = _mm512_add_epi64(m_number, _mm512_set1_epi64(8));
        return success;
    }

    qint64 weights() const { return _mm512_reduce_add_epi64(m_weights); }

private:
    // The step's draws k .. k + 7 of the window, all within it, go to lanes
    // 8 (step mod 2) .. 8 (step mod 2) + 7 where they name no number.
    void addNoNumber(__mmask8 none, const DrawChances& chances, WholeStep whole) {
        const int a = whole.step % 2;
        m_noExpected[a] = _mm512_mask_add_pd(m_noExpected[a], none, m_noExpected[a],
                                             _mm512_loadu_pd(chances.expected + whole.k));
        m_noVariance[a] = _mm512_mask_add_pd(m_noVariance[a], none, m_noVariance[a],
                                             _mm512_loadu_pd(chances.variance + whole.k));
    }

    struct Set {
        __m512d low, count, inverse;
        const std::uint64_t* masks;
    };
    int m_count;
    Set m_sets[Sets > 0 ? Sets : kLaneSets];
    __m512i m_number = _mm512_setzero_si512();
    __m512i m_weights = _mm512_setzero_si512();
    __m512d m_noExpected[2], m_noVariance[2];
};

// anyBelow eight values at a time, thirty-two between looks.
bool anyBelow(const double* values, int n, double bound) {
    const __m512d b = _mm512_set1_pd(bound);
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        __mmask8 below = 0;
        for (int j = 0; j < 32; j += 8)
            below |= _mm512_cmp_pd_mask(_mm512_loadu_pd(values + i + j), b, _CMP_LT_OQ);
        if (below != 0) return true;
    }
    return std::any_of(values + i, values + n, [bound](double v) { return v < bound; });
}

// addOneSetWord eight draws at a time: byte i of the word (draws 8i ..
// 8i + 7) goes to lanes 8 (i mod 2) .. 8 (i mod 2) + 7. A masked-off lane
// adds 0, which leaves its sum as it is.
void addOneSetWordAtOnce(std::uint64_t any, const double* expected, const double* variance,
                         NoNumberLanes& lanes) {
    __m512d e[2] = {_mm512_load_pd(lanes.expected), _mm512_load_pd(lanes.expected + 8)};
    __m512d v[2] = {_mm512_load_pd(lanes.variance), _mm512_load_pd(lanes.variance + 8)};
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
        const __mmask8 in = __mmask8(any >> (8 * i));
        e[i % 2] = _mm512_add_pd(e[i % 2], _mm512_maskz_loadu_pd(in, expected + 8 * i));
        v[i % 2] = _mm512_add_pd(v[i % 2], _mm512_maskz_loadu_pd(in, variance + 8 * i));
    }
    for (int a = 0; a < 2; ++a) {
        _mm512_store_pd(lanes.expected + 8 * a, e[a]);
        _mm512_store_pd(lanes.variance + 8 * a, v[a]);
    }
}

#include "evaluation/drawScoringWindow.inc"

} // namespace window8
#pragma GCC pop_options
#endif

} // namespace

int predictionBit(double value, const NumberRange& range) {
    return bitOf(value, range.low, range.count());
}

double namesEverySetFrom(const ScoredSet* sets, int setCount) {
    double low = -std::numeric_limits<double>::infinity();
    for (int s = 0; s < setCount; ++s)
        low = std::max(low, double(sets[s].range.low));
    return low;
}

bool isAvailable(ScoringUnit unit) {
    switch (unit) {
    case ScoringUnit::None:
        return true;
#if SCORING_HAVE_AVX2
    case ScoringUnit::Avx2:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case ScoringUnit::Avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
#endif
    default:
        return false;
    }
}

ScoringUnit widestScoringUnit() {
    static const ScoringUnit unit = isAvailable(ScoringUnit::Avx512) ? ScoringUnit::Avx512
                                    : isAvailable(ScoringUnit::Avx2) ? ScoringUnit::Avx2
                                                                     : ScoringUnit::None;
    return unit;
}

WindowScore scoreWindowOn(ScoringUnit unit, const double* before, int from, const ScoredSet* sets,
                          int setCount, bool kill, bool weighted, std::uint64_t* bits, int first, int last,
                          const DrawChances* chances) {
#if SCORING_HAVE_AVX2
    if (setCount <= kLaneSets) {
        if (unit == ScoringUnit::Avx512)
            return window8::scoreWindow(before, from, sets, setCount, kill, weighted, bits, first, last,
                                        chances);
        if (unit == ScoringUnit::Avx2)
            return window4::scoreWindow(before, from, sets, setCount, kill, weighted, bits, first, last,
                                        chances);
    }
#else
    (void)unit;
#endif
    return scoreWindow(before, from, sets, setCount, kill, weighted, bits, first, last, chances);
}
