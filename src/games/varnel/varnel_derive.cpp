// The neighbour and run columns cross from the front zone into the back zone,
// and the previous draw is the newest stored one, whatever its issue.
#include "games/varnel/varnel_derive.h"

#include <QHash>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kBalls = 7;
// Index of the first back box: front numbers sit at 0 to 4, back numbers at 5 and 6. The loops and
// both tallies split the draw here, so the numbers must arrive in that order.
constexpr int kFront = 5;
// Modulus for the serial before and the serial after, which wrap at the turn of the year.
constexpr int kSerialsPerYear = 154;

// A zone's highest number and the limit between small and big. A number equal to bigAbove is still
// small: front 17 is small and 18 big, back 6 is small and 7 big.
struct ZoneRule {
    int top;
    int bigAbove;
};

constexpr ZoneRule kFrontRule{35, 17};
constexpr ZoneRule kBackRule{12, 6};

// The cap is the zone's largest prime, so a 13 passed as a back number is not prime and
// isComposite then takes it.
bool isPrime(int x, bool front) {
    static constexpr int primes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31};
    const int top = front ? 31 : 11;
    return x <= top && std::find(std::begin(primes), std::end(primes), x) != std::end(primes);
}

// A front 1 is neither prime nor composite; a back 1 counts as composite.
bool isComposite(int x, bool front) {
    return !isPrime(x, front) && (!front || x != 1);
}

// Front bands are seven wide: 7 gives 1, 8 gives 2, 35 gives 5. Back bands are pairs up to 8, and
// 9 to 12 share band 5. A 0 standing for an absent number lands in band 1, because integer
// division rounds -1 / 7 to 0.
int fiveBand(int x, bool front) {
    if (front) return (x - 1) / 7 + 1;
    return x > 8 ? 5 : (x - 1) / 2 + 1;
}

// The front splits into 1-12, 13-24 and 25-35, the back into fours: 4 gives 1, 5 gives 2, 12 gives
// 3.
int threeBand(int x, bool front) {
    if (front) return x > 24 ? 3 : (x - 1) / 12 + 1;
    return (x - 1) / 4 + 1;
}

QString col(int ball, QChar letter) {
    return QStringLiteral("L%1%2").arg(ball).arg(letter);
}

// Counts and sums of one zone's numbers by a property.
struct Tally {
    // Each number goes to either big or small and to either even or odd. Prime and composite
    // counts can fall short of the zone's size, since a front 1 enters neither.
    int bigCount = 0, smallCount = 0, bigSum = 0, smallSum = 0;
    int evenCount = 0, oddCount = 0, evenSum = 0, oddSum = 0;
    int compositeCount = 0, primeCount = 0, compositeSum = 0, primeSum = 0;
    // sameBox wants the number in the same box of the previous draw; amongPrevious accepts it in
    // any box of the same zone.
    int sameBox = 0, amongPrevious = 0;
};

// Looks only at the boxes from first up to but not including last, in both draws, so a front 5
// never matches a back 5. Both vectors must already hold last entries. If the previous zone was 3
// 8 10 20 30 and this one is 8 9 10 21 30, sameBox is 2 (10 and 30) and amongPrevious is 3 (8 as
// well).
Tally tally(const std::vector<int>& x, const std::vector<int>& prev, int first, int last,
            const ZoneRule& rule, bool front) {
    Tally t;
    for (int i = first; i < last; ++i) {
        const int v = x[size_t(i)];
        (v > rule.bigAbove ? t.bigCount : t.smallCount) += 1;
        (v > rule.bigAbove ? t.bigSum : t.smallSum) += v;
        (v % 2 == 0 ? t.evenCount : t.oddCount) += 1;
        (v % 2 == 0 ? t.evenSum : t.oddSum) += v;
        if (isComposite(v, front)) {
            ++t.compositeCount;
            t.compositeSum += v;
        }
        if (isPrime(v, front)) {
            ++t.primeCount;
            t.primeSum += v;
        }
        if (v == prev[size_t(i)]) ++t.sameBox;
        // Numbers out of the zone's range are never marked, as 0 is not.
        const bool marked = v >= 1 && v <= rule.top &&
                            std::find(prev.begin() + first, prev.begin() + last, v) != prev.begin() + last;
        if (marked) ++t.amongPrevious;
    }
    return t;
}

} // namespace

