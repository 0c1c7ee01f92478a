#include "trends/numberTrend.h"

#include "history/history.h"
#include "results/calcSteps.h"

#include <algorithm>
#include <bit>
#include <cmath>

std::vector<TrendPart> trendParts(const GameProfile& profile) {
    if (!profile.trendParts.empty()) return profile.trendParts;
    std::vector<TrendPart> parts;
    for (int p = 1; p <= profile.positions; ++p)
        parts.push_back({profile.positionNames.value(p - 1), {p}, profile.rangeOfPosition(p)});
    return parts;
}

int NumberFigures::meanGapHundredths() const {
    // (N − m) / (m + 1) in hundredths, the half added before the division.
    const int n = draws - appearances;
    const int d = appearances + 1;
    return n <= 0 ? 0 : (200 * n + d) / (2 * d);
}

QString hundredthsText(int hundredths) {
    return QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

// A count that strays one standard deviation from what chance gives is as
// far as a number goes in about one window in six by chance alone; the rule
// reads the same over 30 draws and over 3,000, where a fixed share of 理论次数
// would call nearly every number 温 over a long window. With the chance k/M,
// 出现次数 − N·k/M ≥ √(N·k/M·(1 − k/M)) is (m·M − N·k)² ≥ N·k·(M − k) with
// m·M − N·k ≥ 0: decided in integers, so a count exactly one deviation off
// is never lost to rounding.
Heat heatOf(const NumberFigures& f) {
    const std::int64_t variance = std::int64_t(f.draws) * f.perDraw * (f.holds - f.perDraw);
    if (f.draws <= 0 || variance <= 0) return Heat::None;
    const std::int64_t off = std::int64_t(f.appearances) * f.holds - std::int64_t(f.draws) * f.perDraw;
    if (off * off < variance) return Heat::Warm;
    return off > 0 ? Heat::Hot : Heat::Cold;
}

QString heatRule() {
    return QStringLiteral("热：出现次数比理论次数多一个标准差或更多；冷：少一个标准差或更多；其余为温。"
                          "标准差 = √(N×p×(1−p))，N 为统计期数，p 为该号码每期开出的概率。");
}

NumberTrend::NumberTrend(const GameProfile& profile, const History& history, int draws)
    : NumberTrend(history, trendParts(profile), draws) {
    // 和值 and 跨度 of the first zone, as results sites give them.
    const int last = profile.drawnSecondZone > 1 ? profile.drawnSecondZone - 1 : profile.positions;
    std::vector<const int*> columns;
    for (int p = 1; p <= last; ++p) {
        const int c = history.column(QStringLiteral("L%1A").arg(p));
        if (c >= 0) columns.push_back(history.values(c).data());
    }
    m_lines.resize(size_t(rows()));
    for (int r = 0; r < rows(); ++r) {
        Line& line = m_lines[size_t(r)];
        const int h = m_firstRow + r;
        line.text = calcsteps::drawnText(profile, history, h);
        if (columns.empty()) continue;
        int low = columns.front()[h];
        int high = low;
        for (const int* values : columns) {
            line.sum += values[h];
            low = std::min(low, values[h]);
            high = std::max(high, values[h]);
        }
        line.span = high - low;
    }
}

NumberTrend::NumberTrend(const History& history, std::vector<TrendPart> parts, int draws)
    : m_parts(std::move(parts)) {
    const int total = history.count();
    const int n = draws <= 0 || draws > total ? total : draws;
    m_firstRow = total - n;
    m_issues = history.issues().mid(m_firstRow, n);
    m_hosted.assign(m_parts.size(), {});
    for (int p = 0; p < int(m_parts.size()); ++p)
        if (m_parts[size_t(p)].drawnInPart >= 0) m_hosted[size_t(m_parts[size_t(p)].drawnInPart)].push_back(p);
    m_data.resize(m_parts.size());
    for (size_t z = 0; z < m_parts.size(); ++z) {
        const TrendPart& part = m_parts[z];
        PartData& d = m_data[z];
        const int count = part.range.count();
        d.drawn.assign(size_t(n), 0);
        std::vector<const int*> columns;
        for (const int p : part.positions) {
            const int column = history.column(QStringLiteral("L%1A").arg(p));
            if (column >= 0) columns.push_back(history.values(column).data());
        }
        for (const int* values : columns)
            for (int r = 0; r < n; ++r)
                if (part.range.contains(values[m_firstRow + r]))
                    d.drawn[size_t(r)] |= std::uint64_t(1) << (values[m_firstRow + r] - part.range.low);

        // The newest two draws of each number before the window, walking
        // back until every number has both (a few dozen draws, as a rule):
        // the gaps run on from them.
        d.before.assign(size_t(count), kNever);
        std::vector<int> beforeThat(size_t(count), kNever);
        for (int h = m_firstRow - 1, pending = count; h >= 0 && pending > 0; --h) {
            for (const int* values : columns) {
                if (!part.range.contains(values[h])) continue;
                const size_t i = size_t(values[h] - part.range.low);
                const int row = h - m_firstRow;
                if (d.before[i] == kNever) {
                    d.before[i] = row;
                } else if (beforeThat[i] == kNever && row < d.before[i]) {
                    beforeThat[i] = row;
                    --pending;
                }
            }
        }

        // The rows of each number, gathered from the set bits of the rows
        // (a few a row) rather than by asking every number on every row;
        // the figures then follow from the rows alone.
        std::vector<int>& first = d.firstAppearance;
        first.assign(size_t(count) + 1, 0);
        for (const std::uint64_t mask : d.drawn)
            for (std::uint64_t m = mask; m; m &= m - 1)
                ++first[size_t(std::countr_zero(m)) + 1];
        for (int i = 0; i < count; ++i)
            first[size_t(i) + 1] += first[size_t(i)];
        d.appearances.resize(size_t(first[size_t(count)]));
        std::vector<int> next(first.begin(), first.end() - 1);
        for (int r = 0; r < n; ++r)
            for (std::uint64_t m = d.drawn[size_t(r)]; m; m &= m - 1)
                d.appearances[size_t(next[size_t(std::countr_zero(m))]++)] = r;

        const double chance = part.chancePerDraw();
        d.figures.resize(size_t(count));
        for (int i = 0; i < count; ++i) {
            const int* rows = d.appearances.data() + first[size_t(i)];
            const int m = first[size_t(i) + 1] - first[size_t(i)];
            const int before = d.before[size_t(i)];
            NumberFigures& f = d.figures[size_t(i)];
            f.number = part.range.low + i;
            f.appearances = m;
            // The newest draw with it, as a window row, counted back into
            // the history; -(m_firstRow + 1) when it never came.
            const int newest = m ? rows[m - 1] : before != kNever ? before : -(m_firstRow + 1);
            f.currentGap = n ? n - 1 - newest : 0;
            if (m >= 2)
                f.lastGap = rows[m - 1] - rows[m - 2] - 1;
            else if (m == 1)
                f.lastGap = rows[0] - (before != kNever ? before : -(m_firstRow + 1)) - 1;
            else if (before != kNever)
                f.lastGap = before - (beforeThat[size_t(i)] != kNever ? beforeThat[size_t(i)] : -(m_firstRow + 1)) - 1;
            else
                f.lastGap = 0;
            f.maxGap = m ? std::max(rows[0], n - 1 - rows[m - 1]) : n;
            f.maxRun = m ? 1 : 0;
            for (int j = 1, run = 1; j < m; ++j) {
                run = rows[j] == rows[j - 1] + 1 ? run + 1 : 1;
                f.maxRun = std::max(f.maxRun, run);
                f.maxGap = std::max(f.maxGap, rows[j] - rows[j - 1] - 1);
            }
            f.meanGap = n ? double(n - m) / double(m + 1) : 0;
            f.expected = n * chance;
            f.spread = std::sqrt(n * chance * (1 - chance));
            f.draws = n;
            f.perDraw = std::min(int(part.positions.size()), count);
            f.holds = std::max(count, 1);
        }
    }
}

bool NumberTrend::isDrawn(int part, int row, int number) const {
    const NumberRange& range = m_parts[size_t(part)].range;
    return range.contains(number) && (drawn(part, row) >> (number - range.low) & 1);
}

int NumberTrend::drawnNumber(int part, int row) const {
    const std::uint64_t mask = drawn(part, row);
    return mask ? m_parts[size_t(part)].range.low + std::countr_zero(mask) : -1;
}

int NumberTrend::gap(int part, int row, int number) const {
    const NumberRange& range = m_parts[size_t(part)].range;
    if (!range.contains(number)) return -1;
    const PartData& d = m_data[size_t(part)];
    const int* first = d.appearances.data() + d.firstAppearance[size_t(number - range.low)];
    const int* last = d.appearances.data() + d.firstAppearance[size_t(number - range.low) + 1];
    const int* after = std::upper_bound(first, last, row);
    if (after != first) return row - after[-1];
    const int before = d.before[size_t(number - range.low)];
    return before != kNever ? row - before : m_firstRow + row + 1;
}

ParamSeries paramSeries(const History& history, const QString& column, int draws) {
    ParamSeries s;
    s.column = column;
    const int c = history.column(column);
    if (c < 0) return s;
    const int total = history.count();
    const int n = draws <= 0 || draws > total ? total : draws;
    s.issues = history.issues().mid(total - n, n);
    const std::vector<int>& all = history.values(c);
    s.values.assign(all.end() - n, all.end());
    if (n == 0) return s;
    const auto [low, high] = std::minmax_element(s.values.begin(), s.values.end());
    s.low = *low;
    s.high = *high;
    double sum = 0;
    for (const int v : s.values)
        sum += v;
    s.mean = sum / n;
    return s;
}

namespace {

// About this many steps on the value axis.
constexpr double kAxisSteps = 6;

// A step of 1, 2 or 5 times a power of ten, whole and at least `rough`.
qint64 roundStep(double rough) {
    qint64 power = 1;
    while (double(power) * 10 <= rough)
        power *= 10;
    for (const qint64 m : {1, 2, 5})
        if (double(m * power) >= rough) return m * power;
    return power * 10;
}

qint64 floorTo(qint64 v, qint64 step) {
    const qint64 q = v / step;
    return (v % step != 0 && v < 0 ? q - 1 : q) * step;
}

qint64 ceilTo(qint64 v, qint64 step) {
    const qint64 q = v / step;
    return (v % step != 0 && v > 0 ? q + 1 : q) * step;
}

} // namespace

ParamAxis paramAxis(int low, int high) {
    qint64 from = std::min(low, high), to = std::max(low, high);
    if (from == to) {
        --from;
        ++to;
    }
    const qint64 step = roundStep(double(to - from) / kAxisSteps);
    return {floorTo(from, step), ceilTo(to, step), step};
}

std::vector<OutlinePoint> seriesOutline(const std::vector<int>& values, int columns,
                                        const std::function<double(int)>& x) {
    const int n = int(values.size());
    std::vector<OutlinePoint> points;
    if (n <= columns) {
        points.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            points.push_back({-1, i});
        return points;
    }
    points.reserve(size_t(4 * columns + 4));
    for (int i = 0; i < n;) {
        // Draws i .. end - 1 fall on the pixel column of draw i.
        const int column = int(std::floor(x(i)));
        int lowAt = i, highAt = i, end = i + 1;
        for (; end < n && int(std::floor(x(end))) == column; ++end) {
            if (values[size_t(end)] < values[size_t(lowAt)]) lowAt = end;
            if (values[size_t(end)] > values[size_t(highAt)]) highAt = end;
        }
        points.push_back({column, i});
        points.push_back({column, std::min(lowAt, highAt)});
        points.push_back({column, std::max(lowAt, highAt)});
        points.push_back({column, end - 1});
        i = end;
    }
    return points;
}
