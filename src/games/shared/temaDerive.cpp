// The special number joins each split of the regular numbers once: its
// column of the split is the regular value plus its share, the other column
// is the regular value unchanged.
#include "games/shared/temaDerive.h"

#include "history/derive.h"
#include "zone/zoneDerive.h"

#include <QHash>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kBalls = 8;
constexpr int kRegular = 7;
constexpr int kSerialsPerYear = 154;
constexpr int kBigAbove = 15;

bool isPrime(int x, int top) {
    static constexpr int primes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31};
    return x <= top && std::find(std::begin(primes), std::end(primes), x) != std::end(primes);
}

QString col(int ball, QChar letter) {
    return QStringLiteral("L%1%2").arg(ball).arg(letter);
}

QString col(const char* name) {
    return QString::fromLatin1(name);
}

} // namespace

std::vector<int> computeTemaColumns(const GameProfile& p, const std::vector<int>& numbers,
                                    std::vector<int>& prevDraw, const QString& issue, const DrawDate& date,
                                    std::optional<std::pair<int, int>> qhSqh) {
    // Typed and fetched draws store the same serial slots, from the issue.
    (void)qhSqh;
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

    QHash<QString, int> c;
    for (int i = 0; i < kBalls; ++i) {
        const int v = x[size_t(i)];
        const int before = x[size_t((i + kBalls - 1) % kBalls)];
        const int after = x[size_t((i + 1) % kBalls)];
        const int b = i + 1;
        c[col(b, 'A')] = v;
        c[col(b, 'B')] = v > kBigAbove ? 1 : 0;
        c[col(b, 'C')] = v % 2;
        c[col(b, 'D')] = v % 5;
        c[col(b, 'E')] = v % 3;
        c[col(b, 'F')] = (v - 1) / 6 + 1;
        c[col(b, 'G')] = v * v;
        c[col(b, 'H')] = top - v;
        c[col(b, 'I')] = all - v;
        c[col(b, 'J')] = v * v * v;
        c[col(b, 'K')] = before + after;
        c[col(b, 'L')] = std::abs(before - after);
        c[col(b, 'M')] = (v - 1) / 10 + 1;
        c[col(b, 'N')] = v % 10;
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

    c[col("L1O")] = runs;
    c[col("L2O")] = difference;
    c[col("L3O")] = jumps;
    c[col("L4O")] = difference % 10;
    const int serial = issue.trimmed().toInt() % 1000;
    c[col("L5O")] = ((serial + kSerialsPerYear - 2) % kSerialsPerYear) + 1;
    c[col("L6O")] = serial;
    c[col("L7O")] = (serial % kSerialsPerYear) + 1;
    c[col("L8O")] = issue.trimmed().left(4).toInt();
    c[col("L1P")] = date.month;
    c[col("L2P")] = date.day;
    c[col("L3P")] = regularSum;
    c[col("L4P")] = regularSum % 10;
    c[col("L5P")] = bigCount;
    c[col("L6P")] = smallCount;
    c[col("L7P")] = bigSum;
    c[col("L8P")] = smallSum;
    c[col("L1Q")] = evenCount;
    c[col("L2Q")] = oddCount;
    c[col("L3Q")] = evenSum;
    c[col("L4Q")] = oddSum;
    c[col("L5Q")] = compositeCount;
    c[col("L6Q")] = primeCount;
    c[col("L7Q")] = compositeSum;
    c[col("L8Q")] = primeSum;
    c[col("L1R")] = sameBox;
    c[col("L2R")] = amongPrevious;
    c[col("L3R")] = widest;
    c[col("L4R")] = std::abs(x[kRegular - 1] - x[0]);
    c[col("L5R")] = all;
    c[col("L6R")] = all % 10;
    c[col("L7R")] = bigCount + (specialBig ? 1 : 0);
    c[col("L8R")] = smallCount + (specialBig ? 0 : 1);
    c[col("L1S")] = bigSum + (specialBig ? special : 0);
    c[col("L2S")] = smallSum + (specialBig ? 0 : special);
    c[col("L3S")] = evenCount + (specialEven ? 1 : 0);
    c[col("L4S")] = oddCount + (specialEven ? 0 : 1);
    c[col("L5S")] = evenSum + (specialEven ? special : 0);
    c[col("L6S")] = oddSum + (specialEven ? 0 : special);
    // The special counts as composite whenever it is not prime, 1 and 0 too.
    c[col("L7S")] = compositeCount + (specialPrime ? 0 : 1);
    c[col("L8S")] = primeCount + (specialPrime ? 1 : 0);
    c[col("L1T")] = compositeSum + (specialPrime ? 0 : special);
    c[col("L2T")] = primeSum + (specialPrime ? special : 0);
    c[col("L3T")] = sameBox + (specialRepeats ? 1 : 0);
    c[col("L4T")] = amongPrevious + (specialRepeats ? 1 : 0);

    const std::vector<int> values = historyValues(p, c);
    prevDraw = x;
    return values;
}
