// What the player types for a condition and for the numbers: bad input is
// refused with a Chinese message naming the field, and the ways of writing
// a value (full-width marks, ratios, 形态 names) read as the plain ones.
#include "bets/betCondition.h"
#include "bets/betCount.h"
#include "bets/betNumbers.h"

#include "games/registry.h"

#include <gtest/gtest.h>

namespace {

// The pointer from profileByName is dereferenced unchecked, so the name has to be a registered
// one. The case tables keep the result by reference instead of copying the form.
const BetForm& hurvat() {
    return profileByName(QStringLiteral("hurvat"))->bets;
}
const BetForm& kosmar() {
    return profileByName(QStringLiteral("kosmar"))->bets;
}

// The values a condition allows, ascending.
std::vector<int> allowedOf(const BetForm& form, const ConditionInput& in) {
    // The EXPECT reports a refusal but lets the function go on, since gtest's ASSERT macros need a
    // function that returns void. The check on c below therefore guards the dereference, and a
    // refused condition gives an empty list.
    const Expected<BetCondition> c = makeCondition(form, in);
    EXPECT_TRUE(c) << c.error().toStdString();
    std::vector<int> out;
    if (c)
        for (int v = 0; v < int(c->allowed.size()); ++v)
            if (c->allows(v)) out.push_back(v);
    return out;
}

// Each row pairs one faulty input with its whole message, so a change of wording shows up here
// too. The faults differ in kind: "3:2" adds up to 5 where a red set has 6 numbers, and "3-6" with
// the 胆 05 and 07 asks for at least 3 hits when 2 are the most possible.
TEST(BetCondition, BadInputIsRefusedNamingTheField) {
    struct {
        const BetForm& form;
        ConditionInput in;
        const char* message;
    } const cases[] = {
        {hurvat(), {BetStat::Sum, 0, true, "150-100", ""}, "红球和值：最小值 150 大于最大值 100"},
        {hurvat(), {BetStat::Sum, 0, true, "九十", ""}, "红球和值：“九十”不是数字"},
        {hurvat(), {BetStat::Span, 0, true, "10-x", ""}, "红球跨度：“x”不是数字"},
        {hurvat(), {BetStat::Ac, 0, true, "  ", ""}, "红球AC值：没有填写允许的值"},
        {hurvat(), {BetStat::Odd, 0, true, "3:2", ""}, "红球奇偶比：“3:2”各项之和不是 6"},
        {hurvat(), {BetStat::RoadRatio, 0, true, "2:2", ""}, "红球012路比：“2:2”不是 3 项的比"},
        {hurvat(), {BetStat::IntervalRatio, 0, true, "2", ""}, "红球区间比：“2”不是比，请写成 2:2:2 这样"},
        {hurvat(), {BetStat::DanHits, 0, true, "1-6", ""}, "红球含胆：没有填写胆码"},
        {hurvat(), {BetStat::DanHits, 0, true, "1-6", "05 34"}, "红球含胆：“34”不是 1–33 的号码"},
        {hurvat(), {BetStat::DanHits, 0, true, "3-6", "05 07"}, "红球含胆：只有 2 个胆码，含不到 3 个"},
        {hurvat(), {BetStat::Distinct, 0, true, "1", ""}, "红球形态：本彩种的投注没有这一条件"},
        {kosmar(), {BetStat::Ac, 0, true, "1", ""}, "AC值：本彩种的投注没有这一条件"},
        {kosmar(), {BetStat::Distinct, 0, true, "组四", ""}, "形态：“组四”不是数字"},
    };
    for (const auto& c : cases) {
        const Expected<BetCondition> made = makeCondition(c.form, c.in);
        // This has to be an ASSERT, because error() on the next line is meaningful only for a
        // refused condition.
        ASSERT_FALSE(made) << c.message;
        EXPECT_EQ(made.error(), QString::fromUtf8(c.message));
    }
    // A refused condition refuses the whole set only while it is ticked.
    const std::vector<ConditionInput> inputs{{BetStat::Sum, 0, false, "abc", ""},
                                             {BetStat::Span, 0, true, "20-30", ""}};
    // The unticked 和值 holds "abc", which would be refused if it were read. The set still succeeds
    // and holds one condition, the ticked 跨度.
    ASSERT_TRUE(makeConditions(hurvat(), inputs));
    EXPECT_EQ(makeConditions(hurvat(), inputs)->size(), 1u);
}

// In a two-term ratio the first term is the value, so "3：3,4:2" allows 3 and 4 odd numbers. A
// three-term ratio over six red balls uses k + 1 = 7: 2:2:2 becomes 2 * 7 + 2 = 16 and 3:1:2
// becomes 3 * 7 + 1 = 22. Three digits add up to 27 at most, so the huge upper end, too large for
// an int, is cut to 27.
TEST(BetCondition, ValuesReadAsThePlayerWritesThem) {
    struct {
        const BetForm& form;
        ConditionInput in;
        std::vector<int> allowed;
    } const cases[] = {
        {hurvat(), {BetStat::Sum, 0, true, "100 ～ 103，110、 115", ""}, {100, 101, 102, 103, 110, 115}},
        {hurvat(), {BetStat::Odd, 0, true, "3：3,4:2", ""}, {3, 4}},
        {hurvat(), {BetStat::Odd, 0, true, "２-３", ""}, {2, 3}},
        // 012路比 as the count of 0路 times (k + 1) plus the count of 1路.
        {hurvat(), {BetStat::RoadRatio, 0, true, "2:2:2, 3:1:2", ""}, {16, 22}},
        {kosmar(), {BetStat::Distinct, 0, true, "组三,组六", ""}, {2, 3}},
        {kosmar(), {BetStat::Distinct, 0, true, "豹子", ""}, {1}},
        // Values past what a bet can reach are no fault: they never come.
        {kosmar(), {BetStat::Sum, 0, true, "25-99999999999", ""}, {25, 26, 27}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(allowedOf(c.form, c.in), c.allowed) << c.in.values.toStdString();
}

// The labels are joined with spaces in the order offered, so one comparison checks the names, the
// order and that nothing extra is offered. Splitting on the space to count them works only while
// no label contains one.
TEST(BetCondition, TheWindowOffersEachGameItsOwnConditions) {
    const auto labels = [](const BetForm& form) {
        QStringList out;
        for (const ConditionInput& c : offeredConditions(form)) {
            out << conditionLabel(form, c.stat, c.zone);
        }
        return out.join(QLatin1Char(' '));
    };
    EXPECT_EQ(labels(kosmar()), QStringLiteral("和值 跨度 和值尾 奇偶比 大小比 质合比 012路比 形态 重号"));
    // Hurvat's blue ball names one number: no condition of its own.
    EXPECT_EQ(labels(hurvat()),
              QStringLiteral("红球和值 红球跨度 红球和值尾 红球奇偶比 红球大小比 红球质合比 "
                             "红球012路比 红球连号 红球AC值 红球区间比 红球重号 红球含胆 "
                             "红球排除开出过的号码"));
    EXPECT_TRUE(labels(profileByName(QStringLiteral("varnel"))->bets)
                    .endsWith(QStringLiteral("后区和值 后区奇偶比")));
    EXPECT_EQ(labels(profileByName(QStringLiteral("oskeln"))->bets).split(QLatin1Char(' ')).size(), 13);
    // The hints name values a bet can reach.
    EXPECT_EQ(valuesHint(hurvat(), BetStat::Sum, 0),
              QStringLiteral("如 82-122 或 82,102,122（可取 21–183）"));
    EXPECT_EQ(valuesHint(hurvat(), BetStat::RoadRatio, 0), QStringLiteral("如 2:2:2"));
    EXPECT_EQ(valuesHint(kosmar(), BetStat::Distinct, 0), QStringLiteral("如 组三,组六"));
}

TEST(BetNumbers, TooFewNumbersOrTooManyDanAreRefusedNamingThePart) {
    const BetForm& ball = hurvat();
    BetNumbers numbers = allChosen(ball);
    EXPECT_EQ(numbersProblem(ball, numbers), QString());
    // Killing 1 to 28 leaves 29 to 33, five numbers for a bet that needs six. countBets must give
    // the same refusal as numbersProblem rather than a funnel of zero bets.
    for (int n = 1; n <= 28; ++n)
        numbers.setMode(0, n, ball, NumberMode::Killed);
    EXPECT_EQ(numbersProblem(ball, numbers), QStringLiteral("红球：选了 5 个号码，一注要 6 个"));
    EXPECT_EQ(countBets(ball, numbers, {}, BetContext{}).error(),
              QStringLiteral("红球：选了 5 个号码，一注要 6 个"));
    // Starting again from allChosen clears the kills above, so the seven 胆 are the only fault left
    // to report.
    numbers = allChosen(ball);
    for (int n = 1; n <= 7; ++n)
        numbers.setMode(0, n, ball, NumberMode::Dan);
    EXPECT_EQ(numbersProblem(ball, numbers), QStringLiteral("红球：定了 7 个胆，一注只有 6 个号码"));

    const BetForm& digit = kosmar();
    numbers = allChosen(digit);
    // Part 2 is the third digit. A part with nothing left has a message of its own instead of "选了
    // 0 个号码".
    setPart(numbers, digit, 2, NumberMode::Killed);
    EXPECT_EQ(numbersProblem(digit, numbers), QStringLiteral("个位：没有选号码"));
}

// A ball part cycles through three modes. A digit part goes from Killed straight back to Chosen,
// skipping 胆.
TEST(BetNumbers, AClickCyclesTheModesThePartHas) {
    const BetForm& ball = hurvat();
    const BetForm& digit = kosmar();
    EXPECT_EQ(nextMode(ball, NumberMode::Chosen), NumberMode::Killed);
    EXPECT_EQ(nextMode(ball, NumberMode::Killed), NumberMode::Dan);
    EXPECT_EQ(nextMode(ball, NumberMode::Dan), NumberMode::Chosen);
    EXPECT_EQ(nextMode(digit, NumberMode::Killed), NumberMode::Chosen);
}

} // namespace
