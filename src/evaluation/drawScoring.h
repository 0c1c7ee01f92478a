// The success flag of each draw from the prediction of the draw before it:
// the mapped number as a bit number into the draw's drawn-number mask. One
// draw at a time, or four at a time where the processor has AVX2; both give
// the same flags, which the tests hold them to.
#pragma once

#include "model/gameProfile.h"
#include "evaluation/vectorUnit.h"

#include <cstdint>

// Bit numbers of a prediction that names no number of the range (a negative
// remainder: it equals no drawn number) and of no prediction at all.
inline constexpr int kNoNumber = 62;
inline constexpr int kNoPrediction = 63;
static_assert(kNoNumber >= kMaxNumbers, "a number of a range would read as no number");
// Flips a mask into the kill rule's: a hit on every number not drawn and on a
// number outside the range, never without a prediction.
inline constexpr std::uint64_t kKillFlip = ~(std::uint64_t(1) << kNoPrediction);

// How the flags of a further tested set join those already written: a keep
// formula hits when any set hits, a kill formula succeeds only when it
// succeeds against every set.
enum class ScoreJoin { Assign, Any, All };

// The bit a value predicts in `range`: n - low for a number n of the range,
// kNoNumber outside it, kNoPrediction for an empty value or one beyond 32 bits.
int predictionBit(double value, const NumberRange& range);

// Flags of draws first..last (first >= 1): bit predictionBit(value of the
// draw before) of masks[d] ^ flip, joined into success[d]. `before[k]` is the
// value on draw `from` + k. `unit` must be available; Sse2 scores as None.
void scoreDrawsOn(VectorUnit unit, const double* before, int from, const std::uint64_t* masks,
                  const NumberRange& range, std::uint64_t flip, ScoreJoin join, char* success, int first,
                  int last);
// The same flags as bits: bit k of bits[k / 64] is the flag of draw first + k
// (first >= 0; draw 0 has no draw before it and misses). A join reads the
// words it writes; bits past `last` in the last word come out clear.
void scoreDrawBitsOn(VectorUnit unit, const double* before, int from, const std::uint64_t* masks,
                     const NumberRange& range, std::uint64_t flip, ScoreJoin join, std::uint64_t* bits, int first,
                     int last);
