/*
 * Describes the statistics a condition can test and turns typed text into a BetCondition.
 * makeCondition() checks that the statistic fits the zone, takes its largest value from
 * statSpan(), and marks each accepted value in a table indexed by that value. Ratios are packed
 * into one integer, so they share this table with plain counts. valuesHint() builds its range
 * examples from the same span, so a change to statSpan() reaches both the hint and the parser. Bad
 * input gives a failure whose message names the condition, and makeConditions() then returns no
 * list at all.
 */
#include "bets/betCondition.h"

#include <QRegularExpression>

#include <algorithm>
#include <bit>

namespace {

// One row per statistic. The key and the label may differ, as with 奇数 and 奇偶比, and statOfName()
// accepts either.
struct StatInfo {
    BetStat stat;
    const char* label; // in the window and the funnel
    const char* key;   // the name the benchmark takes
};

// Rows are found by their stat or names, not by position, except that the first row is also the
// fallback of infoOf(). A name used by two rows would resolve to the earlier one.
constexpr StatInfo kStats[] = {
    {BetStat::Sum, "和值", "和值"},          {BetStat::Span, "跨度", "跨度"},
    {BetStat::SumTail, "和值尾", "和值尾"},  {BetStat::Odd, "奇偶比", "奇数"},
    {BetStat::Big, "大小比", "大数"},        {BetStat::Prime, "质合比", "质数"},
    {BetStat::Road0, "0路", "0路"},          {BetStat::Road1, "1路", "1路"},
    {BetStat::Road2, "2路", "2路"},          {BetStat::RoadRatio, "012路比", "012路比"},
    {BetStat::Consecutive, "连号", "连号"},  {BetStat::Ac, "AC值", "AC值"},
    {BetStat::Interval1, "区间1", "区间1"},  {BetStat::Interval2, "区间2", "区间2"},
    {BetStat::Interval3, "区间3", "区间3"},  {BetStat::IntervalRatio, "区间比", "区间比"},
    {BetStat::Repeats, "重号", "重号"},      {BetStat::DanHits, "含胆", "含胆"},
    {BetStat::Distinct, "形态", "不同数字"}, {BetStat::Drawn, "排除开出过的号码", "排除开出过的号码"},
};

const StatInfo& infoOf(BetStat stat) {
    for (const StatInfo& i : kStats)
        if (i.stat == stat) return i;
    return kStats[0];
}

// A two-part ratio is stored as its first count alone, since the second is the picks minus the
// first.
bool isTwoWayRatio(BetStat s) {
    return s == BetStat::Odd || s == BetStat::Big || s == BetStat::Prime;
}
// A three-part ratio a:b:c is stored as a * (k + 1) + b for k picks; c follows from the sum.
bool isThreeWayRatio(BetStat s) {
    return s == BetStat::RoadRatio || s == BetStat::IntervalRatio;
}

// The least and the most value the statistic takes over zone `zone`.
std::pair<int, int> statSpan(const BetForm& form, BetStat stat, int zone) {
    // The zone must exist, so callers taking a zone from outside check it with statFits() first.
    const NumberRange r = form.zoneRange(zone);
    const int k = form.zonePicks(zone);
    // A ball zone names distinct numbers; a digit bet may repeat one.
    const int spread = form.byPosition ? 0 : k * (k - 1) / 2;
    switch (stat) {
    case BetStat::Sum:
        // Distinct numbers push the ends inward: six from 1 to 33 sum to at least 6 + 15 = 21 and
        // at most 198 - 15 = 183. Digits may all be equal, so their spread is 0.
        return {k * r.low + spread, k * r.high - spread};
    case BetStat::Span:
        // Distinct numbers lie at least k - 1 apart from lowest to highest, while equal digits
        // have span 0.
        return {form.byPosition ? 0 : k - 1, r.count() - 1};
    case BetStat::SumTail:
        return {0, 9};
    case BetStat::RoadRatio:
    case BetStat::IntervalRatio:
        // The largest packed value the table must hold. For six picks, 6:0:0 packs to 42, within
        // the bound of 48.
        return {0, (k + 1) * (k + 1) - 1};
    case BetStat::Consecutive:
        return {0, std::max(0, k - 1)};
    case BetStat::Ac:
        // Of the k * (k - 1) / 2 differences between pairs, k - 1 are taken off: six picks give 15
        // - 5 = 10. The floor of 0 covers zones with very few picks.
        return {0, std::max(0, k * (k - 1) / 2 - (k - 1))};
    case BetStat::Distinct:
        return {1, std::min(k, r.count())};
    case BetStat::Drawn:
        return {0, 1};
    default:
        return {0, k};
    }
}

// The typed values with the full-width and alternative marks made plain.
QString plainValues(QString text) {
    static const std::pair<QChar, QChar> marks[] = {{u'，', u','}, {u'、', u','}, {u'；', u','}, {u';', u','},
                                                    {u'～', u'-'}, {u'~', u'-'},  {u'–', u'-'},  {u'—', u'-'},
                                                    {u'－', u'-'}, {u'：', u':'}, {u'／', u':'}};
    for (const auto& [from, to] : marks)
        text.replace(from, to);
    // Full-width digits become ASCII so that the patterns below, which test 0 to 9, accept them.
    for (QChar& c : text)
        if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19) c = QChar(c.unicode() - 0xFF10 + '0');
    // Blanks around a mark go away because the caller splits on blanks: "10 ～ 20" must become the
    // one item "10-20", not three.
    static const QRegularExpression aroundMark(QStringLiteral("\\s*([-:])\\s*"));
    text.replace(aroundMark, QStringLiteral("\\1"));
    return text.trimmed();
}

