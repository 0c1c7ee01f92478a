#include "evaluation/expression.h"
#include "evaluation/formulaCache.h"
#include "evaluation/vectorUnit.h"

#include "platform/vbmath.h"

#include <cmath>
#include <gtest/gtest.h>
#include <iomanip>
#include <limits>
#include <optional>
#include <random>

namespace {

const QStringList kNames = {"L1A", "LH", "L2A", "L2B", "L7B", "LT", "LY"};
constexpr double kE = std::numeric_limits<double>::quiet_NaN(); // an empty value in the table

std::vector<VectorUnit> availableUnits() {
    std::vector<VectorUnit> units;
    for (const VectorUnit u : {VectorUnit::None, VectorUnit::Sse2, VectorUnit::Avx2})
        if (isAvailable(u)) units.push_back(u);
    return units;
}

// The same value, or both empty.
bool sameValue(double a, double b) {
    return std::isnan(a) ? std::isnan(b) : a == b;
}

// The same values on every one of 11 draws, so that each case runs through the
// four-draw packs and the one-draw tail alike.
class ExpressionTest : public ::testing::Test {
protected:
    ExpressionTest() : columns(makeColumnIndex(kNames)) {
        const int values[] = {7, 20, 5, -13, 3, -4, 0};
        for (const int v : values)
            history.push_back(std::vector<int>(11, v));
    }

    // Every draw's value (they must agree) and the one-draw evaluation.
    std::optional<double> valueOf(const QString& text) {
        const CompiledFormula f = compileFormula(text, columns);
        EXPECT_TRUE(f.isValid()) << text.toStdString() << ": " << f.errorText().toStdString();
        const ColumnData data(history);
        const std::optional<double> single = evaluateFormulaAt(f, data, 4);
        for (const VectorUnit unit : availableUnits()) {
            std::vector<double> out;
            evaluateFormulaOn(unit, f, data, 0, data.drawCount() - 1, out);
            for (const double v : out) {
                EXPECT_TRUE(sameValue(v, single.value_or(kE)))
                    << text.toStdString() << " on unit " << int(unit);
                EXPECT_FALSE(v == 0 && std::signbit(v)) << text.toStdString() << " gives -0";
            }
        }
        return single;
    }

    ColumnIndex columns;
    std::vector<std::vector<int>> history;
};

TEST_F(ExpressionTest, ValuesFollowTheBasicDialect) {
    // L1A 7, LH 20, L2A 5, L2B -13, L7B 3, LT -4, LY 0.
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"12.5 Mod 10", 2},
        {"13.5 Mod 10", 4},
        {"-13 Mod 10", -3},
        {"(L1A+5.5) Mod 10", 2},
        {"(L1A+6.5) Mod 10", 4},
        {"L2B Mod 10", -3},
        {"L1A Mod -3", 1},
        {"L2B Mod L1A", -6},
        {"L1A mod 3", 1},
        {"L1A Mod(3)", 1},
        {"(L1A*3) MOD 7", 0},
        {"L1A Mod 2.5", 1}, // the divisor rounds to 2
        {"7/2", 3.5},
        {"L1A/2", 3.5},
        {"7\\2", 3},
        {"L1A\\2", 3},
        {"L2B\\L1A", -1},
        {"(L1A+0.5)\\2.5", 4},
        {"-2^2", -4},
        {"-L1A^2", -49},
        {"2^3^2", 64},
        {"2^-1", 0.5},
        {"LT^2", 16},
        {"2+3 Mod 2", 3},
        {"L1A+L2A Mod 3", 9},
        {"8\\3 Mod 2", 0},
        {"2*3\\4", 1},
        {"l1a+[LH]", 27},
        {"L1A+LH+3", 30},
        {"(L2A Mod 3)*[L7B]-Abs(LT)", 2},
        {"L2B*3+LY", -39},
        {"L1A - -1", 8},
        {"12.", 12},
        {".5*L1A", 3.5},
        {"Abs(LT)", 4},
        {"ABS(-2)", 2},
        {"Int(-3.5)", -4},
        {"Int(L2B/2)", -7},
        {"Fix(L2B/2)", -6},
        {"Sgn(LT)", -1},
        {"sgn(LY)", 0},
        {"Sgn(L1A)", 1},
        {"Sqr(L1A+9)", 4},
        {"sqr(16)", 4},
        {"LY*-1", 0},
        {"-LY", 0},
        {"Fix(-0.5)", 0}, // no -0
        // Empty: division, Mod or \ by zero, Sqr of a negative, no real power, overflow.
        {"L1A/0", kE},
        {"L1A/LY", kE},
        {"L1A Mod 0", kE},
        {"L1A Mod LY", kE},
        {"L1A Mod 0.4", kE},
        {"L1A\\0", kE},
        {"Sqr(-1)", kE},
        {"Sqr(LT)", kE},
        {"(-8)^(1/3)", kE},
        {"LY^-1", kE},
        {"10^308*L1A", kE},
        {"Sgn(10^308*L1A)", kE},
        {"L1A/(10^308*10)", kE},
        {"L1A+1/0", kE},
    };
    for (const auto& c : cases) {
        const std::optional<double> v = valueOf(c.text);
        if (std::isnan(c.expected))
            EXPECT_FALSE(v) << c.text << " = " << v.value_or(0);
        else
            EXPECT_EQ(v, std::optional<double>(c.expected)) << c.text;
    }
}

