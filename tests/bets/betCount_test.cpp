// Counting the bets: every game's whole space by hand, and each condition,
// the chosen numbers, the 胆 and the funnel's order against a brute-force
// count over a small two-zone game and Kosmar's three digits, where every
// bet is listed and judged by the plain definitions; the list holds exactly
// those bets, and a real draw leaves the funnel where they say.
#include "bets/betCount.h"
#include "bets/betList.h"

#include "games/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

// Twelve balls of which a bet names four, and five of which it names two.
BetForm smallBallForm() {
    BetForm f;
    // Positions count from 1 across the whole draw, so the second zone continues at 5. The form
    // has C(12, 4) * C(5, 2) = 495 * 10 = 4,950 bets, few enough to list for every condition.
    f.parts = {BetPart{QStringLiteral("前区"), {1, 2, 3, 4}, NumberRange{1, 12}, 4, {}},
               BetPart{QStringLiteral("后区"), {5, 6}, NumberRange{1, 5}, 2, {}}};
    return f;
}

// Every bet of the form, each as a draw's numbers (position 1 first), in the
// list's order: the first part varies slowest, a zone's numbers ascend.
std::vector<std::vector<int>> everyBet(const BetForm& form) {
    // perPart holds the possible choices of each part by itself. The bets are then the product of
    // these lists, built one part at a time.
    std::vector<std::vector<std::vector<int>>> perPart;
    for (const BetPart& part : form.parts) {
        std::vector<std::vector<int>> choices;
        const int n = part.range.count();
        if (form.byPosition) {
            for (int i = 0; i < n; ++i)
                choices.push_back({part.range.low + i});
        } else {
            // The mask marks the chosen numbers and must start with all its true values in front,
            // the greatest arrangement. prev_permutation then steps down through every other one
            // and returns false after the last. Read from left to right, the masks give 1 2 3 4,
            // then 1 2 3 5, and so on, which is the order the list is compared in.
            std::vector<bool> pick(size_t(n), false);
            std::fill(pick.begin(), pick.begin() + part.picks, true);
            do {
                std::vector<int> c;
                for (int i = 0; i < n; ++i)
                    if (pick[size_t(i)]) c.push_back(part.range.low + i);
                choices.push_back(c);
            } while (std::prev_permutation(pick.begin(), pick.end()));
        }
        perPart.push_back(choices);
    }
    // The product starts from one empty bet. Starting from an empty list would leave no head to
    // extend and give no bets at all.
    std::vector<std::vector<int>> out{{}};
    for (const auto& choices : perPart) {
        // Heads are the outer loop and the new part's choices the inner one, which makes the first
        // part vary slowest. Swapping the loops would keep the counts but break the comparison
        // with the list's order.
        std::vector<std::vector<int>> next;
        for (const auto& head : out)
            for (const auto& c : choices) {
                std::vector<int> bet = head;
                bet.insert(bet.end(), c.begin(), c.end());
                next.push_back(bet);
            }
        out = next;
    }
    return out;
}

// The numbers of condition zone `zone` of a bet.
std::vector<int> zoneOf(const BetForm& form, int zone, const std::vector<int>& bet) {
    // A zone can span several parts, as when each digit is a part of its own, so the numbers are
    // gathered over all of them. Positions start at 1 and the bet's vector at 0, hence p - 1.
    std::vector<int> out;
    for (const int part : form.partsOfZone(zone))
        for (const int p : form.parts[size_t(part)].positions)
            out.push_back(bet[size_t(p - 1)]);
    return out;
}

// What the past draws a condition looks at hold.
struct Past {
    std::vector<int> last;                     // the draw before, position 1 first
    std::vector<std::vector<int>> drawnBefore; // every draw before
};

