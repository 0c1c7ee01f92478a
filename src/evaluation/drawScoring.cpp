#include "evaluation/drawScoring.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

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
    const ValueLanding landing = landingOf(value, low, count);
    const int bit = landing.remainder < 0 ? kNoNumber : landing.remainder;
    return landing.valid ? bit : kNoPrediction;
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

// The words of the draws where a formula names no number, one per set, of
// the window's draws being scored; counted only where chance is asked for.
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
    // The word ends: its draws, from the window's draw k0 on, go to `none`.
    void endWord(int k0, NoNumberDraws& none) {
        addNoNumberDraws(none, m_words.data(), m_setCount, k0, *m_chances);
        m_words.fill(0);
    }

private:
    const DrawChances* m_chances;
    int m_setCount;
    std::array<std::uint64_t, kMaxTestedSets> m_words{};
};

// scoreWindowOn one draw at a time.
WindowScore scoreWindow(const double* before, int from, const ScoredSet* sets, int setCount, bool kill,
                        bool weighted, std::uint64_t* bits, int first, int last, const DrawChances* chances) {
    qint64 weight = 0;
    FlagRunWalk runs;
    NoNumberDraws none;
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
        if (negative.counting()) negative.endWord(lo - first, none);
    }
    return {weight, runs.runs(), none};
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
    // of the draws before them, and in negative[s] (when Counting) whether
    // each names no number of set s; their weights are summed. The drawn bit of each set's
    // number goes to the lane's sign, where movemask and blendv read it.
    template <bool Counting> unsigned flags(const double* before, int d, unsigned* negative) {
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
                negative[s] = unsigned(_mm256_movemask_pd(
                    _mm256_and_pd(_mm256_cmp_pd(remainder, _mm256_setzero_pd(), _CMP_LT_OQ), inRange)));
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

    // As the four lanes' flags, with the flags in mask registers.
    template <bool Counting> unsigned flags(const double* before, int d, unsigned* negative) {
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
            if constexpr (Counting)
                negative[s] = _mm512_mask_cmp_pd_mask(inRange, remainder, _mm512_setzero_pd(), _CMP_LT_OQ);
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
    struct Set {
        __m512d low, count, inverse;
        const std::uint64_t* masks;
    };
    int m_count;
    Set m_sets[Sets > 0 ? Sets : kLaneSets];
    __m512i m_number = _mm512_setzero_si512();
    __m512i m_weights = _mm512_setzero_si512();
};

#include "evaluation/drawScoringWindow.inc"

} // namespace window8
#pragma GCC pop_options
#endif

} // namespace

int predictionBit(double value, const NumberRange& range) {
    return bitOf(value, range.low, range.count());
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