TEST_F(ExpressionTest, CompileErrorsNameTheOffendingText) {
    const struct {
        const char16_t* text;
        const char16_t* offending;
    } cases[] = {
        {u"L1A+甲", u"甲"},
        {u"第一位码+和数", u"第一位码"},
        {u"0,strQQH=0", u","},
        {u"strQQH+1", u"strQQH"},
        {u"canshu+1", u"canshu"}, // scratch columns are no names
        {u"[canshu]+1", u"canshu"},
        {u"(L1A", u"("},
        {u"Abs(L1A", u"("},
        {u"L1A)", u")"},
        {u"=", u"="},
        {u"L1A=3", u"="},
        {u"L1A+", u"+"},
        {u"L1A Mod", u"Mod"},
        {u"L1A L2A", u"L2A"},
        {u"L1AMod3", u"L1AMod3"}, // Mod never eats into a name
        // Mod stands apart from the number or name after it.
        {u"L1A mod3", u"mod3"},
        {u"3 Mod4", u"Mod4"},
        {u"L1A ModL2A", u"ModL2A"},
        // Minus is the only sign.
        {u"+3", u"+"},
        {u"+L1A", u"+"},
        {u"2^+1", u"+"},
        {u"L1A*(+2)", u"+"},
        {u"L1A Mod +3", u"+"},
        {u"Abs L1A", u"Abs"},
        {u"[L1A", u"[L1A"},
        {u"L1A & L2A", u"&"},
        {u"", u""},
    };
    const CompiledFormula twoSigns = compileFormula(QStringLiteral("2 + +2"), columns);
    EXPECT_EQ(twoSigns.errorText(), QStringLiteral("+"));
    EXPECT_EQ(twoSigns.errorPosition(), 4) << "the second +";
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const CompiledFormula f = compileFormula(text, columns);
        EXPECT_FALSE(f.isValid()) << text.toStdString();
        EXPECT_EQ(f.errorText(), QString::fromUtf16(c.offending)) << text.toStdString();
        if (!f.errorText().isEmpty()) {
            EXPECT_EQ(text.mid(f.errorPosition(), f.errorText().size()), f.errorText()) << text.toStdString();
        }
    }
}

TEST_F(ExpressionTest, FormulasThatCannotBeComputedAreEmptyOnEveryDraw) {
    const ColumnData data(history);
    std::vector<double> out;
    evaluateFormula(compileFormula("L1A+甲", columns), data, 0, 10, out);
    ASSERT_EQ(out.size(), 11u);
    for (const double v : out)
        EXPECT_TRUE(std::isnan(v));
    // A column the data does not hold.
    ColumnIndex wider = columns;
    wider.insert("lz", 7);
    evaluateFormula(compileFormula("L1A+LZ", wider), data, 0, 10, out);
    for (const double v : out)
        EXPECT_TRUE(std::isnan(v));
    EXPECT_FALSE(evaluateFormulaAt(compileFormula("L1A+LZ", wider), data, 3));
    FormulaValues values;
    EXPECT_EQ(evaluateFormulaLeast(compileFormula("L1A+LZ", wider), data, 0, 10, values),
              std::numeric_limits<double>::infinity())
        << "no value, no least";
    EXPECT_EQ(evaluateFormulaLeast(compileFormula("L1A-4", columns), data, 0, 10, values), 3.0);
}