// A whole number of at most six digits; a longer one reads as 999999, past
// any value a statistic takes.
bool readCount(const QString& text, int& value) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // Signs, blanks and empty text are refused here, so a value that is read is never negative.
    if (!digits.match(text).hasMatch()) return false;
    // The cap keeps toInt() from overflowing on long input, and sums of up to three such values
    // still fit an int.
    value = text.size() > 6 ? 999999 : text.toInt();
    return true;
}

// A ratio of three counts adding up to k, as nearly equal as they come.
QString threeWayExample(int k) {
    // The three rounded quotients add up to k for every k: 5 gives 2:2:1 and 6 gives 2:2:2. The
    // hint must satisfy the sum check in makeCondition().
    return QStringLiteral("%1:%2:%3").arg((k + 2) / 3).arg((k + 1) / 3).arg(k / 3);
}

} // namespace

bool statFits(const BetForm& form, BetStat stat, int zone) {
    // Refuses a bad zone before any range is read from it.
    if (zone < 0 || zone >= form.conditionZones()) return false;
    // A digit bet may repeat a digit and has fixed places, so the statistics for sets of distinct
    // balls are ruled out. 形态 is refused for balls in turn, because their count of distinct
    // numbers never varies.
    if (form.byPosition)
        return stat != BetStat::Consecutive && stat != BetStat::Ac && stat != BetStat::Interval1 &&
               stat != BetStat::Interval2 && stat != BetStat::Interval3 && stat != BetStat::IntervalRatio &&
               stat != BetStat::DanHits && stat != BetStat::Drawn;
    return stat != BetStat::Distinct;
}

std::vector<ConditionInput> offeredConditions(const BetForm& form) {
    std::vector<ConditionInput> out;
    const auto add = [&out](BetStat stat, int zone) {
        // Each starts switched off with empty values, so makeConditions() skips it until it is
        // turned on.
        out.push_back(ConditionInput{stat, zone, false, {}, {}});
    };
    for (const BetStat s : {BetStat::Sum, BetStat::Span, BetStat::SumTail, BetStat::Odd, BetStat::Big,
                            BetStat::Prime, BetStat::RoadRatio})
        add(s, 0);
    if (form.byPosition) {
        add(BetStat::Distinct, 0);
        add(BetStat::Repeats, 0);
        return out;
    }
    for (const BetStat s : {BetStat::Consecutive, BetStat::Ac, BetStat::IntervalRatio, BetStat::Repeats,
                            BetStat::DanHits, BetStat::Drawn})
        add(s, 0);
    // Later zones get only the sum and the odd ratio, and only with two or more picks.
    for (int zone = 1; zone < form.conditionZones(); ++zone)
        if (form.zonePicks(zone) >= 2) {
            add(BetStat::Sum, zone);
            add(BetStat::Odd, zone);
        }
    return out;
}

