// Every counter starts afresh at each call, so the same draw always gives the
// same columns. The neighbours of a position wrap around (position 1 sits
// between P and 2) while the largest step compares adjacent positions only.
#include "history/derive.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// Digit sum of a number below 1000, as the serial columns take it.
int serialDigitSum(int v) {
    return v % 10 + (v / 10) % 10 + v / 100;
}

int yearDigitSum(int y) {
    return y % 10 + (y / 10) % 10 + (y / 100) % 10 + y / 1000;
}

int twoDigitSum(int v) {
    return v % 10 + v / 10;
}

bool isPrimeDigit(int d) {
    return d == 2 || d == 3 || d == 5 || d == 7;
}

// Remainders taken on digits, kept in range even for a stray negative value.
int remainder(int x, int m) {
    return ((x % m) + m) % m;
}

// The serial is the number in the issue's last three characters.
std::optional<int> serialOf(const QString& issue) {
    const QString tail = issue.right(3);
    if (tail.isEmpty()) return std::nullopt;
    for (const QChar c : tail)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    return tail.toInt();
}

QString positionColumn(int position, QChar letter) {
    return QStringLiteral("L%1%2").arg(position).arg(letter);
}

} // namespace

std::vector<int> computeDrawColumns(const GameProfile& p, const std::vector<int>& digits,
                                    std::vector<int>& prevDraw, const QString& issue, const DrawDate& date,
                                    std::optional<std::pair<int, int>> qhSqh) {
    const int n = p.positions;
    std::vector<int> d(size_t(std::max(n, 0)), 0);
    for (size_t i = 0; i < d.size() && i < digits.size(); ++i)
        d[i] = digits[i];
    prevDraw.resize(d.size(), 0);

    QHash<QString, int> v;
    auto put = [&v](const QString& name, int value) { v.insert(name, value); };

    std::array<bool, 10> seen{}, seenBefore{};
    for (const int x : prevDraw)
        if (x >= 0 && x <= 9) seenBefore[size_t(x)] = true;
    std::array<int, 5> rem5{};
    std::array<int, 3> rem3{};
    int smallest = 9, largest = 0, largestStep = 0;
    int primes = 0, primeSum = 0, composites = 0, compositeSum = 0;
    int big = 0, bigSum = 0, small = 0, smallSum = 0, odd = 0, oddSum = 0, even = 0, evenSum = 0;
    int sum = 0, same = 0, up = 0, down = 0, samePlace = 0, seenPlace = 0;

    for (int i = 0; i < n; ++i) {
        const int x = d[size_t(i)];
        smallest = std::min(smallest, x);
        largest = std::max(largest, x);
        if (x >= 0 && x <= 9) seen[size_t(x)] = true;
        if (i > 0) largestStep = std::max(largestStep, std::abs(x - d[size_t(i - 1)]));
        if (isPrimeDigit(x)) {
            ++primes;
            primeSum += x;
        } else if (x != 1) {
            ++composites;
            compositeSum += x;
        }
        if (x > 4) {
            ++big;
            bigSum += x;
        } else {
            ++small;
            smallSum += x;
        }
        if (x % 2 != 0) {
            ++odd;
            oddSum += x;
        } else {
            ++even;
            evenSum += x;
        }
        int power = 1;
        for (int k = 0; k < x; ++k)
            power *= 2;
        const int pos = i + 1;
        put(positionColumn(pos, QLatin1Char('A')), x);
        put(positionColumn(pos, QLatin1Char('B')), x > 4 ? 1 : 0);
        put(positionColumn(pos, QLatin1Char('C')), x % 2);
        put(positionColumn(pos, QLatin1Char('D')), x % 5);
        put(positionColumn(pos, QLatin1Char('E')), x % 3);
        put(positionColumn(pos, QLatin1Char('F')), x / 2 + 1);
        put(positionColumn(pos, QLatin1Char('G')), x * x);
        put(positionColumn(pos, QLatin1Char('I')), 9 - x);
        put(positionColumn(pos, QLatin1Char('J')), power);
        put(positionColumn(pos, QLatin1Char('K')), x * x * x);
        ++rem5[size_t(remainder(x, 5))];
        ++rem3[size_t(remainder(x, 3))];
        sum += x;
        if (i > 0) {
            const int before = d[size_t(i - 1)];
            same += x == before ? 1 : 0;
            up += x == before + 1 ? 1 : 0;
            down += x == before - 1 ? 1 : 0;
        }
        samePlace += x == prevDraw[size_t(i)] ? 1 : 0;
        seenPlace += x >= 0 && x <= 9 && seenBefore[size_t(x)] ? 1 : 0;
        prevDraw[size_t(i)] = x;
    }

    const DigitLetters& letters = p.letters;
    for (int i = 0; i < n; ++i) {
        const int before = d[size_t(i == 0 ? n - 1 : i - 1)];
        const int after = d[size_t(i == n - 1 ? 0 : i + 1)];
        put(positionColumn(i + 1, letters.neighbourSum), before + after);
        put(positionColumn(i + 1, letters.neighbourDiff), std::abs(before - after));
    }

    // Count column c holds remainder c Mod 5: Tarvik's L6H and L7H repeat L1H and L2H.
    for (int c = 1; c <= std::max(5, n); ++c)
        put(positionColumn(c, QLatin1Char('H')), rem5[size_t(c % 5)]);
    put(positionColumn(1, letters.mod3Counts), rem3[1]);
    put(positionColumn(2, letters.mod3Counts), rem3[2]);
    put(positionColumn(3, letters.mod3Counts), rem3[0]);
    put(positionColumn(1, letters.stats), largestStep);
    put(positionColumn(2, letters.stats), primes);
    put(positionColumn(3, letters.stats), primeSum);
    put(positionColumn(4, letters.stats), composites);
    put(positionColumn(5, letters.stats), compositeSum);

    const int distinct = int(std::count(seen.begin(), seen.end(), true));
    const std::pair<const char*, int> whole[] = {
        {"LH", sum},
        {"LI", sum % 10},
        {"LJ", big},
        {"LK", bigSum},
        {"LL", small},
        {"LM", smallSum},
        {"LN", odd},
        {"LO", oddSum},
        {"LP", even},
        {"LQ", evenSum},
        {"LR", distinct},
        {"LS", p.repeatBase - distinct},
        {"LT", largest - smallest},
        {"LU", same},
        {"LV", up},
        {"LW", down},
        {"LX", samePlace},
        {"LY", seenPlace},
    };
    for (const auto& [name, value] : whole)
        put(QLatin1String(name), value);

    // One rule for typed and fetched serials: the serial after the year's
    // last draw is 1 again.
    int qh = 1, sqh = 0, qhw = 1, sqhw = 0;
    if (qhSqh) {
        qh = qhSqh->first;
        sqh = qhSqh->second;
        qhw = serialDigitSum(qh);
        sqhw = serialDigitSum(sqh);
    } else if (const std::optional<int> s = serialOf(issue)) {
        const int year = p.yearDrawCount;
        qh = year > 0 ? *s % year + 1 : *s + 1;
        sqh = year > 0 ? (*s - 1) % year + 1 : *s;
        qhw = serialDigitSum(qh);
        sqhw = serialDigitSum(sqh);
    }
    put(QStringLiteral("QH"), qh);
    put(QStringLiteral("QHW"), qhw);
    put(QStringLiteral("SQH"), sqh);
    put(QStringLiteral("SQHW"), sqhw);
    put(QStringLiteral("NF"), date.year);
    put(QStringLiteral("NFW"), yearDigitSum(date.year));
    put(QStringLiteral("YF"), date.month);
    put(QStringLiteral("YFW"), twoDigitSum(date.month));
    put(QStringLiteral("RQ"), date.day);
    put(QStringLiteral("RQW"), twoDigitSum(date.day));

    const QStringList cols = p.historyColumns();
    std::vector<int> out(size_t(cols.size()), 0);
    for (qsizetype i = 0; i < cols.size(); ++i)
        out[size_t(i)] = v.value(cols[i].toUpper(), 0);
    return out;
}

std::vector<int> historyValues(const GameProfile& p, const QHash<QString, int>& columns) {
    std::vector<int> values;
    const QStringList cols = p.historyColumns();
    values.reserve(size_t(cols.size()));
    for (const QString& name : cols)
        values.push_back(columns.value(name.toUpper(), 0));
    return values;
}

int columnIndex(const GameProfile& p, const QString& name) {
    const QStringList cols = p.historyColumns();
    for (qsizetype i = 0; i < cols.size(); ++i)
        if (cols[i].compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}
