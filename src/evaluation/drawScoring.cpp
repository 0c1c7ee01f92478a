#include "evaluation/drawScoring.h"

#include <QtGlobal>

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
    for (int d = first; d <= last; ++d) {
        const char flag = char(((masks[d] ^ flip) >> bitOf(before[d - 1 - from], low, count)) & 1);
        success[d] = joined(join, success[d], flag);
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

// scoreDraws four draws at a time. The remainder is taken in doubles, which
// is exact: |r - low| < 2^32, so (r - low) / count cannot round across a
// whole number.
__attribute__((target("avx2"))) void scoreDrawsAvx2(const double* before, int from, const std::uint64_t* masks,
                                                    const NumberRange& range, std::uint64_t flip, ScoreJoin join,
                                                    char* success, int first, int last) {
    const __m256d lo = _mm256_set1_pd(double(std::numeric_limits<qint32>::min()));
    const __m256d hi = _mm256_set1_pd(double(std::numeric_limits<qint32>::max()));
    const __m256d low = _mm256_set1_pd(range.low);
    const __m256d count = _mm256_set1_pd(range.count());
    const __m256d zero = _mm256_setzero_pd();
    const __m256d noNumber = _mm256_set1_pd(kNoNumber);
    const __m256d noPrediction = _mm256_set1_pd(kNoPrediction);
    const __m256i flips = _mm256_set1_epi64x(std::int64_t(flip));
    int d = first;
    for (; d + 3 <= last; d += 4) {
        const __m256d r = _mm256_round_pd(_mm256_loadu_pd(before + (d - 1 - from)),
                                          _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        const __m256d inRange = _mm256_and_pd(_mm256_cmp_pd(r, lo, _CMP_GE_OQ), _mm256_cmp_pd(r, hi, _CMP_LE_OQ));
        const __m256d shifted = _mm256_sub_pd(r, low);
        const __m256d quotient =
            _mm256_round_pd(_mm256_div_pd(shifted, count), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __m256d remainder = _mm256_sub_pd(shifted, _mm256_mul_pd(quotient, count));
        __m256d bit = _mm256_blendv_pd(remainder, noNumber, _mm256_cmp_pd(remainder, zero, _CMP_LT_OQ));
        bit = _mm256_blendv_pd(noPrediction, bit, inRange);
        const __m256i drawn = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(masks + d));
        const __m256i shifts = _mm256_cvtepi32_epi64(_mm256_cvttpd_epi32(bit));
        // The flag to the sign bit of its lane, where movemask finds it.
        const __m256i flags = _mm256_slli_epi64(_mm256_srlv_epi64(_mm256_xor_si256(drawn, flips), shifts), 63);
        const std::uint32_t bytes = kLaneBytes[unsigned(_mm256_movemask_pd(_mm256_castsi256_pd(flags)))];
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