// Random columns with negatives, zeros and values past 2^31 in products:
// the evaluation over a range equals the draw-by-draw one on every vector
// unit, whose least of the values is that of the values it gave (empty ones
// left out), and a few formulas match an independent computation.
TEST(ExpressionEvaluation, RangeEqualsDrawByDraw) {
    const QStringList names = {"a", "b", "c", "z", "big"};
    const ColumnIndex columns = makeColumnIndex(names);
    constexpr int kDraws = 1003;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> small(-30, 30), digit(0, 3), huge(-2000000000, 2000000000);
    std::vector<std::vector<int>> history(names.size(), std::vector<int>(kDraws));
    for (int i = 0; i < kDraws; ++i) {
        history[0][i] = small(rng);
        history[1][i] = small(rng);
        history[2][i] = small(rng) / 3;
        history[3][i] = digit(rng); // zero now and then
        history[4][i] = i % 97 == 0 ? huge(rng) : small(rng);
    }
    const ColumnData data(history);
    const char* formulas[] = {
        "a+b-c*3+7",
        "(a Mod 3)+(b Mod 7)*c-(c Mod -4)",
        "a Mod z+b\\z",
        "(a/2) Mod 4+(b/3)\\2",
        "a/z+b/c",
        "-a^2+Abs(b)-Sgn(c)+Int(a/4)+Fix(b/4)+Sqr(a)",
        "3-a",
        "7 Mod z",
        "100\\(z+1)",
        "(a*b*big) Mod 7",
        "(big*big) Mod 1000",
        "big*big\\3",
        "(big/3) Mod 11",
        "2^a",
        "big^big",
    };
    for (const char* text : formulas) {
        const CompiledFormula f = compileFormula(text, columns);
        ASSERT_TRUE(f.isValid()) << text;
        const int first = 2, last = kDraws - 2;
        for (const VectorUnit unit : availableUnits()) {
            std::vector<double> out;
            double least = 0;
            evaluateFormulaOn(unit, f, data, first, last, out, &least);
            ASSERT_EQ(out.size(), std::size_t(last - first + 1));
            double want = std::numeric_limits<double>::infinity();
            for (const double v : out)
                if (v < want) want = v;
            EXPECT_EQ(least, want) << text << " on unit " << int(unit);
            for (int d = first; d <= last; ++d) {
                const std::optional<double> single = evaluateFormulaAt(f, data, d);
                ASSERT_TRUE(sameValue(out[std::size_t(d - first)], single.value_or(kE)))
                    << text << " on draw " << d << " and unit " << int(unit) << ": "
                    << out[std::size_t(d - first)];
            }
        }
    }
    // Independently: Mod on whole products past 2^31, and rounding ahead of Mod.
    std::vector<double> out;
    evaluateFormula(compileFormula("(a*b*big) Mod 7", columns), data, 0, kDraws - 1, out);
    std::vector<double> halves;
    evaluateFormula(compileFormula("(a/2) Mod 4", columns), data, 0, kDraws - 1, halves);
    for (int d = 0; d < kDraws; ++d) {
        const double product = double(history[0][d]) * history[1][d] * history[4][d];
        EXPECT_EQ(out[d], *vb::mod(product, 7)) << d;
        EXPECT_EQ(halves[d], *vb::mod(history[0][d] / 2.0, 4)) << d;
    }
}

