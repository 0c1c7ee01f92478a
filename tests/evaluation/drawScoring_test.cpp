// The two scoring paths, one draw at a time and four at a time, give the same
// flags for digits and for ranges that need every bit of a 64-bit mask, in
// both modes and for every way a further set joins, and both map a value as
// mapValue does; the window's scoring joins its sets and sums their weights
// as those flags say, and its runs are those of a walk flag by flag.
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

// Values with halves, empties, values beyond 32 bits and large whole
// multiples of the range's size, either sign, among ordinary ones, and masks
// of five random numbers of the range.
struct ScoringInput {
    std::vector<double> before;
    std::vector<std::uint64_t> masks;
};

ScoringInput scoringInput(const NumberRange& range, int draws, std::mt19937& rng) {
    std::uniform_int_distribution<int> number(range.low, range.high);
    std::uniform_real_distribution<double> value(-3.0 * range.high, 3.0 * range.high);
    ScoringInput in{std::vector<double>(size_t(draws)), std::vector<std::uint64_t>(size_t(draws))};
    for (int d = 0; d < draws; ++d) {
        const int pick = d % 17;
        const double multiple = double(range.count()) * d * 100003 + range.low;
        in.before[size_t(d)] = pick == 0   ? std::nan("")
                               : pick == 1 ? 5e9
                               : pick == 2 ? 2.5
                               : pick == 3 ? multiple
                               : pick == 4 ? -multiple
                                           : value(rng);
        for (int k = 0; k < 5; ++k)
            in.masks[size_t(d)] |= std::uint64_t(1) << (number(rng) - range.low);
    }
    return in;
}

TEST(DrawScoring, ScalarAndVectorPathsAgree) {
    if (!isAvailable(VectorUnit::Avx2)) GTEST_SKIP() << "no AVX2 on this processor";
    std::mt19937 rng(11);
    const int draws = 203; // not a multiple of four: the vector path ends one by one
    for (const NumberRange range : {NumberRange{0, 9}, NumberRange{1, 12}, NumberRange{1, 35}, NumberRange{1, 62}}) {
        const ScoringInput in = scoringInput(range, draws, rng);
        for (const std::uint64_t flip : {std::uint64_t(0), kKillFlip}) {
            for (const ScoreJoin join : {ScoreJoin::Assign, ScoreJoin::Any, ScoreJoin::All}) {
                SCOPED_TRACE(std::to_string(range.high) + (flip ? " kill " : " keep ") + std::to_string(int(join)));
                std::vector<char> scalar(static_cast<size_t>(draws)), vector(static_cast<size_t>(draws));
                for (int d = 0; d < draws; ++d)
                    scalar[size_t(d)] = vector[size_t(d)] = char(d % 3 == 0);
                scoreDrawsOn(VectorUnit::None, in.before.data(), 0, in.masks.data(), range, flip, join,
                             scalar.data(), 1, draws - 1);
                scoreDrawsOn(VectorUnit::Avx2, in.before.data(), 0, in.masks.data(), range, flip, join,
                             vector.data(), 1, draws - 1);
                EXPECT_EQ(scalar, vector);
            }
        }
    }
}

