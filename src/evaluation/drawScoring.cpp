#include "evaluation/drawScoring.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__x86_64__) && defined(__GNUC__)
#define SCORING_HAVE_AVX2 1
#include <immintrin.h>
#else
#define SCORING_HAVE_AVX2 0
#endif

namespace {

// rint rounds half to even in the default rounding mode, like nearbyint, but
// inline: nearbyint saves and restores the floating-point state on every call.
double roundHalfEven(double value) { return std::rint(value); }

int bitOf(double value, int low, int count) {
    const double r = roundHalfEven(value);
    // NaN fails both comparisons.
    const bool inRange =
        r >= double(std::numeric_limits<qint32>::min()) && r <= double(std::numeric_limits<qint32>::max());
    // ((r - low) Mod count) + low lies in the range exactly when the
    // remainder, which keeps the dividend's sign, is not negative.
    const int remainder = int((qint64(inRange ? r : 0.0) - low) % count);
    const int bit = remainder < 0 ? kNoNumber : remainder;
    return inRange ? bit : kNoPrediction;
}

// The flag of draw d alone.
inline std::uint64_t flagOf(const double* before, int from, const std::uint64_t* masks, int low, int count,
                            std::uint64_t flip, int d) {
    return ((masks[d] ^ flip) >> bitOf(before[d - 1 - from], low, count)) & 1;
}

inline char joined(ScoreJoin join, char old, char flag) {
    switch (join) {
    case ScoreJoin::Any:
        return char(old | flag);
    case ScoreJoin::All:
        return char(old & flag);
    default:
        return flag;
    }
}

// The success flag of draws first..last: bit predictionBit(value of the draw
// before) of the draw's mask, flipped for kill formulas. `before[k]` is the
// value on draw `from` + k.
void scoreDraws(const double* before, int from, const std::uint64_t* masks, const NumberRange& range,
                std::uint64_t flip, ScoreJoin join, char* success, int first, int last) {
    const int low = range.low;
    const int count = range.count();
    for (int d = first; d <= last; ++d)
        success[d] = joined(join, success[d], char(flagOf(before, from, masks, low, count, flip, d)));
}

inline std::uint64_t joined(ScoreJoin join, std::uint64_t old, std::uint64_t word) {
    return join == ScoreJoin::Any ? old | word : join == ScoreJoin::All ? old & word : word;
}

// scoreDraws into bits, 64 draws a word. Draw 0 has no draw before it: a miss.
void scoreBits(const double* before, int from, const std::uint64_t* masks, const NumberRange& range,
               std::uint64_t flip, ScoreJoin join, std::uint64_t* bits, int first, int last) {
    const int low = range.low;
    const int count = range.count();
    for (int lo = first, w = 0; lo <= last; lo += 64, ++w) {
        const int hi = std::min(lo + 63, last);
        std::uint64_t word = 0;
        for (int d = std::max(lo, 1); d <= hi; ++d)
            word |= flagOf(before, from, masks, low, count, flip, d) << (d - lo);
        bits[w] = joined(join, bits[w], word);
    }
}

#if SCORING_HAVE_AVX2
// Four flags (bit k: lane k) as four chars.
constexpr std::array<std::uint32_t, 16> makeLaneBytes() {
    std::array<std::uint32_t, 16> t{};
    for (unsigned m = 0; m < 16; ++m)
        for (unsigned k = 0; k < 4; ++k)
            if (m >> k & 1)
                t[m] |= 1u << (8 * k);
    return t;
}
constexpr std::array<std::uint32_t, 16> kLaneBytes = makeLaneBytes();

// 1 / count rounded up: count * inverseOf(count) >= 1 exactly.
double inverseOf(int count) {
    const double inverse = 1.0 / count;
    return std::fma(inverse, double(count), -1.0) < 0 ? std::nextafter(inverse, 2.0) : inverse;
}

// The flags of four draws at a time. The remainder is taken in doubles, by a
// multiplication with 1 / count rounded up, which is exact: |r - low| < 2^32
// and count <= 64, so a quotient that is not whole lies at least 1/64 from a
// whole number, far beyond the product's error, and a whole one cannot come
// out short, as the product is then at least the whole number in size.
struct Lanes4 {
    __m256d lo, hi, low, count, inverse, zero, noNumber, noPrediction;
    __m256i flips;

    __attribute__((target("avx2"))) Lanes4(const NumberRange& range, std::uint64_t flip)
        : lo(_mm256_set1_pd(double(std::numeric_limits<qint32>::min()))),
          hi(_mm256_set1_pd(double(std::numeric_limits<qint32>::max()))), low(_mm256_set1_pd(range.low)),
          count(_mm256_set1_pd(range.count())), inverse(_mm256_set1_pd(inverseOf(range.count()))),
          zero(_mm256_setzero_pd()),
          noNumber(_mm256_set1_pd(kNoNumber)), noPrediction(_mm256_set1_pd(kNoPrediction)),
          flips(_mm256_set1_epi64x(std::int64_t(flip))) {}

