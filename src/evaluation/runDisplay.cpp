#include "evaluation/runDisplay.h"

#include "evaluation/verify.h"
#include "platform/flexGridModel.h"

#include <QHash>

namespace {

// The cells a verification writes into formula-grid row `row`: columns 4 to 9.
void writeVerification(FlexGridModel& grid, int row, const FormulaVerification& result, qint64 totalWeight,
                       const QString& calcValue) {
    if (row >= grid.rows())
        return;
    grid.setTextMatrix(row, 4, calcValue);
    grid.setTextMatrix(row, 5, rateText(result.stats, totalWeight));
    grid.setTextMatrix(row, 6, QString::number(result.stats.maxMissRun));
    grid.setTextMatrix(row, 7, QString::number(result.stats.maxHitRun));
    grid.setTextMatrix(row, 8, QString::number(result.stats.lastMissRun));
    grid.setTextMatrix(row, 9, QString::number(result.stats.lastHitRun));
}

} // namespace

void writeFormulaRows(FlexGridModel& formulaGrid, const EvaluationRun& run, const std::vector<int>& rowIdx,
                      const QString& table, bool kill, const FormulaState& state) {
    // A sorted grid lists the formulas in another order than the run's.
    QHash<int, int> rowOf;
    for (size_t i = 0; i < rowIdx.size(); ++i)
        rowOf.insert(rowIdx[i], int(i) + 1);
    const bool redraw = formulaGrid.redraw();
    formulaGrid.setRedraw(false);
    for (const EvaluatedFormula& f : run.formulas) {
        const int row = rowOf.value(f.idx, 0);
        if (row == 0) continue;
        writeVerification(formulaGrid, row, f.result, run.totalWeight,
                                       state.calcValue(table, kill, f.idx));
    }
    formulaGrid.setRedraw(redraw);
}

void showResultColumns(FlexGridModel& historyGrid, EvaluationRun& run) {
    if (!run.displayed) return;
    historyGrid.setCompactPalette(resultPalette(), resultTextPalette());
    historyGrid.setCompactColumns(1, std::move(run.columns));
    run.columns.clear();
}
