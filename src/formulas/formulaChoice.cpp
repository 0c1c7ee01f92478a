/*
 * Keeps the choice held in FormulaState and the colour of column 0 in step: a change writes the
 * state first and then paints the row. The hidden idx column ties a grid row to its formula, and
 * changes of choice pass over rows without a positive idx.
 */
#include "formulas/formulaChoice.h"

#include "formulas/formulaState.h"
#include "formulas/formulaGrid.h"
#include "platform/flexGridModel.h"

namespace formulachoice {

namespace {

constexpr int kGreen = 0x00FF00;

// Calls `f(row, idx)` for every grid row that holds a formula.
template <typename F> void forEachFormulaRow(const FlexGridModel& grid, F f) {
    for (int r = 1; r < grid.rows(); ++r)
        if (const int idx = idxOfRow(grid, r)) f(r, idx);
}

} // namespace

int idxOfRow(const FlexGridModel& grid, int row) {
    if (row < 1 || row >= grid.rows()) return 0;
    bool ok = false;
    const int idx = grid.textMatrix(row, formulagrid::kIdxCol).toInt(&ok);
    // 0 doubles as "no formula", so text that is no number and numbers below 1 end up the same.
    return ok && idx > 0 ? idx : 0;
}

void paintChoice(FlexGridModel& grid, int row, bool chosen) {
    // -1 leaves the cell without a colour of its own, so the grey of the fixed column shows.
    grid.setCellBackColor(row, 0, chosen ? formulagrid::kChosenColor : -1);
    grid.setCellForeColor(row, 0, chosen ? formulagrid::kWhite : -1);
}

bool toggle(FlexGridModel& grid, FormulaState& state, const QString& table, int row) {
    const int idx = idxOfRow(grid, row);
    if (idx == 0) return false;
    const bool chosen = !state.isSelected(table, idx);
    state.setSelected(table, idx, chosen);
    paintChoice(grid, row, chosen);
    return true;
}

void markEqualValues(FlexGridModel& grid, int row) {
    // Earlier green marks stay when the row holds no formula.
    if (idxOfRow(grid, row) == 0) return;
    const QString value = grid.textMatrix(row, 4);
    const QString kind = grid.textMatrix(row, 2);
    grid.setRedraw(false);
    for (int r = 1; r < grid.rows(); ++r) {
        // Texts are compared, not numbers: "5" and "05" differ, and two empty values of one kind
        // are equal.
        const bool equal = grid.textMatrix(r, 2) == kind && grid.textMatrix(r, 4) == value;
        grid.setCellBackColor(r, 4, equal ? kGreen : formulagrid::kWhite);
    }
    grid.setRedraw(true);
}

void invert(FlexGridModel& grid, FormulaState& state, const QString& table) {
    grid.setRedraw(false);
    forEachFormulaRow(grid, [&](int r, int idx) {
        const bool chosen = !state.isSelected(table, idx);
        state.setSelected(table, idx, chosen);
        paintChoice(grid, r, chosen);
    });
    grid.setRedraw(true);
}

void chooseAll(FlexGridModel& grid, FormulaState& state, const QString& table) {
    grid.setRedraw(false);
    forEachFormulaRow(grid, [&](int r, int idx) {
        state.setSelected(table, idx, true);
        paintChoice(grid, r, true);
    });
    grid.setRedraw(true);
}

} // namespace formulachoice
