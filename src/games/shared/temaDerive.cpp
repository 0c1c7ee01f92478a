// The special number joins each split of the regular numbers once: its
// column of the split is the regular value plus its share, the other column
// is the regular value unchanged.
#include "games/shared/temaDerive.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kBalls = 8;
constexpr int kRegular = 7;
constexpr int kSerialsPerYear = 154;
constexpr int kBigAbove = 15;

// The values of every ball, in slot order (A to J as setBallClasses has
// them), and their letters.
enum BallValue { A, B, C, D, E, F, G, H, I, J, K, L, M, N, kBallValues };
constexpr char16_t kBallLetters[] = u"ABCDEFGHIJKLMN";
constexpr PositionSlots kSlots{kBalls, kBallValues};

// The values of the whole draw, in slot order after every ball's: columns
// L1O to L4T, eight a letter (value w is L{w Mod 8 + 1} of the letter w \ 8
// after O).
constexpr char kFirstWholeLetter = 'O';
constexpr int kWholeValues = 5 * kBalls + 4;

QStringList slotNames() {
    QStringList names = kSlots.names(kBallLetters);
    for (int w = 0; w < kWholeValues; ++w)
        names << QStringLiteral("L%1%2")
                     .arg(w % kBalls + 1)
                     .arg(QLatin1Char(char(kFirstWholeLetter + w / kBalls)));
    return names;
}

bool isPrime(int x, int top) {
    static constexpr int primes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31};
    return x <= top && std::find(std::begin(primes), std::end(primes), x) != std::end(primes);
}

void deriveTema(const GameProfile& p, const std::vector<int>& numbers, std::vector<int>& prevDraw,
                const QString& issue, const DrawDate& date, std::optional<std::pair<int, int>> /*qhSqh*/,
                DrawRow& row) {
    // Typed and fetched draws store the same serial slots, from the issue.
    const int top = p.rangeOfPosition(1).high;
    std::vector<int> x = numbers;
    x.resize(kBalls, 0);
    std::vector<int> prev = prevDraw;
    prev.resize(kBalls, 0);

    int regularSum = 0;
    for (int i = 0; i < kRegular; ++i)
        regularSum += x[size_t(i)];
    const int special = x[kRegular];
    const int all = regularSum + special;

    for (int i = 0; i < kBalls; ++i) {
        const int v = x[size_t(i)];
        const int before = x[size_t((i + kBalls - 1) % kBalls)];
        const int after = x[size_t((i + 1) % kBalls)];
        setBallClasses(row, kSlots, i, v, kBigAbove);
        row.set(kSlots.position(i, F), (v - 1) / 6 + 1);
        row.set(kSlots.position(i, H), top - v);
        row.set(kSlots.position(i, I), all - v);
        row.set(kSlots.position(i, K), before + after);
        row.set(kSlots.position(i, L), std::abs(before - after));
        row.set(kSlots.position(i, M), (v - 1) / 10 + 1);
        row.set(kSlots.position(i, N), v % 10);
    }

    int runs = 0, jumps = 0;
    for (int i = 1; i < kBalls; ++i) {
        if (x[size_t(i)] == x[size_t(i - 1)] + 1) ++runs;
        if (x[size_t(i)] == x[size_t(i - 1)] + 2) ++jumps;
    }

    int bigCount = 0, smallCount = 0, bigSum = 0, smallSum = 0;
    int evenCount = 0, oddCount = 0, evenSum = 0, oddSum = 0;
    int compositeCount = 0, primeCount = 0, compositeSum = 0, primeSum = 0;
    int sameBox = 0, amongPrevious = 0, widest = 0;
    for (int i = 0; i < kRegular; ++i) {
        const int v = x[size_t(i)];
        (v > kBigAbove ? bigCount : smallCount) += 1;
        (v > kBigAbove ? bigSum : smallSum) += v;
        (v % 2 == 0 ? evenCount : oddCount) += 1;
        (v % 2 == 0 ? evenSum : oddSum) += v;
        if (isPrime(v, top)) {
            ++primeCount;
            primeSum += v;
        } else if (v != 1) {
            ++compositeCount;
            compositeSum += v;
        }
        if (v == prev[size_t(i)]) ++sameBox;
        // Only the previous regular numbers within 1..N are marked.
        const bool marked = v >= 1 && v <= top &&
                            std::find(prev.begin(), prev.begin() + kRegular, v) != prev.begin() + kRegular;
        if (marked) ++amongPrevious;
        if (i > 0) widest = std::max(widest, std::abs(v - x[size_t(i - 1)]));
    }

    const bool specialBig = special > kBigAbove;
    const bool specialEven = special % 2 == 0;
    const bool specialPrime = isPrime(special, top);
    const bool specialRepeats = special == prev[kRegular];
    const int difference = std::abs(regularSum - special);
    const QStringView trimmedIssue = QStringView(issue).trimmed();
    const int serial = trimmedIssue.toInt() % 1000;

    const int whole[] = {
        // L1O .. L8O
        runs, difference, jumps, difference % 10, ((serial + kSerialsPerYear - 2) % kSerialsPerYear) + 1,
        serial, (serial % kSerialsPerYear) + 1, trimmedIssue.left(4).toInt(),
        // L1P .. L8P
        date.month, date.day, regularSum, regularSum % 10, bigCount, smallCount, bigSum, smallSum,
        // L1Q .. L8Q
        evenCount, oddCount, evenSum, oddSum, compositeCount, primeCount, compositeSum, primeSum,
        // L1R .. L8R
        sameBox, amongPrevious, widest, std::abs(x[kRegular - 1] - x[0]), all, all % 10,
        bigCount + (specialBig ? 1 : 0), smallCount + (specialBig ? 0 : 1),
        // L1S .. L8S; the special counts as composite whenever it is not
        // prime, 1 and 0 too.
        bigSum + (specialBig ? special : 0), smallSum + (specialBig ? 0 : special),
        evenCount + (specialEven ? 1 : 0), oddCount + (specialEven ? 0 : 1),
        evenSum + (specialEven ? special : 0), oddSum + (specialEven ? 0 : special),
        compositeCount + (specialPrime ? 0 : 1), primeCount + (specialPrime ? 1 : 0),
        // L1T .. L4T
        compositeSum + (specialPrime ? 0 : special), primeSum + (specialPrime ? special : 0),
        sameBox + (specialRepeats ? 1 : 0), amongPrevious + (specialRepeats ? 1 : 0)};
    static_assert(std::size(whole) == kWholeValues);
    for (int w = 0; w < kWholeValues; ++w)
        row.set(kSlots.whole(w), whole[w]);

    prevDraw = x;
}

} // namespace

DrawDerivation temaDerivation(const GameProfile& p) {
    return DrawDerivation(deriveTema, slotNames(), p.historyColumns());
}
