// The two scoring paths, one draw at a time and four at a time, give the same
// flags for digits and for ranges that need every bit of a 64-bit mask, in
// both modes and for every way a further set joins, and both map a value as
// mapValue does.
#include "evaluation/drawScoring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <vector>

namespace {

TEST(DrawScoring, PredictionBits) {
    const NumberRange digits{0, 9};
    const NumberRange balls{1, 35};
    const struct {
        NumberRange range;
        double value;
        int bit;
    } cases[] = {
        {digits, 27, 7},          {digits, -13, kNoNumber}, {digits, 12.5, 2},
        {balls, 36, 0},           {balls, 35, 34},          {balls, 0, kNoNumber},
        {balls, -34, 0},          {balls, 2.5, 1},          {balls, std::nan(""), kNoPrediction},
        {balls, 4e9, kNoPrediction},
    };
    for (const auto& c : cases)
        EXPECT_EQ(predictionBit(c.value, c.range), c.bit) << c.range.high << " " << c.value;
}

TEST(DrawScoring, ScalarAndVectorPathsAgree) {
    if (!isAvailable(VectorUnit::Avx2)) GTEST_SKIP() << "no AVX2 on this processor";
    std::mt19937 rng(11);
    const int draws = 203; // not a multiple of four: the vector path ends one by one
    for (const NumberRange range : {NumberRange{0, 9}, NumberRange{1, 12}, NumberRange{1, 35}, NumberRange{1, 62}}) {
        std::uniform_int_distribution<int> number(range.low, range.high);
        std::uniform_real_distribution<double> value(-3.0 * range.high, 3.0 * range.high);
        std::vector<double> before(static_cast<size_t>(draws));
        std::vector<std::uint64_t> masks(static_cast<size_t>(draws));
        for (int d = 0; d < draws; ++d) {
            // Halves, empties, values beyond 32 bits and large whole multiples of
            // the range's size, either sign, among ordinary ones.
            const int pick = d % 17;
            const double multiple = double(range.count()) * d * 100003 + range.low;
            before[size_t(d)] = pick == 0   ? std::nan("")
                                : pick == 1 ? 5e9
                                : pick == 2 ? 2.5
                                : pick == 3 ? multiple
                                : pick == 4 ? -multiple
                                            : value(rng);
            for (int k = 0; k < 5; ++k)
                masks[size_t(d)] |= std::uint64_t(1) << (number(rng) - range.low);
        }
        for (const std::uint64_t flip : {std::uint64_t(0), kKillFlip}) {
            for (const ScoreJoin join : {ScoreJoin::Assign, ScoreJoin::Any, ScoreJoin::All}) {
                SCOPED_TRACE(std::to_string(range.high) + (flip ? " kill " : " keep ") + std::to_string(int(join)));
                std::vector<char> scalar(static_cast<size_t>(draws)), vector(static_cast<size_t>(draws));
                for (int d = 0; d < draws; ++d)
                    scalar[size_t(d)] = vector[size_t(d)] = char(d % 3 == 0);
                scoreDrawsOn(VectorUnit::None, before.data(), 0, masks.data(), range, flip, join, scalar.data(), 1,
                             draws - 1);
                scoreDrawsOn(VectorUnit::Avx2, before.data(), 0, masks.data(), range, flip, join, vector.data(), 1,
                             draws - 1);
                EXPECT_EQ(scalar, vector);
                // As bits, from draw 0 (always a miss) or from a draw within a word.
                for (const int first : {0, 5}) {
                    const size_t words = size_t(draws - 1 - first) / 64 + 1;
                    std::vector<std::uint64_t> scalarBits(words), vectorBits(words);
                    for (size_t w = 0; w < words; ++w)
                        scalarBits[w] = vectorBits[w] = 0x5555555555555555ULL * (w % 2);
                    std::vector<char> start(static_cast<size_t>(draws));
                    for (int d = 0; d < draws; ++d)
                        start[size_t(d)] = char(d >= first && (vectorBits[size_t(d - first) / 64] >> ((d - first) % 64) & 1));
                    std::vector<char> want = start;
                    scoreDrawsOn(VectorUnit::None, before.data(), 0, masks.data(), range, flip, join, want.data(),
                                 std::max(first, 1), draws - 1);
                    if (first == 0) want[0] = join == ScoreJoin::Any ? start[0] : 0;
                    scoreDrawBitsOn(VectorUnit::None, before.data(), 0, masks.data(), range, flip, join,
                                    scalarBits.data(), first, draws - 1);
                    scoreDrawBitsOn(VectorUnit::Avx2, before.data(), 0, masks.data(), range, flip, join,
                                    vectorBits.data(), first, draws - 1);
                    EXPECT_EQ(scalarBits, vectorBits);
                    for (int d = first; d < draws; ++d)
                        ASSERT_EQ(char(vectorBits[size_t(d - first) / 64] >> ((d - first) % 64) & 1), want[size_t(d)])
                            << "draw " << d << " from " << first;
                }
            }
        }
    }
}

// The mapping's three forms agree over values at its edges: mapValue, the
// bit one draw at a time, and the bit four draws at a time on every vector
// unit this processor has. The bit is n - low for a number n of the range,
// kNoNumber for a result outside it, kNoPrediction where mapValue has none.
TEST(DrawScoring, EveryPathMapsAsMapValue) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> values = {
        0,    9,     10,    27,    35,    36,    62,    63,   71,  -1,           -10,           -13,
        -34,  0.5,   1.5,   2.5,   -0.5,  -1.5,  -2.5,  12.5, 35.5, std::nan(""), inf,           -inf,
        2147483647.0,  2147483647.4,  2147483647.5,  2147483648.0,  4e9,  1e300,
        -2147483648.0, -2147483648.5, -2147483649.0, -4e9, -1e300};
    for (const NumberRange range : {kDigits, NumberRange{1, 15}, NumberRange{1, 35}, NumberRange{1, 62}}) {
        SCOPED_TRACE(range.high);
        auto expected = [&](double v) {
            const std::optional<int> n = mapValue(range, v);
            return !n ? kNoPrediction : range.contains(*n) ? *n - range.low : kNoNumber;
        };
        for (const double v : values)
            EXPECT_EQ(predictionBit(v, range), expected(v)) << v;
        // Draw d scores the value before it: a mask holding just the expected
        // bit must hit, one holding every other bit must miss.
        const int draws = int(values.size()) + 1;
        std::vector<std::uint64_t> only(size_t(draws), 0), others(size_t(draws), 0);
        for (int d = 1; d < draws; ++d) {
            only[size_t(d)] = std::uint64_t(1) << expected(values[size_t(d - 1)]);
            others[size_t(d)] = ~only[size_t(d)];
        }
        for (const VectorUnit unit : {VectorUnit::None, VectorUnit::Sse2, VectorUnit::Avx2}) {
            if (!isAvailable(unit)) continue;
            SCOPED_TRACE(int(unit));
            std::vector<char> hit(size_t(draws), 0), miss(size_t(draws), 1);
            scoreDrawsOn(unit, values.data(), 0, only.data(), range, 0, ScoreJoin::Assign, hit.data(), 1, draws - 1);
            scoreDrawsOn(unit, values.data(), 0, others.data(), range, 0, ScoreJoin::Assign, miss.data(), 1,
                         draws - 1);
            for (int d = 1; d < draws; ++d) {
                EXPECT_EQ(hit[size_t(d)], 1) << values[size_t(d - 1)];
                EXPECT_EQ(miss[size_t(d)], 0) << values[size_t(d - 1)];
            }
        }
    }
}

} // namespace