    // Bit k: the flag of draw d + k, from the values before[0..3] of the draws before.
    __attribute__((target("avx2"))) unsigned flags(const double* before, const std::uint64_t* masks) const {
        const __m256d r = _mm256_round_pd(_mm256_loadu_pd(before), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        const __m256d inRange = _mm256_and_pd(_mm256_cmp_pd(r, lo, _CMP_GE_OQ), _mm256_cmp_pd(r, hi, _CMP_LE_OQ));
        const __m256d shifted = _mm256_sub_pd(r, low);
        const __m256d quotient =
            _mm256_round_pd(_mm256_mul_pd(shifted, inverse), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __m256d remainder = _mm256_sub_pd(shifted, _mm256_mul_pd(quotient, count));
        __m256d bit = _mm256_blendv_pd(remainder, noNumber, _mm256_cmp_pd(remainder, zero, _CMP_LT_OQ));
        bit = _mm256_blendv_pd(noPrediction, bit, inRange);
        const __m256i drawn = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(masks));
        const __m256i shifts = _mm256_cvtepi32_epi64(_mm256_cvttpd_epi32(bit));
        // The flag to the sign bit of its lane, where movemask finds it.
        const __m256i flagBits =
            _mm256_slli_epi64(_mm256_srlv_epi64(_mm256_xor_si256(drawn, flips), shifts), 63);
        return unsigned(_mm256_movemask_pd(_mm256_castsi256_pd(flagBits)));
    }
};

// scoreDraws four draws at a time.
__attribute__((target("avx2"))) void scoreDrawsAvx2(const double* before, int from, const std::uint64_t* masks,
                                                    const NumberRange& range, std::uint64_t flip, ScoreJoin join,
                                                    char* success, int first, int last) {
    const Lanes4 lanes(range, flip);
    int d = first;
    for (; d + 3 <= last; d += 4) {
        const std::uint32_t bytes = kLaneBytes[lanes.flags(before + (d - 1 - from), masks + d)];
        std::uint32_t out = bytes;
        if (join != ScoreJoin::Assign) {
            std::uint32_t old;
            std::memcpy(&old, success + d, 4);
            out = join == ScoreJoin::Any ? (old | bytes) : (old & bytes);
        }
        std::memcpy(success + d, &out, 4);
    }
    scoreDraws(before, from, masks, range, flip, join, success, d, last);
}

__attribute__((target("avx2"))) void scoreBitsAvx2(const double* before, int from, const std::uint64_t* masks,
                                                   const NumberRange& range, std::uint64_t flip, ScoreJoin join,
                                                   std::uint64_t* bits, int first, int last) {
    const Lanes4 lanes(range, flip);
    const int low = range.low;
    const int count = range.count();
    for (int lo = first, w = 0; lo <= last; lo += 64, ++w) {
        const int hi = std::min(lo + 63, last);
        std::uint64_t word = 0;
        int d = std::max(lo, 1);
        for (; d + 3 <= hi; d += 4)
            word |= std::uint64_t(lanes.flags(before + (d - 1 - from), masks + d)) << (d - lo);
        for (; d <= hi; ++d)
            word |= flagOf(before, from, masks, low, count, flip, d) << (d - lo);
        bits[w] = joined(join, bits[w], word);
    }
}
#endif

} // namespace

int predictionBit(double value, const NumberRange& range) {
    return bitOf(value, range.low, range.count());
}

void scoreDrawsOn(VectorUnit unit, const double* before, int from, const std::uint64_t* masks,
                  const NumberRange& range, std::uint64_t flip, ScoreJoin join, char* success, int first,
                  int last) {
#if SCORING_HAVE_AVX2
    if (unit == VectorUnit::Avx2) {
        scoreDrawsAvx2(before, from, masks, range, flip, join, success, first, last);
        return;
    }
#else
    (void)unit;
#endif
    scoreDraws(before, from, masks, range, flip, join, success, first, last);
}

void scoreDrawBitsOn(VectorUnit unit, const double* before, int from, const std::uint64_t* masks,
                     const NumberRange& range, std::uint64_t flip, ScoreJoin join, std::uint64_t* bits, int first,
                     int last) {
#if SCORING_HAVE_AVX2
    if (unit == VectorUnit::Avx2) {
        scoreBitsAvx2(before, from, masks, range, flip, join, bits, first, last);
        return;
    }
#endif
    scoreBits(before, from, masks, range, flip, join, bits, first, last);
}
