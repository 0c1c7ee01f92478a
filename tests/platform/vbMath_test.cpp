/*
 * Pins number rounding, whole-number division and conversion between numbers and text with tables
 * of inputs and expected results. Division and remainder first round both operands to whole
 * numbers, halves to even, and give no value when the rounded divisor is 0. Number formatting
 * rounds halves away from zero instead, so the two rules must not be merged. A random test also
 * compares the division with 128-bit integer arithmetic.
 */
#include "platform/vbmath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <iomanip>
#include <limits>
#include <random>

namespace {

TEST(VbMath, RoundHalfEven) {
    // Only an exact half goes to the even neighbour: 2.5 gives 2, but 2.5001 gives 3. EXPECT_EQ
    // takes -0.0 and 0 as equal, so the sign of a zero is not checked here.
    const struct {
        double in, out;
    } cases[] = {
        {2.5, 2},    {3.5, 4},    {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2},
        {2.4999, 2}, {2.5001, 3}, {-0.4, 0},  {-0.6, -1}, {7, 7},   {12.5, 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vb::roundHalfEven(c.in), c.out) << c.in;
}

TEST(VbMath, ModRoundsOperandsAndKeepsDividendSign) {
    // The sign follows the dividend whatever the divisor's sign: 13 Mod -10 is 3 and -13 Mod 10 is
    // -3. 9.6 becomes 10 first, which leaves 0.
    const struct {
        double a, b, out;
    } cases[] = {
        // 2.5 rounds to 2 and 3.5 to 4 before the division.
        {12.5, 10, 2}, {13.5, 10, 4}, {-13, 10, -3}, {13, -10, 3}, {-13, -10, -3},
        {7, 2.5, 1},   {7, 3.5, 3},   {27, 10, 7},   {0, 10, 0},   {9.6, 10, 0},
    };
    for (const auto& c : cases) {
        const std::optional<double> r = vb::mod(c.a, c.b);
        ASSERT_TRUE(r) << c.a << " Mod " << c.b;
        EXPECT_EQ(*r, c.out) << c.a << " Mod " << c.b;
    }
    // std::fmod(-10, 5) gives -0.0, which compares equal to 0, so the sign bit has to be tested by
    // itself.
    EXPECT_FALSE(std::signbit(*vb::mod(-10, 5))) << "no negative zero";
    EXPECT_FALSE(vb::mod(5, 0));
    EXPECT_FALSE(vb::mod(5, 0.4)) << "0.4 rounds to 0";
    EXPECT_FALSE(vb::mod(5, -0.5)) << "-0.5 rounds to 0";
    EXPECT_TRUE(vb::mod(5, 0.6));
}

TEST(VbMath, IntDivTruncatesRoundedOperands) {
    const struct {
        double a, b, out;
    } cases[] = {
        {7, 2, 3},
        {-7, 2, -3},
        {7, -2, -3},
        {-7, -2, 3},
        {12.5, 2.5, 6}, // 12 \ 2
        {13.5, 3.5, 3}, // 14 \ 4
        {1, 3, 0},
        {2147483647.0, 1, 2147483647.0},
        {9007199254740991.0, 3, 3002399751580330.0},
        {-5, 6, 0},
        // Beyond 2^53: a - (a Mod b) and a / b round, the quotient must not.
        {9007199254740994.0, 3, 3002399751580331.0},
        {-9007199254740994.0, 3, -3002399751580331.0},
        {9007199254740994.0, -3, -3002399751580331.0},
        {-(std::pow(1048576.0, 3) / 3.75 + 32768), 2.5 * -2147483647, 57266230},
        {1e300, 7e299, 1},
        {3, 1e300, 0},
        {std::numeric_limits<double>::max(), 1, std::numeric_limits<double>::max()},
        // A quotient a double cannot hold: the truncated one rounded to
        // nearest, ties to even, not a / b rounded.
        {1e300, 3, 3.3333333333333335e299},
        {36028797018963976.0, 3, 12009599006321324.0},
        {35109596437243442679335954153472.0, 594933925991.0, 5.901427856675057e19},
    };
    for (const auto& c : cases) {
        const std::optional<double> r = vb::intDiv(c.a, c.b);
        ASSERT_TRUE(r) << c.a << " \\ " << c.b;
        EXPECT_EQ(*r, c.out) << std::setprecision(17) << c.a << " \\ " << c.b << " = " << *r;
        EXPECT_FALSE(std::signbit(*r) && *r == 0) << c.a << " \\ " << c.b;
    }
    // 0.5 is a half and rounds to the even 0, so there is no quotient.
    EXPECT_FALSE(vb::intDiv(1, 0.5));
    EXPECT_FALSE(vb::intDiv(1, 0));
}

// Whole operands of every width up to 2^126 against the exact division of
// 128-bit integers, rounded once.
TEST(VbMath, IntDivEqualsIntegerDivision) {
    using Wide = unsigned __int128;
    // The fixed seed repeats the same operands on each run, so a failure can be reproduced. Adding
    // or reordering draws changes all later operands.
    std::mt19937_64 rng(11);
    // The shift leaves 53 random bits, which a double holds exactly. Scaling puts the value below
    // 2^bits and trunc drops the fraction; one bit gives 0 or 1.
    auto whole = [&rng](int bits) { return std::trunc(std::ldexp(double(rng() >> 11), bits - 53)); };
    for (int i = 0; i < 200000; ++i) {
        const double a = whole(int(rng() % 126) + 1);
        // whole can return 0, and the integer division below must not get a zero divisor.
        const double b = std::max(1.0, whole(int(rng() % 126) + 1));
        const double quotient = double(Wide(a) / Wide(b));
        const bool negative = rng() % 2;
        const bool negativeDivisor = rng() % 2;
        // Wide is unsigned, so signs are applied outside it; this fits because truncation is
        // symmetric about zero. Adding 0.0 turns a negative zero into plus zero.
        ASSERT_EQ(*vb::intDiv(negative ? -a : a, negativeDivisor ? -b : b),
                  negative != negativeDivisor ? -quotient + 0.0 : quotient)
            << std::setprecision(17) << a << " \\ " << b;
    }
}

TEST(VbMath, Val) {
    // The longest leading number counts and the rest is ignored. An exponent without digits is
    // dropped, so "3e+" is 3, and a blank after the sign ends the number, so "- 1" is 0.
    const struct {
        const char* in;
        double out;
    } cases[] = {
        {"12abc", 12},   {"abc", 0},     {" -3.5x", -3.5}, {"", 0},           {"\t+7", 7}, {".5", 0.5},
        {"-.25", -0.25}, {"1.2.3", 1.2}, {"1e3", 1000},    {"2.5E-1x", 0.25}, {"3e", 3},   {"3e+", 3},
        {"-", 0},        {".", 0},       {"- 1", 0},       {"007", 7},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(vb::val(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(VbMath, FormatFixed) {
    // Zeros before the point set a minimum width that excludes the sign and never cuts digits. A #
    // shows no digit where a 0 would pad, but the point stays: 1 under "0.##" is "1.".
    const struct {
        double x;
        const char* pattern;
        const char* out;
    } cases[] = {
        {5.5, "00.0000", "05.5000"},
        {66.666666, "00.0000", "66.6667"},
        {100, "00.0000", "100.0000"},
        {0, "00.0000", "00.0000"},
        {-5.5, "00.0000", "-05.5000"},
        {0.125, "0.00", "0.13"},
        {-0.125, "0.00", "-0.13"},
        {1.005, "0.00", "1.01"}, // rounded as shown with 15 digits
        {2.675, "0.00", "2.68"},
        {0.995, "0.00", "1.00"},
        {99.995, "00.00", "100.00"},
        {2.5, "0", "3"}, // half away from zero, unlike roundHalfEven
        {-2.5, "0", "-3"},
        {0.4, "0", "0"},
        {1234567.5, "0", "1234568"},
        {0.00004, "0.0000", "0.0000"},
        {0.00005, "0.0000", "0.0001"},
        {1.5, "0.##", "1.5"},
        {1, "0.##", "1."},
        {0.5, "#.00", ".50"},
        {1e20, "0", "100000000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vb::formatFixed(c.x, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.out))
            << c.x << " " << c.pattern;
}

TEST(VbMath, SingleText) {
    // At most seven significant digits are kept, without trailing zeros. 9999999 is still written
    // out, while 10000000 takes the exponent form; 12345678 needs eight digits and is rounded to
    // 1.234568E+07.
    const struct {
        float x;
        const char* out;
    } cases[] = {
        {0.0f, "0"},
        {0.5f, "0.5"},
        {1.0f / 3, "0.3333333"},
        {66.66667f, "66.66667"},
        {100.0f, "100"},
        {-2.25f, "-2.25"},
        {1234567.0f, "1234567"},
        {9999999.0f, "9999999"},
        {12345678.0f, "1.234568E+07"},
        {10000000.0f, "1E+07"},
        {-12345678.0f, "-1.234568E+07"},
        {0.001f, "0.001"},
        {0.0001f, "0.0001"},
        {0.00001234f, "1.234E-05"},
        {1e-20f, "1E-20"},
        {3e38f, "3E+38"},
        {2.0f / 3, "0.6666667"},
        {0.1f, "0.1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vb::singleText(c.x), QString::fromLatin1(c.out)) << c.out;
}

TEST(VbMath, DateFormat) {
    // A one-digit month or day is padded with a zero.
    EXPECT_EQ(vb::formatDate(QDate(2016, 5, 3)), QStringLiteral("2016-05-03"));
    EXPECT_EQ(vb::formatDate(QDate(2016, 12, 31)), QStringLiteral("2016-12-31"));
}

} // namespace
