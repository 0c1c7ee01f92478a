// Every scoring path (one draw, four or eight at a time) maps a value as
// mapValue does, joins a window's tested sets as the mode's rule says, for
// digits and for ranges that need every bit of a 64-bit mask, sums the
// successes' weights and what chance holds where no number is named, and
// gives the runs of a walk flag by flag.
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
        {digits, 27, 7},
        {digits, -13, kNoNumber},
        {digits, 12.5, 2},
        {balls, 36, 0},
        {balls, 35, 34},
        {balls, 0, kNoNumber},
        {balls, -34, 0},
        {balls, 2.5, 1},
        {balls, std::nan(""), kNoPrediction},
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
                               : pick == 5 ? -5e9
                               : pick == 2 ? 2.5
                               : pick == 3 ? multiple
                               : pick == 4 ? -multiple
                                           : value(rng);
        for (int k = 0; k < 5; ++k)
            in.masks[size_t(d)] |= std::uint64_t(1) << (number(rng) - range.low);
    }
    return in;
}

// The runs of the flags bit k of bits[k / 64], k < size, a word at a time.
FlagRuns runsOfFlags(const std::uint64_t* bits, int size) {
    FlagRunWalk walk;
    for (int k = 0; k < size; k += 64)
        walk.add(bits[k / 64], std::min(64, size - k));
    return walk.runs();
}

std::vector<ScoringUnit> availableUnits() {
    std::vector<ScoringUnit> units;
    for (const ScoringUnit u : {ScoringUnit::None, ScoringUnit::Avx2, ScoringUnit::Avx512})
        if (isAvailable(u)) units.push_back(u);
    return units;
}

// A kind's tested sets over random draws, each set with its own masks; the
// values are those of the first.
struct ScoredKind {
    ScoredKind(const std::vector<NumberRange>& ranges, int draws, std::mt19937& rng) {
        for (const NumberRange& range : ranges)
            inputs.push_back(scoringInput(range, draws, rng));
        for (size_t s = 0; s < ranges.size(); ++s)
            sets.push_back({inputs[s].masks.data(), ranges[s]});
    }
    ScoredKind(const ScoredKind&) = delete;

    std::vector<ScoringInput> inputs;
    std::vector<ScoredSet> sets;
};

// The flag of draw d >= 1 worked out from the mapping alone: keep succeeds
// when some set drew the number its range maps the value to, kill when the
// value predicts and no set drew it.
char referenceFlag(const std::vector<ScoringInput>& inputs, const std::vector<NumberRange>& ranges, bool kill,
                   int d) {
    const double value = inputs.front().before[size_t(d - 1)];
    bool drawn = false;
    for (size_t s = 0; s < ranges.size(); ++s) {
        const int bit = predictionBit(value, ranges[s]);
        drawn = drawn || (bit < kNoNumber && (inputs[s].masks[size_t(d)] >> bit & 1));
    }
    return char(kill ? predictionBit(value, ranges.front()) != kNoPrediction && !drawn : drawn);
}

// What a window's chances hold at draw k of the pattern P of sets naming no
// number: numbers that tell the draw and the pattern apart, summed exactly.
double chanceAt(int pattern, int k) {
    return pattern * 1000.0 + k;
}
double varianceAt(int pattern, int k) {
    return k * 8.0 + pattern;
}