QString conditionLabel(const BetForm& form, BetStat stat, int zone) {
    const QString label = QString::fromUtf8(infoOf(stat).label);
    // The zone's name is put in front only when there are several zones, to tell equal statistics
    // apart.
    if (form.conditionZones() > 1 && zone >= 0 && zone < int(form.parts.size()))
        return form.parts[size_t(zone)].name + label;
    return label;
}

QString valuesHint(const BetForm& form, BetStat stat, int zone) {
    const int k = form.zonePicks(zone);
    const auto [low, high] = statSpan(form, stat, zone);
    if (stat == BetStat::Drawn) return {};
    if (isTwoWayRatio(stat)) {
        // Shows the even split in both directions: five picks give 2:3,3:2.
        const int half = k / 2;
        return QStringLiteral("如 %1:%2,%3:%4").arg(half).arg(k - half).arg(k - half).arg(half);
    }
    if (isThreeWayRatio(stat)) return QStringLiteral("如 %1").arg(threeWayExample(k));
    // The first pattern name is left out of the example, though makeCondition() accepts it too.
    if (stat == BetStat::Distinct && !form.patternNames.isEmpty())
        return QStringLiteral("如 %1").arg(form.patternNames.mid(1).join(QLatin1Char(',')));
    if (stat == BetStat::DanHits) return QStringLiteral("至少含几个胆，如 1-%1").arg(k);
    // A range about the middle, and a list of its ends and its middle.
    const int mid = (low + high) / 2;
    // A quarter of the span, centred and clamped to its ends. For a sum from 21 to 183 the middle
    // is 102 and the width 20, so the hint offers 82-122. The width is at least 1 even on a short
    // span.
    const int width = std::max(1, (high - low) / 8);
    const int from = std::max(low, mid - width);
    const int to = std::min(high, mid + width);
    return QStringLiteral("如 %1-%2 或 %1,%3,%2（可取 %4–%5）").arg(from).arg(to).arg(mid).arg(low).arg(high);
}

bool statOfName(const QString& name, BetStat& stat) {
    for (const StatInfo& i : kStats)
        if (name == QString::fromUtf8(i.key) || name == QString::fromUtf8(i.label)) {
            stat = i.stat;
            return true;
        }
    return false;
}

