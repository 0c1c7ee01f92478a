// The main window's formula grid: one row per formula of the current kind
// and mode, with its text, kind, mode, 计算值 and the statistics of its last
// verification. Column 0 is blue for a chosen formula; the hidden column 10
// holds its idx.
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

constexpr int kCols = 11;
constexpr int kChosenColor = 0xFF0000; // blue
constexpr int kWhite = 0xFFFFFF;       // also the number on the blue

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
// XianshiLei: columns 5 to 9 from the held statistics and column 4 from the
// 计算值 of each chosen formula; a formula without statistics gets empty cells.
void writeHeldStatistics(FlexGridModel& grid, const Context& context, const std::vector<int>& rowIdx,
                         const FormulaState& state);
// Grid rows scroll to their end once the grid has this many rows.
constexpr int kScrollRows = 30;

} // namespace formulagrid