// Builds the columns that depend on the numbers alone, keyed by name; computeVarnelColumns adds
// those of issue and date. Both draws are copied and brought to seven boxes: absent numbers become
// 0 and extra ones are dropped, so the fixed indexes below stay in range. A filled-in 0 still
// counts as small, even and composite.
QHash<QString, int> varnelNumberColumns(const std::vector<int>& numbers, const std::vector<int>& prevDraw) {
    std::vector<int> x = numbers;
    x.resize(kBalls, 0);
    std::vector<int> prev = prevDraw;
    prev.resize(kBalls, 0);
    int all = 0;
    for (int v : x)
        all += v;

    QHash<QString, int> c;
    for (int i = 0; i < kBalls; ++i) {
        const int v = x[size_t(i)];
        const bool front = i < kFront;
        const ZoneRule& rule = front ? kFrontRule : kBackRule;
        // The boxes form a ring: box 1 has 7 and 2 as neighbours, box 7 has 6 and 1. Adding kBalls
        // before the remainder keeps the index from going negative at i = 0.
        const int before = x[size_t((i + kBalls - 1) % kBalls)];
        const int after = x[size_t((i + 1) % kBalls)];
        const int b = i + 1;
        c[col(b, 'A')] = v;
        c[col(b, 'B')] = v > rule.bigAbove ? 1 : 0;
        c[col(b, 'C')] = v % 2;
        c[col(b, 'D')] = v % 5;
        c[col(b, 'E')] = v % 3;
        c[col(b, 'F')] = fiveBand(v, front);
        c[col(b, 'G')] = v * v;
        c[col(b, 'H')] = rule.top - v;
        // The sum of the other six numbers.
        c[col(b, 'I')] = all - v;
        c[col(b, 'J')] = v * v * v;
        c[col(b, 'K')] = before + after;
        c[col(b, 'L')] = std::abs(before - after);
        c[col(b, 'S')] = threeBand(v, front);
        c[col(b, 'T')] = v % 10;
    }

    // Counts steps of exactly +1 and +2 between adjacent boxes, so the result depends on box
    // order. For 3 4 5 10 12 and 1 2, runs is 3 (3-4, 4-5, 1-2) and jumps is 1 (10-12).
    int runs = 0, jumps = 0;
    for (int i = 1; i < kBalls; ++i) {
        if (x[size_t(i)] == x[size_t(i - 1)] + 1) ++runs;
        if (x[size_t(i)] == x[size_t(i - 1)] + 2) ++jumps;
    }
    const int frontSum = all - x[5] - x[6];
    const int backSum = x[5] + x[6];
    // Unlike runs and jumps, the widest step stays inside the front zone: 3 4 5 10 12 gives 5,
    // from 5 to 10.
    int widest = 0;
    for (int i = 1; i < kFront; ++i)
        widest = std::max(widest, std::abs(x[size_t(i)] - x[size_t(i - 1)]));

    const Tally f = tally(x, prev, 0, kFront, kFrontRule, true);
    const Tally k = tally(x, prev, kFront, kBalls, kBackRule, false);

    c[QStringLiteral("L1M")] = runs;
    c[QStringLiteral("L2M")] = std::abs(frontSum - backSum);
    c[QStringLiteral("L3M")] = jumps;
    c[QStringLiteral("L4M")] = std::abs(frontSum - backSum) % 10;
    c[QStringLiteral("L2N")] = frontSum;
    c[QStringLiteral("L3N")] = frontSum % 10;
    c[QStringLiteral("L4N")] = f.bigCount;
    c[QStringLiteral("L5N")] = f.smallCount;
    c[QStringLiteral("L6N")] = f.bigSum;
    c[QStringLiteral("L7N")] = f.smallSum;
    c[QStringLiteral("L1O")] = f.evenCount;
    c[QStringLiteral("L2O")] = f.oddCount;
    c[QStringLiteral("L3O")] = f.evenSum;
    c[QStringLiteral("L4O")] = f.oddSum;
    c[QStringLiteral("L5O")] = f.compositeCount;
    c[QStringLiteral("L6O")] = f.primeCount;
    c[QStringLiteral("L7O")] = f.compositeSum;
    c[QStringLiteral("L1P")] = f.primeSum;
    c[QStringLiteral("L2P")] = f.sameBox;
    c[QStringLiteral("L3P")] = f.amongPrevious;
    c[QStringLiteral("L4P")] = widest;
    c[QStringLiteral("L5P")] = x[4] - x[0]; // in box order, so it may be negative
    c[QStringLiteral("L6P")] = all;
    c[QStringLiteral("L7P")] = all % 10;
    // From L1Q to L7R the fourteen values of L4N to L3P come again in the same order, now for both
    // zones together. A change to one block needs the same change in the other.
    c[QStringLiteral("L1Q")] = f.bigCount + k.bigCount;
    c[QStringLiteral("L2Q")] = f.smallCount + k.smallCount;
    c[QStringLiteral("L3Q")] = f.bigSum + k.bigSum;
    c[QStringLiteral("L4Q")] = f.smallSum + k.smallSum;
    c[QStringLiteral("L5Q")] = f.evenCount + k.evenCount;
    c[QStringLiteral("L6Q")] = f.oddCount + k.oddCount;
    c[QStringLiteral("L7Q")] = f.evenSum + k.evenSum;
    c[QStringLiteral("L1R")] = f.oddSum + k.oddSum;
    c[QStringLiteral("L2R")] = f.compositeCount + k.compositeCount;
    c[QStringLiteral("L3R")] = f.primeCount + k.primeCount;
    c[QStringLiteral("L4R")] = f.compositeSum + k.compositeSum;
    c[QStringLiteral("L5R")] = f.primeSum + k.primeSum;
    c[QStringLiteral("L6R")] = f.sameBox + k.sameBox;
    c[QStringLiteral("L7R")] = f.amongPrevious + k.amongPrevious;
    c[QStringLiteral("L1U")] = backSum;
    c[QStringLiteral("L2U")] = backSum % 10;
    c[QStringLiteral("L3U")] = std::abs(x[5] - x[6]);
    c[QStringLiteral("L4U")] = std::abs(x[5] - x[6]) % 10;
    return c;
}