// '\\' past 2^53 gives the exact quotient on every unit, on the packs and the
// tail alike: neither a / b nor a - (a Mod b) may round it.
TEST(ExpressionEvaluation, IntegerDivisionIsExactPast2To53) {
    const ColumnIndex columns = makeColumnIndex({"L2B", "L3J", "LS", "NFW"});
    const std::vector<std::vector<int>> history{std::vector<int>(11, 1), std::vector<int>(11, 1048576),
                                                std::vector<int>(11, 3), std::vector<int>(11, -32768)};
    const ColumnData data(history);
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"-(([L2B]*l3j)^LS / 3.75-NFW)\\2.5 * -2147483647", 57266230},
        {"(2^53+2)\\LS", 3002399751580331.0},
        {"-(2^53+2)\\LS", -3002399751580331.0},
        {"(2^53+2)\\-LS", -3002399751580331.0},
        {"((2^53+2)\\LS) Mod 10", 1},
        {"(2^53+2)\\3", 3002399751580331.0},   // folded at compile time
        {"(2^55+8)\\LS", 12009599006321324.0}, // ...325, rounded to even
    };
    for (const auto& c : cases) {
        const CompiledFormula f = compileFormula(c.text, columns);
        ASSERT_TRUE(f.isValid()) << c.text << ": " << f.errorText().toStdString();
        EXPECT_EQ(evaluateFormulaAt(f, data, 4), std::optional<double>(c.expected)) << c.text;
        for (const VectorUnit unit : availableUnits()) {
            std::vector<double> out;
            evaluateFormulaOn(unit, f, data, 0, data.drawCount() - 1, out);
            for (const double v : out)
                EXPECT_EQ(v, c.expected) << std::setprecision(17) << c.text << " on unit " << int(unit);
        }
    }
}

// A remainder by a constant is taken through the constant's reciprocal; on
// exact multiples that can land one quotient short (-802816 = -16384 * 49).
TEST(ExpressionEvaluation, RemaindersByConstantsAreExactOnMultiples) {
    const ColumnIndex columns = makeColumnIndex({"x"});
    std::vector<std::vector<int>> history(1);
    for (const int k : {49, 3, 10, 97})
        for (int q = -20000; q <= 20000; q += 7)
            for (const int offset : {-1, 0, 1})
                history[0].push_back(q * k + offset);
    const ColumnData data(history);
    const struct {
        const char* text;
        double multiplier, divisor;
    } cases[] = {{"x Mod 49", 1, 49}, {"x Mod -49", 1, -49}, {"x Mod 3", 1, 3},
                 {"x Mod 10", 1, 10}, {"x Mod 97", 1, 97},   {"(x*2) Mod 98", 2, 98}};
    for (const auto& c : cases) {
        for (const VectorUnit unit : availableUnits()) {
            std::vector<double> out;
            evaluateFormulaOn(unit, compileFormula(c.text, columns), data, 0, data.drawCount() - 1, out);
            for (int d = 0; d < data.drawCount(); ++d)
                ASSERT_EQ(out[d], *vb::mod(c.multiplier * history[0][d], c.divisor))
                    << c.text << " on " << history[0][d] << " and unit " << int(unit);
        }
    }
}

// Numbers read digit by digit must give the double the C locale's
// conversion gives, the long ones included; whatever lies below the least
// double reads as 0, as that conversion gives it, and a number beyond the
// greatest is refused.
TEST(ExpressionNumbers, DecimalsReadAsTheirNearestDouble) {
    const ColumnIndex none;
    const ColumnData data(std::vector<std::vector<int>>{{0}});
    const auto expectNearest = [&](const QString& text) {
        const CompiledFormula f = compileFormula(text, none);
        ASSERT_TRUE(f.isValid()) << text.toStdString();
        EXPECT_EQ(evaluateFormulaAt(f, data, 0), QStringView(text).toDouble()) << text.toStdString();
    };
    for (const char* text :
         {"0.1", "0.3", "2.675", "123456.789", "999999999999999", "1234567890123456", "12345678901234567890",
          "0.000000000000000000001", "0.0000000000000000000001234", "3.141592653589793",
          "3.14159265358979323846", "9007199254740993", "1.7976931348623157", "12.", ".5",
          "0.30000000000000004", "100000000000000000000000000000"})
        expectNearest(QString::fromLatin1(text));
    const QString zeros(323, u'0');
    for (const QString& text :
         {"0." + zeros + "5", "0." + zeros + "1", "0." + zeros + "2470328229206232720882",
          "." + zeros + zeros + "9", "0." + zeros + zeros})
        expectNearest(text);
    EXPECT_EQ(evaluateFormulaAt(compileFormula("0." + zeros + "1", none), data, 0), 0.0);
    EXPECT_FALSE(compileFormula("1" + QString(309, u'0'), none).isValid());
}

