/*
 * Computes the columns shared by draws of two zones and writes them into a DrawRow by slot. The
 * slots hold the values of each ball first, then those of the whole draw, the last three of which
 * depend on the issue alone. twoZoneNumberValues fills everything but those three from the numbers
 * and the previous draw, and setZoneSerialSlots fills the three. The names and the values rely on
 * the same slot order, so a change to one list must be matched in the other.
 */
#include "zone/zoneDerive.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kSerialsPerYear = 154;

// The values of every ball, in slot order (A to J as setBallClasses has
// them), and their letters.
enum BallValue { A, B, C, D, E, F, G, H, I, J, K, L, S, T, kBallValues };
// Must match BallValue letter for letter. M to R are absent because the whole-draw columns use
// them.
constexpr char16_t kBallLetters[] = u"ABCDEFGHIJKLST";

// The columns of the whole draw, in slot order after every ball's: those of
// the numbers, then the serial slots.
constexpr const char* kWholeNames[] = {
    "L1M", "L2M", "L3M", "L4M", "L2N", "L3N", "L4N", "L5N", "L6N", "L7N", "L1O", "L2O", "L3O", "L4O",
    "L5O", "L6O", "L7O", "L1P", "L2P", "L3P", "L4P", "L5P", "L6P", "L7P", "L1Q", "L2Q", "L3Q", "L4Q",
    "L5Q", "L6Q", "L7Q", "L1R", "L2R", "L3R", "L4R", "L5R", "L6R", "L7R", "L5M", "L6M", "L7M"};
constexpr int kWholeValues = int(std::size(kWholeNames));
// The serial slots are the last three names, so a new column drawn from the numbers has to go
// before them.
constexpr int kFirstSerial = kWholeValues - 3;

PositionSlots slotsOf(const TwoZoneRules& rules) {
    return {rules.balls, kBallValues};
}

// With width 7, capAbove 28 and cap 5, number 7 gives 6 / 7 + 1 = 1, number 8 gives 2, and 36
// gives 5 where the division would give 6. A 0 falls in band 1 for widths above 1, since -1 /
// width truncates to 0.
int bandOf(const ZoneBand& band, int cap, int n) {
    return n > band.capAbove ? cap : (n - 1) / band.width + 1;
}

// Counts and sums of one zone's numbers by a property.
struct Tally {
    int bigCount = 0, smallCount = 0, bigSum = 0, smallSum = 0;
    int evenCount = 0, oddCount = 0, evenSum = 0, oddSum = 0;
    int compositeCount = 0, primeCount = 0, compositeSum = 0, primeSum = 0;
    int sameBox = 0, amongPrevious = 0;
};

// Covers the 0-based boxes from first up to but not including last; x and prev must both reach
// that far.
Tally tally(const std::vector<int>& x, const std::vector<int>& prev, int first, int last,
            const ZoneRule& rule) {
    Tally t;
    for (int i = first; i < last; ++i) {
        const int v = x[size_t(i)];
        (v > rule.bigAbove ? t.bigCount : t.smallCount) += 1;
        (v > rule.bigAbove ? t.bigSum : t.smallSum) += v;
        (v % 2 == 0 ? t.evenCount : t.oddCount) += 1;
        (v % 2 == 0 ? t.evenSum : t.oddSum) += v;
        // Prime and composite are tested separately because 1 may be neither, so the two counts
        // need not add up to the number of balls.
        if (rule.isComposite(v)) {
            ++t.compositeCount;
            t.compositeSum += v;
        }
        if (rule.isPrime(v)) {
            ++t.primeCount;
            t.primeSum += v;
        }
        // sameBox needs the same number in the same box, while amongPrevious accepts it in any box
        // of this zone. If 3 stood in box 3 and now stands in box 1, only amongPrevious rises.
        if (v == prev[size_t(i)]) ++t.sameBox;
        // Numbers out of the zone's range are never marked, as 0 is not.
        const bool marked = v >= 1 && v <= rule.top &&
                            std::find(prev.begin() + first, prev.begin() + last, v) != prev.begin() + last;
        if (marked) ++t.amongPrevious;
    }
    return t;
}

} // namespace

// A prime above primeTop does not count as one and so becomes composite: with primeTop 11,
// isComposite(13) is true. The table is complete for numbers up to 36.
bool ZoneRule::isPrime(int n) const {
    static constexpr int primes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31};
    return n <= primeTop && std::find(std::begin(primes), std::end(primes), n) != std::end(primes);
}

bool ZoneRule::isComposite(int n) const {
    return !isPrime(n) && (oneIsComposite || n != 1);
}

int ZoneRule::fiveBandOf(int n) const {
    return bandOf(fiveBand, 5, n);
}

int ZoneRule::threeBandOf(int n) const {
    return bandOf(threeBand, 3, n);
}

QStringList twoZoneSlotNames(const TwoZoneRules& rules) {
    return slotsOf(rules).names(kBallLetters, kWholeNames);
}

int twoZoneSlotCount(const TwoZoneRules& rules) {
    return slotsOf(rules).whole(kWholeValues);
}