// The window's scoring joins its sets as the mode's rule says, on every path,
// from draw 0 (always a miss) or from a draw within a word with the values
// starting at the draw before it, sums the successes' weights and gives the
// runs of its flags; a zone's two sets each map the value into their own
// range. Given chances, it sums them over the draws whose value predicts
// but names no number in some set, by the pattern of those sets.
TEST(DrawScoring, WindowJoinsItsSetsAndSumsTheWeights) {
    std::mt19937 rng(12);
    const int draws = 203;
    const std::vector<std::vector<NumberRange>> kinds = {
        {NumberRange{0, 9}},
        {NumberRange{1, 12}},
        {NumberRange{1, 35}},
        {NumberRange{1, 62}},
        {NumberRange{1, 35}, NumberRange{1, 12}},
        {NumberRange{1, 15}, NumberRange{1, 15}, NumberRange{0, 9}}};
    for (const std::vector<NumberRange>& ranges : kinds) {
        const ScoredKind kind(ranges, draws, rng);
        const std::vector<ScoringInput>& inputs = kind.inputs;
        const std::vector<ScoredSet>& sets = kind.sets;
        const std::vector<double>& before = inputs.front().before;
        for (const bool kill : {false, true}) {
            std::vector<char> want(size_t(draws), 0);
            for (int d = 1; d < draws; ++d)
                want[size_t(d)] = referenceFlag(inputs, ranges, kill, d);
            for (const ScoringUnit unit : availableUnits()) {
                for (const int first : {0, 5, 130}) {
                    for (const bool weighted : {false, true}) {
                        SCOPED_TRACE(std::to_string(ranges.size()) + " sets" + (kill ? " kill" : " keep") +
                                     " unit " + std::to_string(int(unit)) + " from " + std::to_string(first) +
                                     (weighted ? " weighted" : ""));
                        std::vector<std::uint64_t> bits(size_t(draws - 1 - first) / 64 + 1,
                                                        ~std::uint64_t(0));
                        // The values start at the draw before the window, as
                        // verification hands them over.
                        const int from = std::max(first - 1, 0);
                        const int size = draws - first;
                        const int patterns = (1 << ranges.size()) - 1;
                        std::vector<double> expected, variance;
                        for (int pattern = 1; pattern <= patterns; ++pattern)
                            for (int k = 0; k < size; ++k) {
                                expected.push_back(chanceAt(pattern, k));
                                variance.push_back(varianceAt(pattern, k));
                            }
                        const DrawChances chances{size, expected.data(), variance.data()};
                        const WindowScore score =
                            scoreWindowOn(unit, before.data() + from, from, sets.data(), int(sets.size()),
                                          kill, weighted, bits.data(), first, draws - 1, &chances);
                        qint64 wantWeight = 0;
                        NoNumberDraws wantNone;
                        int noneDraws = 0;
                        for (int d = first; d < draws; ++d) {
                            const int k = d - first;
                            const char flag = d == 0 ? 0 : want[size_t(d)];
                            ASSERT_EQ(char(bits[size_t(k) / 64] >> (k % 64) & 1), flag) << "draw " << d;
                            if (flag) wantWeight += weighted ? qint64(k + 1) * (k + 1) : 1;
                            int pattern = 0;
                            for (size_t s = 0; d > 0 && s < ranges.size(); ++s)
                                pattern |= (predictionBit(before[size_t(d - 1)], ranges[s]) == kNoNumber)
                                           << s;
                            if (pattern == 0) continue;
                            ++noneDraws;
                            wantNone.expected += chanceAt(pattern, k);
                            wantNone.variance += varianceAt(pattern, k);
                        }
                        EXPECT_EQ(bits.back() >> ((draws - 1 - first) % 64) >> 1, 0u)
                            << "bits past the last draw";
                        EXPECT_EQ(score.weight, wantWeight);
                        EXPECT_EQ(score.runs, runsOfFlags(bits.data(), draws - first));
                        EXPECT_GT(noneDraws, 0);
                        EXPECT_EQ(score.none, wantNone);
                        const WindowScore without =
                            scoreWindowOn(unit, before.data() + from, from, sets.data(), int(sets.size()),
                                          kill, weighted, bits.data(), first, draws - 1);
                        EXPECT_EQ(without.none, NoNumberDraws{}) << "nothing counted without chances";
                    }
                }
            }
        }
    }
}

// What the draws where the value names no number take out is summed in an
// order of its own, the same on every path: with entries that do not add up
// exactly, every unit gives the plain path's figures to the bit, and those
// are the draw-by-draw sums but for rounding.
TEST(DrawScoring, NoNumberSumsAreTheSameOnEveryUnit) {
    std::mt19937 rng(31);
    const int draws = 700;
    for (const std::vector<NumberRange>& ranges :
         {std::vector<NumberRange>{NumberRange{0, 9}},
          std::vector<NumberRange>{NumberRange{1, 35}, NumberRange{1, 12}}}) {
        const ScoredKind kind(ranges, draws, rng);
        const std::vector<ScoringInput>& inputs = kind.inputs;
        const std::vector<ScoredSet>& sets = kind.sets;
        const std::vector<double>& before = inputs.front().before;
        for (const int first : {0, 5, 128}) {
            const int from = std::max(first - 1, 0);
            const int size = draws - first;
            const int patterns = (1 << ranges.size()) - 1;
            std::uniform_real_distribution<double> entry(-1000, 1000);
            std::vector<double> expected, variance;
            for (int i = 0; i < patterns * size; ++i) {
                expected.push_back(entry(rng) / 3);
                variance.push_back(entry(rng) / 7);
            }
            const DrawChances chances{size, expected.data(), variance.data()};
            long double wantExpected = 0, wantVariance = 0;
            int noneDraws = 0;
            for (int k = 0; k < size; ++k) {
                const int d = first + k;
                int pattern = 0;
                for (size_t s = 0; d > 0 && s < ranges.size(); ++s)
                    pattern |= (predictionBit(before[size_t(d - 1)], ranges[s]) == kNoNumber) << s;
                if (pattern == 0) continue;
                ++noneDraws;
                wantExpected += expected[size_t((pattern - 1) * size + k)];
                wantVariance += variance[size_t((pattern - 1) * size + k)];
            }
            for (const bool kill : {false, true}) {
                std::vector<std::uint64_t> bits(size_t(size) / 64 + 1);
                const auto scored = [&](ScoringUnit unit) {
                    return scoreWindowOn(unit, before.data() + from, from, sets.data(), int(sets.size()),
                                         kill, true, bits.data(), first, draws - 1, &chances)
                        .none;
                };
                const NoNumberDraws plain = scored(ScoringUnit::None);
                SCOPED_TRACE(std::to_string(ranges.size()) + " sets from " + std::to_string(first));
                ASSERT_GT(noneDraws, 64);
                EXPECT_NEAR(plain.expected, double(wantExpected),
                            1e-9 * std::abs(double(wantExpected)) + 1e-9);
                EXPECT_NEAR(plain.variance, double(wantVariance),
                            1e-9 * std::abs(double(wantVariance)) + 1e-9);
                for (const ScoringUnit unit : availableUnits())
                    EXPECT_EQ(scored(unit), plain) << "unit " << int(unit);
            }
        }
    }
}