// A thread compiling against one set of columns and then another must look
// names up in the second, however the first was shaped.
TEST(ExpressionNumbers, ColumnsFollowTheIndexHandedIn) {
    const std::vector<std::vector<int>> columns = {{1}, {10}, {100}};
    const ColumnData data(columns);
    const ColumnIndex first = makeColumnIndex({"L1A", "LH", "LY"});
    const ColumnIndex second = makeColumnIndex({"LY", "L1A", "LH"});
    EXPECT_EQ(evaluateFormulaAt(compileFormula("l1a+2*[Lh]", first), data, 0), 21.0);
    EXPECT_EQ(evaluateFormulaAt(compileFormula("l1a+2*[Lh]", second), data, 0), 210.0);
    ColumnIndex grown = second;
    grown.insert(QStringLiteral("lz"), 0);
    EXPECT_EQ(evaluateFormulaAt(compileFormula("LZ+L1A", grown), data, 0), 11.0);
    EXPECT_FALSE(compileFormula("LZ+L1A", second).isValid());
}

// A formula compiled into an arena is read from it; a copy keeps its own
// program, so it still works once the arena is gone.
TEST(FormulaCacheTest, CopiesOutliveTheArena) {
    const ColumnIndex index = makeColumnIndex({"L1A", "LH"});
    const std::vector<std::vector<int>> columns = {{4}, {10}};
    const ColumnData data(columns);
    std::optional<CompiledFormula> copy;
    std::vector<CompiledFormula> formulas;
    {
        ProgramArena arena;
        // Enough to fill the first block and start a second.
        for (int i = 0; i < 3000; ++i)
            formulas.push_back(compileFormula(QStringLiteral("L1A*%1+LH-(L1A Mod 3)").arg(i), index, arena));
        for (int i : {0, 1499, 2999})
            EXPECT_EQ(evaluateFormulaAt(formulas[std::size_t(i)], data, 0), 4.0 * i + 10 - 1) << i;
        copy = formulas[2999];
    }
    formulas.clear();
    EXPECT_EQ(evaluateFormulaAt(*copy, data, 0), 4.0 * 2999 + 9);
}

TEST(FormulaCacheTest, CompilesEachTextOnceForItsColumns) {
    FormulaCache cache(makeColumnIndex({"L1A", "LH"}));
    const CompiledFormula& first = cache.get("L1A+LH");
    EXPECT_TRUE(first.isValid());
    EXPECT_EQ(&cache.get("L1A+LH"), &first);
    EXPECT_FALSE(cache.get("L1A+LY").isValid());
    EXPECT_EQ(cache.size(), 2);
    cache.reset(makeColumnIndex({"L1A", "LY"}));
    EXPECT_EQ(cache.size(), 0);
    EXPECT_TRUE(cache.get("L1A+LY").isValid());
}

// A run's texts compile once each, a text met twice or already held among
// them too, and what earlier runs compiled stays where it was.
TEST(FormulaCacheTest, RunsShareWhatIsHeld) {
    FormulaCache cache(makeColumnIndex({"L1A", "LH"}));
    const CompiledFormula* held = &cache.get("LH*2");
    const QString a = QStringLiteral("L1A+LH"), b = QStringLiteral("LH*2"), c = QStringLiteral("L1A-3");
    const std::vector<const CompiledFormula*> first = cache.getAll({&a, &b, &a}, 2);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[1], held);
    EXPECT_EQ(first[0], first[2]);
    const std::vector<const CompiledFormula*> second = cache.getAll({&c, &a}, 2);
    EXPECT_EQ(second[1], first[0]);
    EXPECT_EQ(&cache.get(a), first[0]);
    EXPECT_EQ(cache.size(), 3);
    const std::vector<std::vector<int>> columns = {{4, 5}, {10, 20}};
    const ColumnData data(columns);
    for (const auto& [formula, value] : {std::pair{first[0], 25.0}, {held, 40.0}, {second[0], 2.0}})
        EXPECT_EQ(evaluateFormulaAt(*formula, data, 1), value);
}

} // namespace