// The statistic by its plain definition.
int plainStat(const BetForm& form, const ConditionInput& in, const Past& past, const std::vector<int>& bet) {
    // z stays in position order, which the by-position repeats rely on, while a sorted copy serves
    // the statistics that need neighbours or extremes.
    const std::vector<int> z = zoneOf(form, in.zone, bet);
    const NumberRange r = form.zoneRange(in.zone);
    const int k = int(z.size());
    // 1 counts as prime here and 0 does not.
    static const std::set<int> primes{1, 2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31};
    // third has room for numbers up to 12 only, since (12 - 1) / 4 is 2. The digit games fit as
    // well: 9 gives 2, and 0 gives 0 because integer division truncates toward zero.
    int sum = 0, odd = 0, big = 0, prime = 0, road[3] = {0, 0, 0}, third[3] = {0, 0, 0};
    for (const int n : z) {
        sum += n;
        odd += n % 2;
        // A number is big when it lies at least as far from the low end as from the high end. For
        // 1–12 that means 7 and up, for digits 5 and up, and in 1–5 the middle number 3 counts as
        // big.
        big += (n - r.low) >= (r.high - n);
        prime += primes.contains(n);
        ++road[n % 3];
        // The small game's thirds: 1–4, 5–8, 9–12.
        ++third[(n - 1) / 4];
    }
    std::vector<int> sorted = z;
    std::sort(sorted.begin(), sorted.end());
    switch (in.stat) {
    case BetStat::Sum:
        return sum;
    case BetStat::Span:
        return sorted.back() - sorted.front();
    case BetStat::SumTail:
        return sum % 10;
    case BetStat::Odd:
        return odd;
    case BetStat::Big:
        return big;
    case BetStat::Prime:
        return prime;
    case BetStat::Road0:
    case BetStat::Road1:
    case BetStat::Road2:
        // The subtraction relies on Road0, Road1 and Road2 being consecutive enumerators in that
        // order. The interval cases below rely on the same for theirs.
        return road[int(in.stat) - int(BetStat::Road0)];
    case BetStat::RoadRatio:
        // road[1] is at most k, so multiplying road[0] by k + 1 gives each ratio a value of its
        // own. With four numbers, 2:1:1 becomes 2 * 5 + 1 = 11. The third count follows from the
        // other two.
        return road[0] * (k + 1) + road[1];
    case BetStat::Consecutive: {
        // Neighbouring pairs are counted, not runs: 5 6 7 8 gives 3, and 1 2 7 8 gives 2.
        int pairs = 0;
        for (size_t i = 1; i < sorted.size(); ++i)
            pairs += sorted[i] == sorted[i - 1] + 1;
        return pairs;
    }
    case BetStat::Ac: {
        // The value is the number of distinct differences less k - 1. For 1 2 5 8 the differences
        // are 1, 3, 4, 6 and 7, so it is 5 - 3 = 2; for 1 2 3 4 it is 3 - 3 = 0.
        std::set<int> differences;
        for (size_t i = 0; i < sorted.size(); ++i)
            for (size_t j = i + 1; j < sorted.size(); ++j)
                differences.insert(sorted[j] - sorted[i]);
        return int(differences.size()) - (k - 1);
    }
    case BetStat::Interval1:
    case BetStat::Interval2:
    case BetStat::Interval3:
        return third[int(in.stat) - int(BetStat::Interval1)];
    case BetStat::IntervalRatio:
        return third[0] * (k + 1) + third[1];
    case BetStat::Repeats: {
        // Digits repeat only in the same position: after 4 9 1, the bet 9 4 1 repeats one digit,
        // the final 1. Balls repeat wherever they stand in the last draw.
        const std::vector<int> last = zoneOf(form, in.zone, past.last);
        int repeats = 0;
        for (size_t i = 0; i < z.size(); ++i)
            repeats += form.byPosition ? z[i] == last[i] : std::count(last.begin(), last.end(), z[i]) > 0;
        return repeats;
    }
    case BetStat::DanHits: {
        // Numbers are matched as text, so a case must write them without leading zeros and with
        // single spaces: "1 4 7 10", not "01 04".
        const QStringList set = in.numbers.split(QLatin1Char(' '));
        int hits = 0;
        for (const int n : z)
            hits += set.contains(QString::number(n));
        return hits;
    }
    case BetStat::Distinct:
        return int(std::set<int>(z.begin(), z.end()).size());
    case BetStat::Drawn:
        // Both sides are sorted before comparing, so a past draw matches whatever order its
        // numbers were given in.
        for (const auto& d : past.drawnBefore) {
            std::vector<int> dz = zoneOf(form, in.zone, d);
            std::sort(dz.begin(), dz.end());
            if (dz == sorted) return 1;
        }
        return 0;
    }
    return -1;
}

