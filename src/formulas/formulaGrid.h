// The main window's formula grid: one row per formula of the current kind
// and mode, with its text, kind, mode, 计算值 and the statistics of its last
// verification: the rate, beside it what chance gives (基准, 超基准, Z值),
// and the runs. Column 0 is blue for a chosen formula; the hidden last column
// holds its idx. A formula below chance shows its texts in grey.
//
// A full table lists tens of thousands of formulas: the rows are not written
// cell by cell but kept as the grid's cell provider, which makes a cell's
// text when the grid shows or reads it. A cell the grid stores (a click
// painted it) hides the rows' own, so whatever these functions write into a
// row is written into such a cell too.
#pragma once

#include "formulas/formulaState.h"
#include "formulas/formulaStore.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

class FlexGridModel;
struct GameProfile;

namespace formulagrid {

// The columns, in grid order.
constexpr int kRateCol = 5;
constexpr int kBaselineCol = 6;
constexpr int kExcessCol = 7;
constexpr int kZCol = 8;
constexpr int kMaxMissCol = 9;
constexpr int kMaxHitCol = 10;
constexpr int kLastMissCol = 11;
constexpr int kLastHitCol = 12;
constexpr int kIdxCol = 13; // hidden
constexpr int kCols = 14;
constexpr int kChosenColor = 0xFF0000; // blue
constexpr int kWhite = 0xFFFFFF;       // also the number on the blue
constexpr int kBelowChanceColor = 0x707070; // grey, still readable on white

struct Context {
    QString table;        // CurTable
    QString kindCaption;  // CurKindCaption
    bool kill = true;     // KillMode
    bool showChinese = true;
    bool weighted = true; // header of column 5
    std::optional<int> calcValueColor = std::nullopt; // fore colour of column 4 in every row
};

// AddGongshi: chooses every listed formula, then writes header, widths and
// every row; `formulas` are the mode's formulas in idx order. Returns RowIdx
// (index r - 1 for grid row r).
std::vector<int> fill(FlexGridModel& grid, const GameProfile& profile, const Context& context,
                      const std::vector<FormulaRecord>& formulas, FormulaState& state);
// After a renumbering (old idx -> new idx): RowIdx and the hidden idx column.
void renumberRows(FlexGridModel& grid, std::vector<int>& rowIdx, const QHash<int, int>& renumbered);
// AddGongshiZhonglei: the rows again, keeping header, widths and columns 4-9.
std::vector<int> refillRows(FlexGridModel& grid, const Context& context, const std::vector<FormulaRecord>& formulas,
                            const FormulaState& state);
// XianshiLei: the statistics columns from the held statistics and the kind's
// held baseline, and column 4 from the 计算值 of each chosen formula; a
// formula without statistics gets empty cells.
void writeHeldStatistics(FlexGridModel& grid, const Context& context, const std::vector<int>& rowIdx,
                         const FormulaState& state);
// The text of column 5 for a formula's statistics over a window's total weight.
using RateText = QString (*)(const FormulaStats& stats, qint64 totalWeight);
// Columns 4 to 12 of grid row `row`: the 计算值 and a verification's
// statistics, the rate written by `rateText`, beside it what chance gives by
// `chance` (none: those cells are empty).
void writeStatistics(FlexGridModel& grid, int row, const QString& calcValue, const FormulaStats& stats,
                     qint64 totalWeight, RateText rateText, const ChanceFigures* chance);
// The header's tool tip of grid column `col`: what the chance columns mean;
// empty for the others.
QString headerToolTip(int col);
// The line above the grid for the formulas of `rowIdx`: how many have a Z值
// of 2 or more and how many luck alone would give; empty before the kind and
// mode hold a baseline.
QString chanceLine(const Context& context, const std::vector<int>& rowIdx, const FormulaState& state);
// Grid rows scroll to their end once the grid has this many rows.
constexpr int kScrollRows = 30;

} // namespace formulagrid