void twoZoneNumberValues(const TwoZoneRules& rules, const std::vector<int>& numbers,
                         const std::vector<int>& prevDraw, DrawRow& row) {
    const int balls = rules.balls;
    const int firstBalls = rules.firstBalls;
    // The copies are padded with zeros or cut to the number of balls, so a short draw or an empty
    // previous one can be indexed like a full one. A padded 0 is tallied as even and composite.
    std::vector<int> x = numbers;
    x.resize(size_t(balls), 0);
    std::vector<int> prev = prevDraw;
    prev.resize(size_t(balls), 0);
    int all = 0;
    for (int v : x)
        all += v;
    const PositionSlots layout = slotsOf(rules);

    for (int i = 0; i < balls; ++i) {
        const int v = x[size_t(i)];
        const ZoneRule& rule = i < firstBalls ? rules.first : rules.second;
        // Neighbours form a ring. Adding balls before the remainder keeps the index from going
        // negative: with 7 balls, box 0 has (0 + 6) % 7 = 6 before it.
        const int before = x[size_t((i + balls - 1) % balls)];
        const int after = x[size_t((i + 1) % balls)];
        setBallClasses(row, layout, i, v, rule.bigAbove);
        row.set(layout.position(i, F), rule.fiveBandOf(v));
        row.set(layout.position(i, H), rule.top - v);
        row.set(layout.position(i, I), all - v);
        row.set(layout.position(i, K), before + after);
        row.set(layout.position(i, L), std::abs(before - after));
        row.set(layout.position(i, S), rule.threeBandOf(v));
        row.set(layout.position(i, T), v % 10);
    }

    // Each ball is compared with the box before it, across the zone border but not from the last
    // ball back to the first. The boxes 1 2 4 6 7 8 9 give 4 runs and 2 jumps.
    int runs = 0, jumps = 0;
    for (int i = 1; i < balls; ++i) {
        if (x[size_t(i)] == x[size_t(i - 1)] + 1) ++runs;
        if (x[size_t(i)] == x[size_t(i - 1)] + 2) ++jumps;
    }
    int firstSum = 0;
    for (int i = 0; i < firstBalls; ++i)
        firstSum += x[size_t(i)];
    const int secondSum = all - firstSum;
    // The largest step between neighbouring boxes of the first zone: 3 10 12 25 30 has the steps
    // 7, 2, 13 and 5, so 13.
    int widest = 0;
    for (int i = 1; i < firstBalls; ++i)
        widest = std::max(widest, std::abs(x[size_t(i)] - x[size_t(i - 1)]));

    // Each zone is tallied by its own rule; the columns for every ball then add the two results,
    // so a number is never classed by the other zone's limits.
    const Tally f = tally(x, prev, 0, firstBalls, rules.first);
    const Tally k = tally(x, prev, firstBalls, balls, rules.second);

    // Entry w goes to the slot named kWholeNames[w]. The assertion below compares only the
    // lengths, so two swapped entries would still compile.
    const int whole[] = {
        runs,
        std::abs(firstSum - secondSum),
        jumps,
        std::abs(firstSum - secondSum) % 10,
        firstSum,
        firstSum % 10,
        f.bigCount,
        f.smallCount,
        f.bigSum,
        f.smallSum,
        f.evenCount,
        f.oddCount,
        f.evenSum,
        f.oddSum,
        f.compositeCount,
        f.primeCount,
        f.compositeSum,
        f.primeSum,
        f.sameBox,
        f.amongPrevious,
        widest,
        // In box order, so it may be negative.
        x[size_t(firstBalls - 1)] - x[0],
        all,
        all % 10,
        f.bigCount + k.bigCount,
        f.smallCount + k.smallCount,
        f.bigSum + k.bigSum,
        f.smallSum + k.smallSum,
        f.evenCount + k.evenCount,
        f.oddCount + k.oddCount,
        f.evenSum + k.evenSum,
        f.oddSum + k.oddSum,
        f.compositeCount + k.compositeCount,
        f.primeCount + k.primeCount,
        f.compositeSum + k.compositeSum,
        f.primeSum + k.primeSum,
        f.sameBox + k.sameBox,
        f.amongPrevious + k.amongPrevious,
    };
    static_assert(std::size(whole) == kFirstSerial);
    for (int w = 0; w < kFirstSerial; ++w)
        row.set(layout.whole(w), whole[w]);
}

// The neighbouring serials wrap within the year. 2016001 gives serial 1, before it (1 + 152) % 154
// + 1 = 154 and after it 2; 2016154 gives 153 before and 154 % 154 + 1 = 1 after.
void setZoneSerialSlots(const TwoZoneRules& rules, const QString& issue, DrawRow& row) {
    const int serial = QStringView(issue).trimmed().toInt() % 1000;
    const PositionSlots layout = slotsOf(rules);
    row.set(layout.whole(kFirstSerial), ((serial + kSerialsPerYear - 2) % kSerialsPerYear) + 1);
    row.set(layout.whole(kFirstSerial + 1), serial);
    row.set(layout.whole(kFirstSerial + 2), (serial % kSerialsPerYear) + 1);
}