// Call it once per draw, oldest first: prevDraw brings in the draw before and leaves holding this
// one, so a skipped or repeated draw would shift the comparisons of the next.
std::vector<int> computeVarnelColumns(const GameProfile& p, const std::vector<int>& numbers,
                                      std::vector<int>& prevDraw, const QString& issue, const DrawDate& date,
                                      std::optional<std::pair<int, int>> qhSqh) {
    QHash<QString, int> c = varnelNumberColumns(numbers, prevDraw);
    // Typed and fetched draws store the same slots: the serial before this
    // one, this one and the next, in a year of 154 draws. The issue alone
    // gives the serial, so a fetched draw's (QH, SQH) change nothing.
    (void)qhSqh;
    // The last three digits of the issue: 2016001 gives 1. Text that is no number converts to 0.
    const int serial = issue.trimmed().toInt() % 1000;
    // Subtracting 2 and adding 1 around the remainder keeps the result within 1 to 154: serial 2
    // gives 1, and serial 1 gives 153 + 1 = 154.
    c[QStringLiteral("L5M")] = ((serial + kSerialsPerYear - 2) % kSerialsPerYear) + 1;
    c[QStringLiteral("L6M")] = serial;
    // Serial 153 gives 154, and 154 wraps to 1.
    c[QStringLiteral("L7M")] = (serial % kSerialsPerYear) + 1;
    c[QStringLiteral("L1N")] = issue.trimmed().left(4).toInt() % 100;
    c[QStringLiteral("L5U")] = date.year;
    c[QStringLiteral("L6U")] = date.month;
    c[QStringLiteral("L7U")] = date.day;

    // Must follow varnelNumberColumns, which still needs the older draw; set earlier, every number
    // would match itself.
    prevDraw = numbers;
    prevDraw.resize(kBalls, 0);
    return historyValues(p, c);
}
