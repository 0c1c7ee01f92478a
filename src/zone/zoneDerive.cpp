#include "zone/zoneDerive.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kSerialsPerYear = 154;

int bandOf(const ZoneBand& band, int cap, int n) {
    return n > band.capAbove ? cap : (n - 1) / band.width + 1;
}

QString col(int ball, char letter) {
    return QStringLiteral("L%1%2").arg(ball).arg(QLatin1Char(letter));
}

// Counts and sums of one zone's numbers by a property.
struct Tally {
    int bigCount = 0, smallCount = 0, bigSum = 0, smallSum = 0;
    int evenCount = 0, oddCount = 0, evenSum = 0, oddSum = 0;
    int compositeCount = 0, primeCount = 0, compositeSum = 0, primeSum = 0;
    int sameBox = 0, amongPrevious = 0;
};

Tally tally(const std::vector<int>& x, const std::vector<int>& prev, int first, int last,
            const ZoneRule& rule) {
    Tally t;
    for (int i = first; i < last; ++i) {
        const int v = x[size_t(i)];
        (v > rule.bigAbove ? t.bigCount : t.smallCount) += 1;
        (v > rule.bigAbove ? t.bigSum : t.smallSum) += v;
        (v % 2 == 0 ? t.evenCount : t.oddCount) += 1;
        (v % 2 == 0 ? t.evenSum : t.oddSum) += v;
        if (rule.isComposite(v)) {
            ++t.compositeCount;
            t.compositeSum += v;
        }
        if (rule.isPrime(v)) {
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

QHash<QString, int> twoZoneNumberColumns(const TwoZoneRules& rules, const std::vector<int>& numbers,
                                         const std::vector<int>& prevDraw) {
    const int balls = rules.balls;
    const int firstBalls = rules.firstBalls;
    std::vector<int> x = numbers;
    x.resize(size_t(balls), 0);
    std::vector<int> prev = prevDraw;
    prev.resize(size_t(balls), 0);
    int all = 0;
    for (int v : x)
        all += v;

    QHash<QString, int> c;
    for (int i = 0; i < balls; ++i) {
        const int v = x[size_t(i)];
        const ZoneRule& rule = i < firstBalls ? rules.first : rules.second;
        const int before = x[size_t((i + balls - 1) % balls)];
        const int after = x[size_t((i + 1) % balls)];
        const int b = i + 1;
        c[col(b, 'A')] = v;
        c[col(b, 'B')] = v > rule.bigAbove ? 1 : 0;
        c[col(b, 'C')] = v % 2;
        c[col(b, 'D')] = v % 5;
        c[col(b, 'E')] = v % 3;
        c[col(b, 'F')] = rule.fiveBandOf(v);
        c[col(b, 'G')] = v * v;
        c[col(b, 'H')] = rule.top - v;
        c[col(b, 'I')] = all - v;
        c[col(b, 'J')] = v * v * v;
        c[col(b, 'K')] = before + after;
        c[col(b, 'L')] = std::abs(before - after);
        c[col(b, 'S')] = rule.threeBandOf(v);
        c[col(b, 'T')] = v % 10;
    }

    int runs = 0, jumps = 0;
    for (int i = 1; i < balls; ++i) {
        if (x[size_t(i)] == x[size_t(i - 1)] + 1) ++runs;
        if (x[size_t(i)] == x[size_t(i - 1)] + 2) ++jumps;
    }
    int firstSum = 0;
    for (int i = 0; i < firstBalls; ++i)
        firstSum += x[size_t(i)];
    const int secondSum = all - firstSum;
    int widest = 0;
    for (int i = 1; i < firstBalls; ++i)
        widest = std::max(widest, std::abs(x[size_t(i)] - x[size_t(i - 1)]));

    const Tally f = tally(x, prev, 0, firstBalls, rules.first);
    const Tally k = tally(x, prev, firstBalls, balls, rules.second);

    c[QStringLiteral("L1M")] = runs;
    c[QStringLiteral("L2M")] = std::abs(firstSum - secondSum);
    c[QStringLiteral("L3M")] = jumps;
    c[QStringLiteral("L4M")] = std::abs(firstSum - secondSum) % 10;
    c[QStringLiteral("L2N")] = firstSum;
    c[QStringLiteral("L3N")] = firstSum % 10;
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
    // In box order, so it may be negative.
    c[QStringLiteral("L5P")] = x[size_t(firstBalls - 1)] - x[0];
    c[QStringLiteral("L6P")] = all;
    c[QStringLiteral("L7P")] = all % 10;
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
    return c;
}

void setZoneSerialSlots(QHash<QString, int>& c, const QString& issue) {
    const int serial = issue.trimmed().toInt() % 1000;
    c[QStringLiteral("L5M")] = ((serial + kSerialsPerYear - 2) % kSerialsPerYear) + 1;
    c[QStringLiteral("L6M")] = serial;
    c[QStringLiteral("L7M")] = (serial % kSerialsPerYear) + 1;
}
