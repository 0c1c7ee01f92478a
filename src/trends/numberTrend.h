// The counting behind the trend chart and the omission table: for every part
// of a draw (a digit position, a zone, the special ball) and every number of
// it, where it came over the newest N draws, the gap since it last came at
// each draw, and the figures of the chart's footer and the omission table.
// Everything is counted over the window of draws shown, never before it.
#pragma once

#include "model/gameProfile.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class History;

// One part of a draw as the charts show it.
struct TrendPart {
    QString name;               // as the player knows it: "第一位", "前区", "蓝球", "特别号", ...
    std::vector<int> positions; // the history columns L{p}A it reads, 1-based
    NumberRange range;
    // The index of the part in whose columns the chart draws this one (the
    // special ball among the ordinary balls, marked apart); -1: its own.
    int drawnInPart = -1;

    // One number a draw: the chart joins them row to row with a line.
    bool oneNumber() const { return positions.size() == 1; }
    // The chance that a given number comes in one draw: the part's numbers a
    // draw over the numbers it can hold.
    double chancePerDraw() const;
};

// The parts of `profile`'s draws, in the order the chart shows them.
std::vector<TrendPart> trendParts(const GameProfile& profile);

// The figures of one number over the window.
struct NumberFigures {
    int number = 0;
    int appearances = 0; // 出现次数: draws with the number
    int currentGap = 0;  // 当前遗漏: draws after the newest one with it (N when none)
    int lastGap = 0;     // 上次遗漏: the run without it that ended at its newest appearance (0 when none)
    int maxGap = 0;      // 最大遗漏: the longest run without it, before the first and after the last included
    double meanGap = 0;  // 平均遗漏: (N - 出现次数) / (出现次数 + 1), unrounded
    int maxRun = 0;      // 最大连出: the longest run of draws with it
    double expected = 0; // 理论次数: N * the part's chance per draw

    double deviation() const { return appearances - expected; }             // 偏差
    double dueRatio() const { return meanGap > 0 ? currentGap / meanGap : 0; } // 欲出几率
};

// 热, 温 or 冷 by the rule the omission window states.
enum class Heat { Hot, Warm, Cold };
Heat heatOf(const NumberFigures& figures);
// The rule, as the window states it.
QString heatRule();

// The newest `draws` draws of a history (all when `draws` <= 0 or more than
// it holds), counted part by part.
class NumberTrend {
public:
    NumberTrend() = default;
    NumberTrend(const History& history, std::vector<TrendPart> parts, int draws);

    const std::vector<TrendPart>& parts() const { return m_parts; }
    int rows() const;                 // N: the draws in the window, oldest first
    int firstHistoryRow() const;      // the history row of window row 0
    const QString& issue(int row) const;

    // The numbers of `part` drawn at window row `row`: bit (n - range.low).
    std::uint64_t drawn(int part, int row) const;
    // The number of a one-number part at `row`.
    int drawnNumber(int part, int row) const;
    // 遗漏值 of `number` at `row`: 0 when drawn there, else the draws since it
    // last came within the window (row + 1 when it has not yet come).
    int gap(int part, int row, int number) const;
    // The figures of every number of `part`, range.low first.
    const std::vector<NumberFigures>& figures(int part) const;

private:
    // see the .cpp
};

// One history column over the window: its values oldest first, mean and range.
struct ParamSeries {
    QString column;
    QStringList issues;
    std::vector<int> values;
    double mean = 0;
    int low = 0;
    int high = 0;
};
ParamSeries paramSeries(const History& history, const QString& column, int draws);