// The values the condition's text allows, read plainly: "a-b", "a", "a:b[:c]", a 形态 name.
bool plainAllows(const BetForm& form, const ConditionInput& in, int value) {
    // Drawn carries no values text. It keeps the bets whose zone numbers have not come up before,
    // for which plainStat gives 0.
    if (in.stat == BetStat::Drawn) return value == 0;
    // k must be the same count plainStat uses, or the two would encode a three-term ratio
    // differently.
    const int k = form.zonePicks(in.zone);
    for (const QString& item : in.values.split(QLatin1Char(','))) {
        const QStringList terms = item.split(QLatin1Char(':'));
        if (terms.size() == 3 && terms[0].toInt() * (k + 1) + terms[1].toInt() == value) return true;
        if (terms.size() == 2 && terms[0].toInt() == value) return true;
        // A pattern's value is its place in patternNames counted from 1, so 组三, the second name,
        // is 2. The continue keeps a name that did not match from reaching the number branch,
        // where toInt would turn it into 0.
        if (form.patternNames.contains(item)) {
            if (form.patternNames.indexOf(item) + 1 == value) return true;
            continue;
        }
        // A single value splits into a list of one, whose front and back are the same, so "5" is
        // read as 5 to 5.
        const QStringList ends = item.split(QLatin1Char('-'));
        if (terms.size() == 1 && value >= ends.front().toInt() && value <= ends.back().toInt()) return true;
    }
    return false;
}

BetContext contextOf(const BetForm& form, const Past& past) {
    BetContext context;
    for (const auto& d : past.drawnBefore)
        context.add(form, d);
    // The last draw is added after the others because it is the one repeats are measured against.
    // plainStat looks for Drawn in drawnBefore alone, so a past used with that condition has to
    // list its last draw there too. kBallPast does so; kDigitPast does not, and no Drawn condition
    // is used with it.
    context.add(form, past.last);
    return context;
}

// The bets the numbers keep, by their modes.
bool plainChosen(const BetForm& form, const BetNumbers& numbers, const std::vector<int>& bet) {
    for (size_t i = 0; i < form.parts.size(); ++i) {
        const BetPart& part = form.parts[i];
        // Each part is judged against its own numbers only. A killed number must be absent and a 胆
        // present, while a number that is merely chosen neither helps nor harms.
        std::set<int> named;
        for (const int p : part.positions)
            named.insert(bet[size_t(p - 1)]);
        for (int n = part.range.low; n <= part.range.high; ++n) {
            const NumberMode m = numbers.mode(int(i), n, form);
            if ((m == NumberMode::Killed && named.contains(n)) ||
                (m == NumberMode::Dan && !named.contains(n)))
                return false;
        }
    }
    return true;
}

// The funnel counted by brute force: 选号后, then after each condition.
std::vector<std::uint64_t> plainFunnel(const BetForm& form, const BetNumbers& numbers,
                                       const std::vector<ConditionInput>& inputs, const Past& past,
                                       std::vector<std::vector<int>>* kept = nullptr) {
    // steps[0] counts the bets left after the numbers are chosen, and steps[i] those left after
    // the first i conditions.
    std::vector<std::uint64_t> steps(inputs.size() + 1, 0);
    for (const auto& bet : everyBet(form)) {
        if (!plainChosen(form, numbers, bet)) continue;
        // The loop stops at the first condition the bet fails, which makes the counts depend on
        // the order. A bet that passes the first condition and fails the second has passed = 1 and
        // is counted in steps[0] and steps[1].
        size_t passed = 0;
        while (passed < inputs.size() &&
               plainAllows(form, inputs[passed], plainStat(form, inputs[passed], past, bet)))
            ++passed;
        for (size_t s = 0; s <= passed; ++s)
            ++steps[s];
        // Kept bets stay in the order of everyBet, so the caller can compare them with the list
        // index by index.
        if (kept && passed == inputs.size()) kept->push_back(bet);
    }
    return steps;
}

std::vector<std::uint64_t> countedFunnel(const BetFunnel& f) {
    std::vector<std::uint64_t> out;
    // The first step, the whole space, and the closing 最终 are dropped so the result lines up with
    // plainFunnel. One condition gives four steps, of which 1 and 2 remain. Writing i + 1 < size
    // avoids the unsigned wrap that size - 1 would have on an empty funnel.
    for (size_t i = 1; i + 1 < f.steps.size(); ++i)
        out.push_back(f.steps[i].bets);
    return out;
}

const Past kBallPast{{2, 5, 8, 11, 1, 4}, {{1, 2, 3, 4, 2, 3}, {3, 6, 9, 12, 1, 5}, {2, 5, 8, 11, 1, 4}}};
const Past kDigitPast{{4, 9, 1}, {{1, 2, 3}, {5, 5, 0}}};

struct Case {
    BetStat stat;
    int zone;
    const char* values;
    // Only the DanHits case fills this in, so the others can leave it out.
    const char* numbers = "";
};

