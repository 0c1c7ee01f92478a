/*
 * Carries a finished run onto two grids: statistics find their formula-grid row by idx, while
 * result columns are moved out of the run into the history grid.
 */
#include "evaluation/runDisplay.h"

#include "evaluation/verify.h"
#include "formulas/formulaGrid.h"
#include "platform/flexGridModel.h"

#include <QHash>

void writeFormulaRows(FlexGridModel& formulaGrid, const EvaluationRun& run, const std::vector<int>& rowIdx,
                      const QString& table, bool kill, const FormulaState& state) {
    // A sorted grid lists the formulas in another order than the run's.
    QHash<int, int> rowOf;
    // Index 0 becomes row 1, leaving 0 to mean an unlisted formula below; a repeated idx keeps its
    // last row.
    for (size_t i = 0; i < rowIdx.size(); ++i)
        rowOf.insert(rowIdx[i], int(i) + 1);
    const bool redraw = formulaGrid.redraw();
    formulaGrid.setRedraw(false);
    const FormulaState::View held = state.view(table, kill);
    for (const EvaluatedFormula& f : run.formulas) {
        const int row = rowOf.value(f.idx, 0);
        if (row == 0 || row >= formulaGrid.rows()) continue;
        formulagrid::writeStatistics(formulaGrid, row, held.calcValue(f.idx), f.result.stats, run.totalWeight,
                                     rateText, run.chance ? &*run.chance : nullptr);
    }
    // A caller that had already switched redraw off keeps it off.
    formulaGrid.setRedraw(redraw);
}

void showResultColumns(FlexGridModel& historyGrid, EvaluationRun& run) {
    if (!run.displayed) return;
    historyGrid.setCompactPalette(resultPalette(), resultTextPalette());
    historyGrid.setCompactColumns(1, std::move(run.columns));
    // A run can hand over its columns only once, though displayed stays true.
    run.columns.clear();
}
