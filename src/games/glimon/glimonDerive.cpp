// The neighbours of a position wrap around (position 1 sits between 5 and 2);
// the largest step compares adjacent positions only.
#include "games/glimon/glimonDerive.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

constexpr int kBalls = 5;
constexpr int kTop = 15;
constexpr int kBigAbove = 7;

bool isPrime(int n) {
    return n == 2 || n == 3 || n == 5 || n == 7 || n == 11 || n == 13;
}

QString col(int position, QChar letter) {
    return QStringLiteral("L%1%2").arg(position).arg(letter);
}

} // namespace

QHash<QString, int> glimonNumberColumns(const std::vector<int>& numbers, const std::vector<int>& prevDraw) {
    std::vector<int> x = numbers;
    x.resize(kBalls, 0);
    std::vector<int> y = prevDraw;
    y.resize(kBalls, 0);
    std::array<bool, kTop + 1> inPrevious{};
    for (const int v : y)
        if (v >= 1 && v <= kTop) inPrevious[size_t(v)] = true;

    QHash<QString, int> c;
    int runs = 0, backRuns = 0, jumps = 0, backJumps = 0, widest = 0;
    int sum = 0, bigCount = 0, smallCount = 0, bigSum = 0, smallSum = 0;
    int evenCount = 0, oddCount = 0, evenSum = 0, oddSum = 0;
    int compositeCount = 0, primeCount = 0, compositeSum = 0, primeSum = 0;
    int amongPrevious = 0, samePlace = 0;
    int smallest = kTop, largest = 1;
    for (int i = 0; i < kBalls; ++i) {
        const int n = x[size_t(i)];
        const int b = i + 1;
        if (i > 0) {
            const int before = x[size_t(i - 1)];
            widest = std::max(widest, std::abs(n - before));
            runs += n == before + 1;
            backRuns += before == n + 1;
            jumps += n == before + 2;
            backJumps += before == n + 2;
        }
        if (n >= 1 && n <= kTop && inPrevious[size_t(n)]) ++amongPrevious;
        if (n == y[size_t(i)]) ++samePlace;
        if (isPrime(n)) {
            ++primeCount;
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

        c[col(b, 'A')] = n;
        c[col(b, 'B')] = n > kBigAbove ? 1 : 0;
        c[col(b, 'C')] = n % 2;
        c[col(b, 'D')] = n % 5;
        c[col(b, 'E')] = n % 3;
        c[col(b, 'F')] = (n - 1) / 2 + 1;
        c[col(b, 'G')] = n * n;
        c[col(b, 'H')] = kTop - n;
        c[col(b, 'I')] = n >= 0 && n < 31 ? 1 << n : 0;
        c[col(b, 'J')] = n * n * n;
        const int before = x[size_t((i + kBalls - 1) % kBalls)];
        const int after = x[size_t((i + 1) % kBalls)];
        c[col(b, 'P')] = before + after;
        c[col(b, 'Q')] = std::abs(before - after);
    }
    c[QStringLiteral("L1K")] = runs;
    c[QStringLiteral("L2K")] = backRuns;
    c[QStringLiteral("L3K")] = jumps;
    c[QStringLiteral("L4K")] = backJumps;
    c[QStringLiteral("L1L")] = sum;
    c[QStringLiteral("L2L")] = sum % 10;
    c[QStringLiteral("L3L")] = bigCount;
    c[QStringLiteral("L4L")] = smallCount;
    c[QStringLiteral("L5L")] = bigSum;
    c[QStringLiteral("L1M")] = smallSum;
    c[QStringLiteral("L2M")] = evenCount;
    c[QStringLiteral("L3M")] = oddCount;
    c[QStringLiteral("L4M")] = evenSum;
    c[QStringLiteral("L5M")] = oddSum;
    c[QStringLiteral("L1N")] = compositeCount;
    c[QStringLiteral("L2N")] = primeCount;
    c[QStringLiteral("L3N")] = compositeSum;
    c[QStringLiteral("L4N")] = primeSum;
    c[QStringLiteral("L5N")] = amongPrevious;
    c[QStringLiteral("L1R")] = widest;
    c[QStringLiteral("L2R")] = largest - smallest;
    c[QStringLiteral("L3R")] = samePlace;
    return c;
}

std::vector<int> computeGlimonColumns(const GameProfile& p, const std::vector<int>& numbers,
                                      std::vector<int>& prevDraw, const QString& issue, const DrawDate& date,
                                      std::optional<std::pair<int, int>> qhSqh) {
    QHash<QString, int> c = glimonNumberColumns(numbers, prevDraw);
    // Typed and fetched draws store the same serial slots, so the issue alone
    // gives them and a fetched draw's (QH, SQH) change nothing.
    (void)qhSqh;
    const int perYear = p.yearDrawCount;
    const int serial = issue.trimmed().right(3).toInt();
    c[QStringLiteral("L5K")] = ((serial + perYear - 2) % perYear) + 1;
    c[QStringLiteral("L1O")] = serial;
    c[QStringLiteral("L2O")] = (serial % perYear) + 1;
    c[QStringLiteral("L3O")] = date.day;
    c[QStringLiteral("L4O")] = date.month;
    c[QStringLiteral("L5O")] = date.year;

    prevDraw = numbers;
    prevDraw.resize(kBalls, 0);
    return historyValues(p, c);
}