// Hurvat, for instance, has C(33, 6) = 1,107,568 red sets times 16 blue balls, which is
// 17,721,088. With no conditions the first step and the final count must agree, and each bet costs
// 2 元.
TEST(BetCount, EveryGamesWholeSpaceIsCountedByHand) {
    const std::map<QString, std::uint64_t> all{
        {"tarvik", 10000000}, {"brenok", 100000},  {"kosmar", 1000},     {"hurvat", 17721088},
        {"varnel", 21425712}, {"oskeln", 2629575}, {"redmira", 2035800}, {"glimon", 3003}};
    // Every registered game is visited, and all.at throws for one the table lacks, so a new game
    // needs its count added here.
    for (const QString& game : profileNames()) {
        SCOPED_TRACE(game.toStdString());
        const BetForm& form = profileByName(game)->bets;
        for (const BetPart& part : form.parts)
            EXPECT_FALSE(part.kindTable.isEmpty()) << part.name.toStdString();
        const Expected<BetFunnel> f = countBets(form, allChosen(form), {}, BetContext{});
        ASSERT_TRUE(f) << f.error().toStdString();
        EXPECT_EQ(f->steps.front().bets, all.at(game));
        EXPECT_EQ(f->bets(), all.at(game));
        EXPECT_EQ(f->cost(), 2 * all.at(game));
    }
}

TEST(BetCount, DanAndKilledNumbersCountAsByHand) {
    // 胆拖: two 胆 and six more red balls give C(6, 4) red sets, with three blue balls 45 bets.
    const BetForm& form = profileByName(QStringLiteral("hurvat"))->bets;
    BetNumbers numbers = allChosen(form);
    // Both parts are killed outright first, so only the numbers named below take part. The two 胆
    // fill two of the six red places, leaving C(6, 4) = 15 ways to fill the rest, times 3 blue
    // balls.
    setPart(numbers, form, 0, NumberMode::Killed);
    setPart(numbers, form, 1, NumberMode::Killed);
    for (const int n : {3, 17})
        numbers.setMode(0, n, form, NumberMode::Dan);
    for (const int n : {1, 5, 9, 20, 28, 33})
        numbers.setMode(0, n, form, NumberMode::Chosen);
    for (const int n : {2, 8, 16})
        numbers.setMode(1, n, form, NumberMode::Chosen);
    const Expected<BetFunnel> f = countBets(form, numbers, {}, BetContext{});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->steps[1].name, QStringLiteral("选号后"));
    EXPECT_EQ(f->bets(), 45u);
    EXPECT_EQ(f->summary(), QStringLiteral("共 45 注，90 元"));
}

TEST(BetCount, EachConditionCountsAsItsDefinitionOverEveryBet) {
    const BetForm ball = smallBallForm();
    BetForm digit = profileByName(QStringLiteral("kosmar"))->bets;
    const std::vector<Case> ballCases{
        {BetStat::Sum, 0, "18-26"},     {BetStat::Span, 0, "5,7,9-10"},
        {BetStat::SumTail, 0, "0,3,7"}, {BetStat::Odd, 0, "1:3,2:2"},
        {BetStat::Big, 0, "3:1"},       {BetStat::Prime, 0, "2-3"},
        {BetStat::Road0, 0, "1"},       {BetStat::Road1, 0, "0,2"},
        {BetStat::Road2, 0, "1-2"},     {BetStat::RoadRatio, 0, "2:1:1,1:2:1,0:2:2"},
        {BetStat::Consecutive, 0, "1"}, {BetStat::Ac, 0, "2-3"},
        {BetStat::Interval1, 0, "2"},   {BetStat::Interval2, 0, "0-1"},
        {BetStat::Interval3, 0, "1"},   {BetStat::IntervalRatio, 0, "2:1:1,1:1:2"},
        {BetStat::Repeats, 0, "1"},     {BetStat::DanHits, 0, "2-4", "1 4 7 10"},
        {BetStat::Drawn, 0, ""},        {BetStat::Sum, 1, "4-6"},
        {BetStat::Odd, 1, "1:1"}};
    const std::vector<Case> digitCases{
        {BetStat::Sum, 0, "10-14"},    {BetStat::Span, 0, "3-5"},        {BetStat::SumTail, 0, "2,5"},
        {BetStat::Odd, 0, "1:2"},      {BetStat::Big, 0, "2"},           {BetStat::Prime, 0, "1-2"},
        {BetStat::Road0, 0, "1"},      {BetStat::RoadRatio, 0, "1:1:1"}, {BetStat::Distinct, 0, "组三"},
        {BetStat::Distinct, 0, "1,3"}, {BetStat::Repeats, 0, "1"}};
    // Both kinds of bet run through the same loop. The tuples hold copies of the form, cases and
    // past, and one context serves all the cases of a form.
    for (const auto& [form, cases, past] :
         {std::tuple{ball, ballCases, kBallPast}, std::tuple{digit, digitCases, kDigitPast}}) {
        const BetContext context = contextOf(form, past);
        for (const Case& c : cases) {
            const ConditionInput in{c.stat, c.zone, true, QString::fromUtf8(c.values),
                                    QString::fromUtf8(c.numbers)};
            SCOPED_TRACE(conditionLabel(form, c.stat, c.zone).toStdString() + " " + c.values);
            const Expected<BetCondition> condition = makeCondition(form, in);
            ASSERT_TRUE(condition) << condition.error().toStdString();
            const Expected<BetFunnel> f = countBets(form, allChosen(form), {*condition}, context);
            ASSERT_TRUE(f);
            const std::vector<std::uint64_t> plain = plainFunnel(form, allChosen(form), {in}, past);
            EXPECT_EQ(countedFunnel(*f), plain);
            // The condition must keep some bets and cut others. Otherwise a count that ignored it,
            // or one that rejected everything, could still agree with the brute force.
            EXPECT_GT(plain.back(), 0u);
            EXPECT_LT(plain.back(), plain.front());
        }
    }
}

