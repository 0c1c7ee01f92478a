#include "evaluation/runDisplay.h"

#include "formulas/formulaGrid.h"
#include "platform/FlexGridModel.h"

void writeFormulaRows(FlexGridModel& formulaGrid, const EvaluationRun& run, const QString& table, bool kill,
                      const FormulaState& state) {
    const bool redraw = formulaGrid.redraw();
    formulaGrid.setRedraw(false);
    for (const EvaluatedFormula& f : run.formulas)
        formulagrid::writeVerification(formulaGrid, f.number, f.result, run.totalWeight,
                                       state.calcValue(table, kill, f.idx));
    formulaGrid.setRedraw(redraw);
}

void showResultColumns(FlexGridModel& historyGrid, EvaluationRun& run) {
    if (!run.displayed) return;
    historyGrid.setCompactPalette(resultPalette());
    historyGrid.setCompactColumns(1, std::move(run.columns));
    run.columns.clear();
}
