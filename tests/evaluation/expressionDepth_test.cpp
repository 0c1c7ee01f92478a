// Formula texts come from files and downloads: however deeply one nests, it
// must be refused like any other unreadable formula, not take the program
// down with it.
#include "evaluation/expression.h"

#include <gtest/gtest.h>

namespace {

// Returns an empty string when times is zero or less, since the loop then never runs.
QString repeated(const QString& part, int times) {
    QString s;
    // Reserving the full length, 800,000 characters for 200,000 copies of "Abs(", spares the loop
    // repeated reallocation.
    s.reserve(part.size() * times);
    for (int i = 0; i < times; ++i)
        s += part;
    return s;
}

TEST(ExpressionDepth, OverlyDeepFormulasAreRefusedNotCrashed) {
    const ColumnIndex columns = makeColumnIndex({"L1A"});
    constexpr int kLevels = 200000;
    // Each text deepens by a different construct: brackets, leading minus, the right side of a
    // power, a chain of sums and function calls. The sum has no brackets, yet its length alone
    // must get it refused.
    const QString texts[] = {
        repeated("(", kLevels) + "L1A" + repeated(")", kLevels),
        repeated("-", kLevels) + "L1A",
        "2" + repeated("^-", kLevels) + "L1A",
        "L1A" + repeated("+L1A", kLevels),
        repeated("Abs(", kLevels) + "L1A" + repeated(")", kLevels),
    };
    for (const QString& text : texts) {
        const CompiledFormula f = compileFormula(text, columns);
        EXPECT_FALSE(f.isValid()) << text.left(20).toStdString();
        // A refusal must also name some offending text; left(20) keeps a failure message from
        // printing the whole formula.
        EXPECT_FALSE(f.errorText().isEmpty()) << text.left(20).toStdString();
    }
}

TEST(ExpressionDepth, FormulasOfOrdinaryDepthStillCompute) {
    const ColumnIndex columns = makeColumnIndex({"L1A"});
    // One column over two draws: draw 1 reads 4, and a result built on 3 would mean draw 0 was
    // read.
    const std::vector<std::vector<int>> history{{3, 4}};
    const ColumnData data(history);
    // The 300 minus signs are even in number and cancel out, leaving 4; the sum has 901 terms of
    // 4, so 3604.
    const struct {
        QString text;
        double value;
    } cases[] = {
        {repeated("(", 300) + "L1A" + repeated(")", 300), 4},
        {repeated("-", 300) + "L1A", 4},
        {"L1A" + repeated("+L1A", 900), 3604},
        {repeated("Abs(", 300) + "L1A" + repeated(")", 300), 4},
    };
    for (const auto& c : cases) {
        const CompiledFormula f = compileFormula(c.text, columns);
        ASSERT_TRUE(f.isValid()) << c.text.left(20).toStdString();
        EXPECT_EQ(evaluateFormulaAt(f, data, 1), std::optional<double>(c.value));
    }
}

} // namespace