TEST(BetCount, TheFunnelAndTheListFollowTheNumbersAndTheConditionsInOrder) {
    // Conditions of both zones interleaved, over numbers with kills and a 胆,
    // for both kinds of bet; the list holds exactly the bets the brute force
    // keeps, in its order.
    const BetForm ball = smallBallForm();
    BetNumbers ballNumbers = allChosen(ball);
    // With 6 as 胆 and 2 killed, three more balls come from the other ten: C(10, 3) = 120 sets.
    // Four back balls remain, giving C(4, 2) = 6 pairs, so 720 bets enter the conditions.
    ballNumbers.setMode(0, 6, ball, NumberMode::Dan);
    ballNumbers.setMode(0, 2, ball, NumberMode::Killed);
    ballNumbers.setMode(1, 3, ball, NumberMode::Killed);
    const std::vector<ConditionInput> ballInputs{{BetStat::Sum, 0, true, "16-30", ""},
                                                 {BetStat::Odd, 1, true, "1:1", ""},
                                                 {BetStat::Consecutive, 0, true, "0-1", ""},
                                                 {BetStat::Drawn, 0, true, "", ""},
                                                 {BetStat::Repeats, 0, true, "0-1", ""}};
    const BetForm& digit = profileByName(QStringLiteral("brenok"))->bets;
    BetNumbers digitNumbers = allChosen(digit);
    // Seven digits stay at the second position and five at the fifth, so 10 * 7 * 10 * 10 * 5 =
    // 35,000 of the 100,000 bets enter the conditions.
    for (const int d : {0, 3, 7})
        digitNumbers.setMode(1, d, digit, NumberMode::Killed);
    for (int d = 5; d <= 9; ++d)
        digitNumbers.setMode(4, d, digit, NumberMode::Killed);
    const std::vector<ConditionInput> digitInputs{{BetStat::Sum, 0, true, "18-28", ""},
                                                  {BetStat::Distinct, 0, true, "4-5", ""},
                                                  {BetStat::Repeats, 0, true, "1-2", ""},
                                                  {BetStat::Big, 0, true, "2:3,3:2", ""}};
    // No earlier draws are listed, since the digit conditions look back only through Repeats,
    // which needs just the last one.
    const Past digitPast{{1, 2, 3, 4, 5}, {}};
    for (const auto& [form, numbers, inputs, past] :
         {std::tuple{ball, ballNumbers, ballInputs, kBallPast},
          std::tuple{digit, digitNumbers, digitInputs, digitPast}}) {
        const BetContext context = contextOf(form, past);
        const std::vector<BetCondition> conditions = makeConditions(form, inputs).value();
        const Expected<BetFunnel> f = countBets(form, numbers, conditions, context);
        ASSERT_TRUE(f);
        std::vector<std::vector<int>> kept;
        EXPECT_EQ(countedFunnel(*f), plainFunnel(form, numbers, inputs, past, &kept));
        // Steps 0 and 1 are the whole space and 选号后, so the first condition sits at index 2.
        EXPECT_EQ(f->steps[2].name, conditions[0].label);
        EXPECT_EQ(f->steps.back().name, QStringLiteral("最终"));

        const Expected<BetList> list = BetList::build(form, numbers, conditions, context);
        ASSERT_TRUE(list);
        // The counts must agree before the loop, since the list's index is used directly on kept.
        ASSERT_EQ(list->count(), kept.size());
        ASSERT_EQ(list->count(), f->bets());
        // The stride grows with the list, so at most 500 bets are compared: a list of 720 would be
        // read at every second bet.
        for (std::uint64_t i = 0; i < list->count(); i += 1 + list->count() / 500) {
            std::vector<int> flat;
            for (const auto& part : list->bet(i))
                flat.insert(flat.end(), part.begin(), part.end());
            ASSERT_EQ(flat, kept[size_t(i)]) << "bet " << i;
            // The real draw that is this bet passes; killing one of its numbers cuts it at 选号.
            EXPECT_EQ(cutStepOf(form, numbers, conditions, context, flat), -1);
        }
    }
}