// The window's scoring joins its sets as the flags one set at a time are
// joined, on every path, from draw 0 (always a miss) or from a draw within
// a word, sums the successes' weights and gives the runs of its flags; a
// zone's two sets each map the value into their own range.
TEST(DrawScoring, WindowJoinsItsSetsAndSumsTheWeights) {
    std::mt19937 rng(12);
    const int draws = 203;
    const std::vector<std::vector<NumberRange>> kinds = {
        {NumberRange{0, 9}}, {NumberRange{1, 62}}, {NumberRange{1, 35}, NumberRange{1, 12}},
        {NumberRange{1, 15}, NumberRange{1, 15}, NumberRange{0, 9}}};
    for (const std::vector<NumberRange>& ranges : kinds) {
        std::vector<ScoringInput> inputs;
        std::vector<ScoredSet> sets;
        for (const NumberRange& range : ranges)
            inputs.push_back(scoringInput(range, draws, rng));
        for (size_t s = 0; s < ranges.size(); ++s)
            sets.push_back({inputs[s].masks.data(), ranges[s]});
        const std::vector<double>& before = inputs.front().before;
        for (const bool kill : {false, true}) {
            // The flags one set at a time, joined by the mode's rule.
            std::vector<char> want(size_t(draws), 0);
            for (size_t s = 0; s < sets.size(); ++s)
                scoreDrawsOn(VectorUnit::None, before.data(), 0, sets[s].masks, ranges[s], kill ? kKillFlip : 0,
                             s == 0 ? ScoreJoin::Assign : kill ? ScoreJoin::All : ScoreJoin::Any, want.data(), 1,
                             draws - 1);
            for (const ScoringUnit unit : {ScoringUnit::None, ScoringUnit::Avx2, ScoringUnit::Avx512}) {
                if (!isAvailable(unit)) continue;
                for (const int first : {0, 5, 130}) {
                    for (const bool weighted : {false, true}) {
                        SCOPED_TRACE(std::to_string(ranges.size()) + " sets" + (kill ? " kill" : " keep") +
                                     " unit " + std::to_string(int(unit)) + " from " + std::to_string(first) +
                                     (weighted ? " weighted" : ""));
                        std::vector<std::uint64_t> bits(size_t(draws - 1 - first) / 64 + 1, ~std::uint64_t(0));
                        const WindowScore score = scoreWindowOn(unit, before.data(), 0, sets.data(),
                                                                int(sets.size()), kill, weighted, bits.data(), first,
                                                                draws - 1);
                        qint64 wantWeight = 0;
                        for (int d = first; d < draws; ++d) {
                            const int k = d - first;
                            const char flag = d == 0 ? 0 : want[size_t(d)];
                            ASSERT_EQ(char(bits[size_t(k) / 64] >> (k % 64) & 1), flag) << "draw " << d;
                            if (flag) wantWeight += weighted ? qint64(k + 1) * (k + 1) : 1;
                        }
                        EXPECT_EQ(bits.back() >> ((draws - 1 - first) % 64) >> 1, 0u) << "bits past the last draw";
                        EXPECT_EQ(score.weight, wantWeight);
                        EXPECT_EQ(score.runs, runsOfFlags(bits.data(), draws - first));
                    }
                }
            }
        }
    }
}

// The runs read a word at a time equal those of a walk flag by flag, for
// runs within a word, across words, of whole words and at either end.
TEST(DrawScoring, RunsOfFlags) {
    std::mt19937 rng(13);
    std::vector<std::vector<char>> cases = {{}, {1}, {0}, std::vector<char>(64, 1), std::vector<char>(200, 0),
                                            std::vector<char>(129, 1)};
    for (const int size : {63, 64, 65, 200, 1000}) {
        for (const int percent : {3, 50, 97}) {
            std::bernoulli_distribution hit(percent / 100.0);
            std::vector<char> flags(static_cast<size_t>(size));
            for (char& f : flags)
                f = char(hit(rng));
            cases.push_back(flags);
        }
        // A long run of each kind across a word's end, the rest alternating.
        std::vector<char> flags(static_cast<size_t>(size));
        for (int k = 0; k < size; ++k)
            flags[size_t(k)] = char(k >= 50 && k < 150 ? 1 : k >= 150 && k < 290 ? 0 : k % 2);
        cases.push_back(flags);
    }
    for (const std::vector<char>& flags : cases) {
        const int size = int(flags.size());
        std::vector<std::uint64_t> bits(size_t(size) / 64 + 1, 0);
        FlagRuns want;
        int hits = 0, misses = 0;
        for (int k = 0; k < size; ++k) {
            bits[size_t(k) / 64] |= std::uint64_t(flags[size_t(k)]) << (k % 64);
            hits = flags[size_t(k)] ? hits + 1 : 0;
            misses = flags[size_t(k)] ? 0 : misses + 1;
            want.maxHit = std::max(want.maxHit, hits);
            want.maxMiss = std::max(want.maxMiss, misses);
        }
        want.lastHit = hits;
        want.lastMiss = misses;
        // Bits past the end are not read.
        if (size % 64) bits.back() |= ~std::uint64_t(0) << (size % 64);
        EXPECT_EQ(runsOfFlags(bits.data(), size), want) << "size " << size;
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
