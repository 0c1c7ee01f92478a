// Every counter starts afresh at each call, so the same draw always gives the
// same columns. The neighbours of a position wrap around (position 1 sits
// between P and 2) while the largest step compares adjacent positions only.
#include "history/derive.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// The values of every position, in slot order: the number and its classes,
// then the sum and the difference of its neighbours, whose letters differ
// between the games.
enum PositionValue { A, B, C, D, E, F, G, I, J, K, NeighbourSum, NeighbourDiff, kPositionValues };

// The columns of the whole draw, in slot order after the counts.
constexpr const char* kWholeNames[] = {"LH",  "LI",   "LJ", "LK",  "LL", "LM",  "LN", "LO", "LP", "LQ",
                                       "LR",  "LS",   "LT", "LU",  "LV", "LW",  "LX", "LY", "QH", "QHW",
                                       "SQH", "SQHW", "NF", "NFW", "YF", "YFW", "RQ", "RQW"};
constexpr int kWholeValues = int(std::size(kWholeNames));

// Where the values of a game of `positions` digits lie: every position's,
// then those of the whole draw: the mod-5 counts (one a position, at least
// five), the mod-3 counts, the five statistics and kWholeNames.
struct DigitSlots : PositionSlots {
    explicit DigitSlots(int positions) : PositionSlots{positions, kPositionValues} {}

    int mod5Counts() const { return std::max(5, positions); }
    int mod5Count(int c) const { return whole(c - 1); } // c from 1
    int mod3Count(int k) const { return whole(mod5Counts() + k); }
    int stat(int k) const { return mod3Count(3 + k); }
    int drawValue(int value) const { return stat(5 + value); }
};

QString positionColumn(int position, QChar letter) {
    return QStringLiteral("L%1%2").arg(position).arg(letter);
}

QStringList slotNames(const GameProfile& p) {
    const DigitSlots s(std::max(p.positions, 0));
    const DigitLetters& letters = p.letters;
    QStringList names = s.names(QStringLiteral("ABCDEFGIJK") + letters.neighbourSum + letters.neighbourDiff);
    for (int c = 1; c <= s.mod5Counts(); ++c)
        names << positionColumn(c, QLatin1Char('H'));
    for (int k = 1; k <= 3; ++k)
        names << positionColumn(k, letters.mod3Counts);
    for (int k = 1; k <= 5; ++k)
        names << positionColumn(k, letters.stats);
    for (const char* name : kWholeNames)
        names << QLatin1String(name);
    return names;
}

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
    const QStringView tail = QStringView(issue).right(3);
    if (tail.isEmpty()) return std::nullopt;
    for (const QChar c : tail)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    return tail.toInt();
}

void deriveDigits(const GameProfile& p, const std::vector<int>& digits, std::vector<int>& prevDraw,
                  const QString& issue, const DrawDate& date, std::optional<std::pair<int, int>> qhSqh,
                  DrawRow& row) {
    const int n = std::max(p.positions, 0);
    const DigitSlots s(n);
    std::vector<int> d(size_t(n), 0);
    for (size_t i = 0; i < d.size() && i < digits.size(); ++i)
        d[i] = digits[i];
    prevDraw.resize(size_t(n), 0);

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
        row.set(s.position(i, A), x);
        row.set(s.position(i, B), x > 4 ? 1 : 0);
        row.set(s.position(i, C), x % 2);
        row.set(s.position(i, D), x % 5);
        row.set(s.position(i, E), x % 3);
        row.set(s.position(i, F), x / 2 + 1);
        row.set(s.position(i, G), x * x);
        row.set(s.position(i, I), 9 - x);
        row.set(s.position(i, J), power);
        row.set(s.position(i, K), x * x * x);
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

    for (int i = 0; i < n; ++i) {
        const int before = d[size_t(i == 0 ? n - 1 : i - 1)];
        const int after = d[size_t(i == n - 1 ? 0 : i + 1)];
        row.set(s.position(i, NeighbourSum), before + after);
        row.set(s.position(i, NeighbourDiff), std::abs(before - after));
    }

    // Count column c holds remainder c Mod 5: Tarvik's L6H and L7H repeat L1H and L2H.
    for (int c = 1; c <= s.mod5Counts(); ++c)
        row.set(s.mod5Count(c), rem5[size_t(c % 5)]);
    row.set(s.mod3Count(0), rem3[1]);
    row.set(s.mod3Count(1), rem3[2]);
    row.set(s.mod3Count(2), rem3[0]);
    const int stats[] = {largestStep, primes, primeSum, composites, compositeSum};
    for (int k = 0; k < 5; ++k)
        row.set(s.stat(k), stats[k]);

    const int distinct = int(std::count(seen.begin(), seen.end(), true));
    // One rule for typed and fetched serials: the serial after the year's
    // last draw is 1 again.
    int qh = 1, sqh = 0, qhw = 1, sqhw = 0;
    if (qhSqh) {
        qh = qhSqh->first;
        sqh = qhSqh->second;
        qhw = serialDigitSum(qh);
        sqhw = serialDigitSum(sqh);
    } else if (const std::optional<int> serial = serialOf(issue)) {
        const int year = p.yearDrawCount;
        qh = year > 0 ? *serial % year + 1 : *serial + 1;
        sqh = year > 0 ? (*serial - 1) % year + 1 : *serial;
        qhw = serialDigitSum(qh);
        sqhw = serialDigitSum(sqh);
    }
    const int whole[] = {sum,
                         sum % 10,
                         big,
                         bigSum,
                         small,
                         smallSum,
                         odd,
                         oddSum,
                         even,
                         evenSum,
                         distinct,
                         p.repeatBase - distinct,
                         largest - smallest,
                         same,
                         up,
                         down,
                         samePlace,
                         seenPlace,
                         qh,
                         qhw,
                         sqh,
                         sqhw,
                         date.year,
                         yearDigitSum(date.year),
                         date.month,
                         twoDigitSum(date.month),
                         date.day,
                         twoDigitSum(date.day)};
    static_assert(std::size(whole) == kWholeValues);
    for (int w = 0; w < kWholeValues; ++w)
        row.set(s.drawValue(w), whole[w]);
}

} // namespace

DrawDerivation digitDerivation(const GameProfile& p) {
    return DrawDerivation(deriveDigits, slotNames(p), p.historyColumns());
}

int columnIndex(const GameProfile& p, const QString& name) {
    const QStringList cols = p.historyColumns();
    for (qsizetype i = 0; i < cols.size(); ++i)
        if (cols[i].compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}