TEST(BetCount, ARealDrawLeavesAtTheFirstStepItFails) {
    const BetForm form = smallBallForm();
    const BetContext context = contextOf(form, kBallPast);
    BetNumbers numbers = allChosen(form);
    // The result of cutStepOf is -1 for a draw that passes everything, 0 for one stopped by the
    // numbers, and i for one stopped by the i-th condition counted from 1.
    numbers.setMode(0, 12, form, NumberMode::Killed);
    const std::vector<BetCondition> conditions =
        makeConditions(form, {{BetStat::Sum, 0, true, "10-20", ""}, {BetStat::Odd, 0, true, "2:2", ""}})
            .value();
    struct {
        std::vector<int> drawn;
        int cut;
    } const draws[] = {
        {{1, 2, 5, 8, 1, 2}, -1}, // 和值 16, two odd
        {{1, 2, 5, 12, 1, 2}, 0}, // 12 killed
        {{1, 2, 9, 11, 1, 2}, 1}, // 和值 23
        {{1, 3, 5, 8, 1, 2}, 2},  // three odd
        {{1, 2, 5, 40, 1, 2}, 0}, // a number the zone lacks
    };
    for (const auto& d : draws)
        EXPECT_EQ(cutStepOf(form, numbers, conditions, context, d.drawn), d.cut);
    // The first draw passed everything above, so the new 胆 9, which it lacks, is the only reason
    // it now stops at step 0.
    numbers.setMode(0, 9, form, NumberMode::Dan);
    EXPECT_EQ(cutStepOf(form, numbers, conditions, context, draws[0].drawn), 0); // the 胆 did not come
}

TEST(BetCount, AnEmptiedFunnelNamesTheStep) {
    const BetForm form = smallBallForm();
    const std::vector<BetCondition> conditions = makeConditions(form, {{BetStat::Sum, 0, true, "20-30", ""},
                                                                       {BetStat::Span, 0, true, "3", ""},
                                                                       {BetStat::Odd, 1, true, "2:0", ""}})
                                                     .value();
    const Expected<BetFunnel> f = countBets(form, allChosen(form), conditions, BetContext{});
    ASSERT_TRUE(f);
    // A span of 3 over four balls forces four neighbours, and a sum of 20 to 30 leaves those
    // starting at 4, 5 or 6 (22, 26, 30). With the three odd pairs from 1, 3 and 5 that makes nine
    // bets.
    EXPECT_GT(f->bets(), 0u); // four neighbours such as 5 6 7 8, and two odd back balls
    EXPECT_EQ(f->emptiedAt(), -1);
    // Without an odd back ball the last step empties the funnel.
    BetNumbers none = allChosen(form);
    // Balls 2 and 4 remain, just enough for the two the zone needs. The numbers are therefore
    // accepted, and it is the condition that empties the funnel.
    for (const int n : {1, 3, 5})
        none.setMode(1, n, form, NumberMode::Killed);
    const Expected<BetFunnel> empty = countBets(form, none, conditions, BetContext{});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->bets(), 0u);
    // Index 4 is the third condition, after the whole space, 选号后 and the first two conditions. The
    // closing 最终 is 0 as well, so the step named is the first one to reach zero.
    EXPECT_EQ(empty->emptiedAt(), 4);
    EXPECT_EQ(empty->summary(), QStringLiteral("没有符合条件的投注（“后区奇偶比”一步后为 0 注）"));
}

} // namespace