Expected<BetCondition> makeCondition(const BetForm& form, const ConditionInput& input) {
    BetCondition c;
    c.stat = input.stat;
    c.zone = input.zone;
    c.label = conditionLabel(form, input.stat, input.zone);
    const QString& name = c.label;
    if (!statFits(form, input.stat, input.zone))
        return failure(QStringLiteral("%1：本彩种的投注没有这一条件").arg(name));
    const int k = form.zonePicks(input.zone);
    const NumberRange range = form.zoneRange(input.zone);
    const int top = statSpan(form, input.stat, input.zone).second;
    // One slot per value from 0 to top, all refused until allow() marks them.
    c.allowed.assign(size_t(top + 1), 0);
    // This condition takes no typed values: 0, a combination not drawn before, is the one value
    // allowed.
    if (input.stat == BetStat::Drawn) {
        c.allowed[0] = 1;
        return c;
    }
    // Clamped to the table, so a wide range such as 100-999999 cannot write past its end.
    const auto allow = [&c, top](int from, int to) {
        for (int v = std::max(from, 0); v <= std::min(to, top); ++v)
            c.allowed[size_t(v)] = 1;
    };

    if (input.stat == BetStat::DanHits) {
        const QStringList items =
            plainValues(input.numbers)
                .split(QRegularExpression(QStringLiteral("[,\\s+]+")), Qt::SkipEmptyParts);
        if (items.isEmpty()) return failure(QStringLiteral("%1：没有填写胆码").arg(name));
        for (const QString& item : items) {
            int n = 0;
            if (!readCount(item, n) || !range.contains(n))
                return failure(QStringLiteral("%1：“%2”不是 %3–%4 的号码")
                                   .arg(name, item)
                                   .arg(range.low)
                                   .arg(range.high));
            // Bit n - low, so a number typed twice sets one bit and counts once in the check
            // against `least`.
            c.danMask |= std::uint64_t(1) << (n - range.low);
        }
    }

    const QStringList items =
        plainValues(input.values).split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    if (items.isEmpty()) return failure(QStringLiteral("%1：没有填写允许的值").arg(name));
    // Tracks the smallest value asked for; it starts above every possible one, so the first
    // smaller item replaces it.
    int least = top + 1;
    for (const QString& item : items) {
        if (item.contains(QLatin1Char(':'))) {
            const QStringList terms = item.split(QLatin1Char(':'));
            // Statistics that are not ratios get 0 and refuse any item with a colon.
            const int want = isTwoWayRatio(input.stat) ? 2 : isThreeWayRatio(input.stat) ? 3 : 0;
            if (want == 0) return failure(QStringLiteral("%1：“%2”不是数字").arg(name, item));
            if (terms.size() != want)
                return failure(QStringLiteral("%1：“%2”不是 %3 项的比").arg(name, item).arg(want));
            int counts[3] = {0, 0, 0};
            int total = 0;
            for (int t = 0; t < want; ++t) {
                if (!readCount(terms[t], counts[t]))
                    return failure(QStringLiteral("%1：“%2”不是数字").arg(name, terms[t]));
                total += counts[t];
            }
            if (total != k) return failure(QStringLiteral("%1：“%2”各项之和不是 %3").arg(name, item).arg(k));
            // With six picks, 2:4 becomes 2 and 2:2:2 becomes 2 * 7 + 2 = 16. The sum check above
            // keeps each count at k or less, so two different ratios cannot share a value.
            const int value = want == 2 ? counts[0] : counts[0] * (k + 1) + counts[1];
            allow(value, value);
            least = std::min(least, value);
            continue;
        }
        // A plain number cannot stand for a three-part ratio, so the packed form never has to be
        // typed.
        if (isThreeWayRatio(input.stat))
            return failure(
                QStringLiteral("%1：“%2”不是比，请写成 %3 这样").arg(name, item, threeWayExample(k)));
        if (input.stat == BetStat::Distinct) {
            const qsizetype named = form.patternNames.indexOf(item);
            if (named >= 0) {
                // Names are listed by their count of distinct digits starting at 1, so the name at
                // index 0 stands for value 1. Other text falls through and is read as a number or
                // a range.
                allow(int(named) + 1, int(named) + 1);
                least = std::min(least, int(named) + 1);
                continue;
            }
        }
        // The search starts at the second character, so a leading dash is not taken for a range
        // and "-5" is reported as no number. In "1-2-3" the part after the first dash fails to
        // read.
        const qsizetype dash = item.indexOf(QLatin1Char('-'), 1);
        int from = 0;
        int to = 0;
        if (dash > 0) {
            const QString a = item.left(dash);
            const QString b = item.mid(dash + 1);
            if (!readCount(a, from)) return failure(QStringLiteral("%1：“%2”不是数字").arg(name, a));
            if (!readCount(b, to)) return failure(QStringLiteral("%1：“%2”不是数字").arg(name, b));
            if (from > to)
                return failure(QStringLiteral("%1：最小值 %2 大于最大值 %3").arg(name).arg(from).arg(to));
        } else {
            if (!readCount(item, from)) return failure(QStringLiteral("%1：“%2”不是数字").arg(name, item));
            to = from;
        }
        allow(from, to);
        least = std::min(least, from);
    }
    if (input.stat == BetStat::DanHits) {
        // If even the smallest count asked for exceeds the 胆 given, no bet could meet the
        // condition: 3-4 with two of them is refused, while 2-4 is accepted.
        const int set = std::popcount(c.danMask);
        if (least > set)
            return failure(QStringLiteral("%1：只有 %2 个胆码，含不到 %3 个").arg(name).arg(set).arg(least));
    }
    return c;
}

Expected<std::vector<BetCondition>> makeConditions(const BetForm& form,
                                                   const std::vector<ConditionInput>& inputs) {
    std::vector<BetCondition> out;
    for (const ConditionInput& input : inputs) {
        // Inputs switched off are not checked, so bad text in one does not stop the others.
        if (!input.on) continue;
        Expected<BetCondition> c = makeCondition(form, input);
        if (!c) return failure(c.error());
        // The order of the inputs is kept.
        out.push_back(std::move(*c));
    }
    return out;
}
