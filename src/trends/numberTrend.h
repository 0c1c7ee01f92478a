// The counting behind the trend chart and the omission table: for every part
// of a draw (a digit position, a zone, the special ball) and every number of
// it, where it came over the newest N draws, the gap since it last came at
// each draw, and the figures of the chart's footer and the omission table.
// A gap is a true gap, counted back through the whole history (遗漏值,
// 当前遗漏, 上次遗漏); the other figures are counted over the window of draws
// shown, never before it.
#pragma once

#include "model/gameProfile.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

class History;

// The parts of `profile`'s draws, in the order the chart shows them: the
// game's own list (GameProfile::trendParts), else one part per position,
// named and ranged as the position is. TrendPart itself is the game model's.
std::vector<TrendPart> trendParts(const GameProfile& profile);

// The figures of one number: its gaps true, the rest over the window.
struct NumberFigures {
    int number = 0;
    int appearances = 0; // 出现次数: draws of the window with the number
    int currentGap = 0;  // 当前遗漏: draws after the newest one with it (every draw when none)
    int lastGap = 0;     // 上次遗漏: the run without it that ended at its newest appearance (0 when none)
    int maxGap = 0;      // 最大遗漏: the window's longest run without it, before the first and after the last included
    double meanGap = 0;  // 平均遗漏: (N - 出现次数) / (出现次数 + 1), unrounded
    int maxRun = 0;      // 最大连出: the window's longest run of draws with it
    double expected = 0; // 理论次数: N * the part's chance per draw
    // How far 出现次数 strays from 理论次数 by chance alone (the standard
    // deviation of the count, √(N·p·(1 − p)) for a chance p per draw).
    double spread = 0;
    // N and the chance per draw as the fraction `perDraw` / `holds`, that
    // the heat rule is decided exactly.
    int draws = 0;
    int perDraw = 0;
    int holds = 1;

    double deviation() const { return appearances - expected; }                // 偏差
    double dueRatio() const { return meanGap > 0 ? currentGap / meanGap : 0; } // 欲出几率
    // 平均遗漏 as shown, in hundredths, an exact half rounded up.
    int meanGapHundredths() const;
};

// `hundredths` / 100 with two decimals ("1.53").
QString hundredthsText(int hundredths);

// 热, 温 or 冷 by the rule the omission window states; None without draws.
enum class Heat { Hot, Warm, Cold, None };
Heat heatOf(const NumberFigures& figures);
// The rule, as the window states it.
QString heatRule();

// The newest `draws` draws of a history (all when `draws` <= 0 or more than
// it holds), counted part by part. It keeps its own copy of what it counted,
// so a reload of the history leaves it whole.
class NumberTrend {
public:
    NumberTrend() = default;
    NumberTrend(const History& history, std::vector<TrendPart> parts, int draws);
    // The parts of `profile`, with each draw's numbers as text, 和值 and 跨度.
    NumberTrend(const GameProfile& profile, const History& history, int draws);

    const std::vector<TrendPart>& parts() const { return m_parts; }
    // The parts drawn in `part`'s columns (those with drawnInPart == part),
    // in the order of parts().
    const std::vector<int>& hostedIn(int part) const { return m_hosted[size_t(part)]; }
    int rows() const { return int(m_issues.size()); }  // N: the draws in the window, oldest first
    int firstHistoryRow() const { return m_firstRow; } // the history row of window row 0
    const QString& issue(int row) const { return m_issues[row]; }
    const QStringList& issues() const { return m_issues; }

    // The numbers of `part` drawn at window row `row`: bit (n - range.low).
    std::uint64_t drawn(int part, int row) const { return m_data[size_t(part)].drawn[size_t(row)]; }
    bool isDrawn(int part, int row, int number) const;
    // The number of a one-number part at `row`; -1 when the row holds none of
    // its range.
    int drawnNumber(int part, int row) const;
    // 遗漏值 of `number` at `row`: 0 when drawn there, else the draws since it
    // last came, before the window too (every draw up to the row when it
    // never came); -1 for a number the part does not hold.
    int gap(int part, int row, int number) const;
    // The figures of every number of `part`, range.low first.
    const std::vector<NumberFigures>& figures(int part) const { return m_data[size_t(part)].figures; }

    // What the chart writes beside and after a draw (with a profile only,
    // else empty and 0): its numbers as the history list writes them, and
    // 和值 and 跨度 of the numbers before a second zone (all where there is
    // none).
    QString numbersText(int row) const { return m_lines.empty() ? QString() : m_lines[size_t(row)].text; }
    int sum(int row) const { return m_lines.empty() ? 0 : m_lines[size_t(row)].sum; }
    int span(int row) const { return m_lines.empty() ? 0 : m_lines[size_t(row)].span; }

private:
    struct PartData {
        std::vector<std::uint64_t> drawn; // per row
        // The rows where number low + i came, ascending, are
        // appearances[firstAppearance[i] .. firstAppearance[i + 1]).
        std::vector<int> appearances;
        std::vector<int> firstAppearance;
        // Per number, its newest draw before the window, as a window row
        // (negative); kNever when it never came before.
        std::vector<int> before;
        std::vector<NumberFigures> figures;
    };
    struct Line {
        QString text;
        int sum = 0;
        int span = 0;
    };
    static constexpr int kNever = std::numeric_limits<int>::min();

    std::vector<TrendPart> m_parts;
    std::vector<std::vector<int>> m_hosted; // per part, the parts drawn in it
    QStringList m_issues;
    int m_firstRow = 0;
    std::vector<PartData> m_data;
    std::vector<Line> m_lines;
};

// One history column over the window: its values oldest first, mean and range.
// An unknown column gives no values.
struct ParamSeries {
    QString column;
    QStringList issues;
    std::vector<int> values;
    double mean = 0;
    int low = 0;
    int high = 0;
};
ParamSeries paramSeries(const History& history, const QString& column, int draws);

// The value axis over the values low..high: round steps (1, 2 or 5 times a
// power of ten), about six of them, from a multiple of the step at or below
// low to one at or above high. Worked out in 64 bits, so that no two values a
// column holds, however far apart, wrap it.
struct ParamAxis {
    qint64 low = 0;
    qint64 high = 0;
    qint64 step = 1;

    int steps() const { return int((high - low) / step); }
    bool operator==(const ParamAxis&) const = default;
};
ParamAxis paramAxis(int low, int high);

// The draws a line through `values` needs where draw i lies at x(i): every
// draw where each has a pixel column of its own (at most `columns` draws),
// else per pixel column (floor of x) the first of its draws, their lowest and
// highest in the order they came, and the last, so that the line keeps every
// peak and every trough with at most four points a column. Each point is its
// pixel column (-1 where the draw keeps its own x) and the draw.
struct OutlinePoint {
    int column = -1;
    int draw = 0;
};
std::vector<OutlinePoint> seriesOutline(const std::vector<int>& values, int columns,
                                        const std::function<double(int)>& x);