// The runs read a word at a time equal those of a walk flag by flag, for
// runs within a word, across words, of whole words and at either end.
TEST(DrawScoring, RunsOfFlags) {
    std::mt19937 rng(13);
    std::vector<std::vector<char>> cases = {
        {}, {1}, {0}, std::vector<char>(64, 1), std::vector<char>(200, 0), std::vector<char>(129, 1)};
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

// The mapping's forms agree over values at its edges: mapValue, the bit one
// draw at a time, and the window's scoring on every unit this processor has.
// The bit is n - low for a number n of the range, kNoNumber for a result
// outside it, kNoPrediction where mapValue has none.
TEST(DrawScoring, EveryPathMapsAsMapValue) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> values = {0,
                                        9,
                                        10,
                                        27,
                                        35,
                                        36,
                                        62,
                                        63,
                                        71,
                                        -1,
                                        -10,
                                        -13,
                                        -34,
                                        0.5,
                                        1.5,
                                        2.5,
                                        -0.5,
                                        -1.5,
                                        -2.5,
                                        12.5,
                                        35.5,
                                        std::nan(""),
                                        inf,
                                        -inf,
                                        2147483647.0,
                                        2147483647.4,
                                        2147483647.5,
                                        2147483648.0,
                                        4e9,
                                        1e300,
                                        -2147483648.0,
                                        -2147483648.5,
                                        -2147483649.0,
                                        -4e9,
                                        -1e300};
    for (const NumberRange range : {kDigits, NumberRange{1, 15}, NumberRange{1, 35}, NumberRange{1, 62}}) {
        SCOPED_TRACE(range.high);
        auto expected = [&](double v) {
            const std::optional<int> n = mapValue(range, v);
            return !n ? kNoPrediction : range.contains(*n) ? *n - range.low : kNoNumber;
        };
        for (const double v : values)
            EXPECT_EQ(predictionBit(v, range), expected(v)) << v;
        // Draw d scores the value before it against a mask holding just the
        // expected number (none when it is no number of the range) or every
        // other number of the range. Keep hits the first exactly when the
        // value names a number of the range, and never the second; kill hits
        // the first exactly when the value names no number of the range, and
        // the second whenever the value predicts at all.
        const int draws = int(values.size()) + 1;
        const std::uint64_t all = ~std::uint64_t(0) >> (64 - range.count());
        std::vector<std::uint64_t> only(size_t(draws), 0), others(size_t(draws), all);
        for (int d = 1; d < draws; ++d) {
            const int bit = expected(values[size_t(d - 1)]);
            if (bit < kNoNumber) only[size_t(d)] = std::uint64_t(1) << bit;
            others[size_t(d)] &= ~only[size_t(d)];
        }
        for (const ScoringUnit unit : availableUnits()) {
            SCOPED_TRACE(int(unit));
            for (const bool kill : {false, true}) {
                for (const std::vector<std::uint64_t>* masks : {&only, &others}) {
                    const ScoredSet set{masks->data(), range};
                    std::vector<std::uint64_t> bits(size_t(draws - 2) / 64 + 1);
                    scoreWindowOn(unit, values.data(), 0, &set, 1, kill, false, bits.data(), 1, draws - 1);
                    for (int d = 1; d < draws; ++d) {
                        const int bit = expected(values[size_t(d - 1)]);
                        const bool named = bit < kNoNumber;
                        const bool want =
                            masks == &only ? (kill ? bit == kNoNumber : named) : kill && bit != kNoPrediction;
                        EXPECT_EQ(bool(bits[size_t(d - 1) / 64] >> ((d - 1) % 64) & 1), want)
                            << values[size_t(d - 1)] << (kill ? " kill" : " keep")
                            << (masks == &only ? " the number alone" : " every other number");
                    }
                }
            }
        }
    }
}

} // namespace
