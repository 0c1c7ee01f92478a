// The neighbours of a position wrap around (position 1 sits between 5 and 2);
// the largest step compares adjacent positions only.
#include "games/glimon/glimonDerive.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

constexpr int kBalls = 5;
constexpr int kTop = 15;
// 7 still counts as small; 8 is the first big number.
constexpr int kBigAbove = 7;

// The values of every position, in slot order (A to J as setBallClasses has
// them), and their letters.
enum PositionValue { A, B, C, D, E, F, G, H, I, J, P, Q, kPositionValues };
// Letter k names enum value k, so a new value needs its letter at the same place in both.
constexpr char16_t kPositionLetters[] = u"ABCDEFGHIJPQ";

// The columns of the whole draw, in slot order after every position's.
constexpr const char* kWholeNames[] = {"L1K", "L2K", "L3K", "L4K", "L1L", "L2L", "L3L", "L4L", "L5L", "L1M",
                                       "L2M", "L3M", "L4M", "L5M", "L1N", "L2N", "L3N", "L4N", "L5N", "L1R",
                                       "L2R", "L3R", "L5K", "L1O", "L2O", "L3O", "L4O", "L5O"};
constexpr int kWholeValues = int(std::size(kWholeNames));

constexpr PositionSlots kSlots{kBalls, kPositionValues};

// Listing primes up to 13 is enough for numbers up to 15; a larger range would need a longer list,
// since 17 would come out as not prime.
bool isPrime(int n) {
    return n == 2 || n == 3 || n == 5 || n == 7 || n == 11 || n == 13;
}

// Fills one draw's row: one pass over the five numbers sets the per-position slots and gathers the
// totals, which are then written as the whole-draw slots. prevDraw carries state between calls: it
// holds the preceding draw on entry and this one on return, so draws have to be derived in the
// order they were drawn.
void deriveGlimon(const GameProfile& p, const std::vector<int>& numbers, std::vector<int>& prevDraw,
                  const QString& issue, const DrawDate& date, std::optional<std::pair<int, int>> /*qhSqh*/,
                  DrawRow& row) {
    std::vector<int> x = numbers;
    // Pads to five so the loop can index every place; a missing number reads as 0.
    x.resize(kBalls, 0);
    std::vector<int> y = prevDraw;
    y.resize(kBalls, 0);
    // Indexed by the number itself, so the size is 16 and entry 0 stays false. The padding zeros
    // of an empty previous draw therefore mark nothing.
    std::array<bool, kTop + 1> inPrevious{};
    for (const int v : y)
        if (v >= 1 && v <= kTop) inPrevious[size_t(v)] = true;

    // For the draw 3, 4, 5, 7, 6 the steps are +1, +1, +2, -1, giving runs 2, jumps 1, backRuns 1,
    // backJumps 0 and widest 2.
    int runs = 0, backRuns = 0, jumps = 0, backJumps = 0, widest = 0;
    int sum = 0, bigCount = 0, smallCount = 0, bigSum = 0, smallSum = 0;
    int evenCount = 0, oddCount = 0, evenSum = 0, oddSum = 0;
    int compositeCount = 0, primeCount = 0, compositeSum = 0, primeSum = 0;
    int amongPrevious = 0, samePlace = 0;
    // Each starts at the opposite end of the range, so the first number replaces both.
    int smallest = kTop, largest = 1;
    for (int i = 0; i < kBalls; ++i) {
        const int n = x[size_t(i)];
        if (i > 0) {
            const int before = x[size_t(i - 1)];
            widest = std::max(widest, std::abs(n - before));
            runs += n == before + 1;
            backRuns += before == n + 1;
            jumps += n == before + 2;
            backJumps += before == n + 2;
        }
        // Counts a number found anywhere in the previous draw, while samePlace needs the same
        // position. After 3, 7, 9, 11, 15, the draw 7, 3, 9, 1, 2 gives 3 and 1.
        if (n >= 1 && n <= kTop && inPrevious[size_t(n)]) ++amongPrevious;
        if (n == y[size_t(i)]) ++samePlace;
        if (isPrime(n)) {
            ++primeCount;
            // The number 1 falls in neither group, so the prime and composite counts can add up to
            // less than five.
            primeSum += n;
        } else if (n != 1) {
            ++compositeCount;
            compositeSum += n;
        }
        sum += n;
        (n > kBigAbove ? bigCount : smallCount) += 1;
        (n > kBigAbove ? bigSum : smallSum) += n;
        (n % 2 != 0 ? oddCount : evenCount) += 1;
        (n % 2 != 0 ? oddSum : evenSum) += n;
        smallest = std::min(smallest, n);
        largest = std::max(largest, n);

        // Comes before the sets of F, H and I, so the values given below are the ones that remain
        // in those slots.
        setBallClasses(row, kSlots, i, n, kBigAbove);
        // Two numbers to a segment: 1 and 2 give 1, 15 gives 8.
        row.set(kSlots.position(i, F), (n - 1) / 2 + 1);
        row.set(kSlots.position(i, H), kTop - n);
        // The bound keeps the shift within a positive 32-bit int; 5 gives 32.
        row.set(kSlots.position(i, I), n >= 0 && n < 31 ? 1 << n : 0);
        // Adding kBalls before the remainder keeps the index from going negative: i = 0 gives 4,
        // the last position.
        const int before = x[size_t((i + kBalls - 1) % kBalls)];
        const int after = x[size_t((i + 1) % kBalls)];
        row.set(kSlots.position(i, P), before + after);
        row.set(kSlots.position(i, Q), std::abs(before - after));
    }

    // Typed and fetched draws store the same serial slots, so the issue alone
    // gives them and a fetched draw's (QH, SQH) change nothing.
    const int perYear = p.yearDrawCount;
    // The last three characters are the serial, so "2016012" gives 12; text that is not a number
    // gives 0.
    const int serial = QStringView(issue).trimmed().right(3).toInt();
    // The order has to match kWholeNames entry by entry. With 258 draws a year, serial 1 gives 258
    // as the one before, and serial 258 gives 1 as the one after.
    const int whole[] = {runs,
                         backRuns,
                         jumps,
                         backJumps,
                         sum,
                         sum % 10,
                         bigCount,
                         smallCount,
                         bigSum,
                         smallSum,
                         evenCount,
                         oddCount,
                         evenSum,
                         oddSum,
                         compositeCount,
                         primeCount,
                         compositeSum,
                         primeSum,
                         amongPrevious,
                         widest,
                         largest - smallest,
                         samePlace,
                         ((serial + perYear - 2) % perYear) + 1,
                         serial,
                         (serial % perYear) + 1,
                         date.day,
                         date.month,
                         date.year};
    // Catches a value added without its name, but not two entries swapped.
    static_assert(std::size(whole) == kWholeValues);
    for (int w = 0; w < kWholeValues; ++w)
        row.set(kSlots.whole(w), whole[w]);

    // Written last, after the comparisons with the previous draw are done.
    prevDraw = numbers;
    prevDraw.resize(kBalls, 0);
}

} // namespace

// Takes the history columns as they are at the call, so the profile's columns have to be complete
// by then.
DrawDerivation glimonDerivation(const GameProfile& p) {
    return DrawDerivation(deriveGlimon, kSlots.names(kPositionLetters, kWholeNames), p.historyColumns());
}
