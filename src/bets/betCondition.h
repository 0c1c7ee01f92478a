// The conditions that cut the bets down (缩水): each a figure of a bet's
// numbers in one condition zone (the whole digit bet, or one ball zone) and
// the values it may take, typed as a range "a-b" or a list "a,b,c" (ratios
// as "3:3" or "2:2:2", 形态 by its names). A condition is off until ticked.
#pragma once

#include "model/betForm.h"
#include "platform/expected.h"

#include <QString>
#include <cstdint>
#include <vector>

// The figure a condition looks at, over the numbers of its zone.
enum class BetStat {
    Sum,       // 和值
    Span,      // 跨度: highest less lowest
    SumTail,   // 和值尾: 和值 Mod 10
    Odd,       // 奇偶比, as the count of odd numbers
    Big,       // 大小比, as the count of the upper half's (the middle one included where the count is odd)
    Prime,     // 质合比, as the count of 1, 2, 3, 5, 7, 11, ...
    Road0,     // the count of numbers Mod 3 = 0
    Road1,     // ... = 1
    Road2,     // ... = 2
    RoadRatio, // 012路比: the three counts at once
    Consecutive,   // 连号: pairs of neighbours both named
    Ac,            // AC值: distinct differences less (k - 1)
    Interval1,     // the count in the first third of the range
    Interval2,     // ... the second
    Interval3,     // ... the third
    IntervalRatio, // 区间比: the three counts at once
    Repeats,       // 重号: numbers of the draw before (a digit bet: at the same position)
    DanHits,       // 含胆: how many of a set of numbers the bet names
    Distinct,      // 形态: distinct digits of a digit bet
    Drawn,         // 排除开出过的号码: the zone's numbers equal no stored draw's
};

// What the window and the settings hold of one condition.
struct ConditionInput {
    BetStat stat = BetStat::Sum;
    int zone = 0;    // condition zone, 0-based
    bool on = false; // ticked
    QString values;  // the values allowed, as typed; unused for Drawn
    QString numbers; // DanHits: the set of numbers, as typed ("01 05 12")

    bool operator==(const ConditionInput&) const = default;
};

// The conditions the window offers for `form`, in its order, all off and
// empty: 和值 to 重号 and 形态 over a digit bet; 和值 to 排除开出过的号码
// over a ball bet's first zone, with a second zone's own 和值 and 奇偶比 where
// it names two numbers or more.
std::vector<ConditionInput> offeredConditions(const BetForm& form);
// The statistics a condition zone of `form` takes.
bool statFits(const BetForm& form, BetStat stat, int zone);

// The condition's name in the window and the funnel: "和值", "奇偶比", ...,
// after its zone's name where the bet has two zones ("后区和值").
QString conditionLabel(const BetForm& form, BetStat stat, int zone);
// What the values box expects, as an example ("如 90-120 或 95,100,105").
QString valuesHint(const BetForm& form, BetStat stat, int zone);
// The statistic of a name the benchmark takes ("和值", "奇数", "0路",
// "区间1", "不同数字", ...); false when none has it.
bool statOfName(const QString& name, BetStat& stat);

// A checked condition, ready to count with.
struct BetCondition {
    BetStat stat = BetStat::Sum;
    int zone = 0;
    QString label;
    // allowed[v]: value v is allowed. Ratios are coded as the first count
    // times (k + 1) plus the second; Drawn as 0 for a zone no stored draw
    // had.
    std::vector<char> allowed;
    std::uint64_t danMask = 0; // DanHits: bit n - range.low for each number of the set

    bool allows(int value) const {
        return value >= 0 && value < int(allowed.size()) && allowed[size_t(value)];
    }
};

// The condition `input` asks for, or the message that refuses it, naming the
// condition: a value that is no number, a range whose least exceeds its
// most, a ratio that does not add up to the zone's numbers, no value at all,
// a 含胆 number outside its zone.
Expected<BetCondition> makeCondition(const BetForm& form, const ConditionInput& input);
// The ticked conditions of `inputs`, in their order; the first refusal.
Expected<std::vector<BetCondition>> makeConditions(const BetForm& form,
                                                   const std::vector<ConditionInput>& inputs);
