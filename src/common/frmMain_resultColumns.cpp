// The history grid's result columns: Check1 switches them on and off, and
// HScroll1 pages through them 500 formulas at a time, each page verified
// afresh by YansuanA. The runs themselves live in evaluation/pagedVerify.
#include "common/frmMain.h"

#include "evaluation/pagedVerify.h"
#include "evaluation/runDisplay.h"
#include "formulas/FormulaStore.h"
#include "platform/widgets/BusyPointer.h"
#include "platform/widgets/FlexGrid.h"

#include <QCheckBox>
#include <QScrollBar>

ResultDisplay frmMain::resultDisplay() const {
    return {Check1->isChecked(), m_settings.showInCurrent};
}

void frmMain::Check1Click() {
    const BusyPointer busy;
    FormulaStore store(m_formulaDb->db(), m_profile);
    const int n = int(store.modeFormulas(m_kind.table, m_killMode).size());
    // Lowering the maximum below the value runs that page first.
    HScroll1->setMaximum(pageScrollMaximum(n));
    MSFlexGrid1->hide();
    AddHaoma();
    Yansuan();
    MSFlexGrid1->show();
}

void frmMain::HScroll1Change() {
    const BusyPointer busy;
    FormulaStore store(m_formulaDb->db(), m_profile);
    const std::vector<FormulaRecord> formulas = store.modeFormulas(m_kind.table, m_killMode);
    const int first = HScroll1->value();
    const int cols = pageColumnCount(m_profile, int(formulas.size()), first);
    const HistoryGridLayout layout =
        historyGridLayout(m_profile, m_history.count(), cols - (m_profile.positions + 1), true);
    // One repaint for the layout, the page's columns and their headers.
    MSFlexGrid1->setRedraw(false);
    applyPageLayout(*MSFlexGrid1->gridModel(), layout);
    m_resultPage = first;
    runPage(first, formulas);
    MSFlexGrid1->setRedraw(true);
}

void frmMain::YansuanA(int first) {
    FormulaStore store(m_formulaDb->db(), m_profile);
    runPage(first, store.modeFormulas(m_kind.table, m_killMode));
}

void frmMain::runPage(int first, const std::vector<FormulaRecord>& formulas) {
    m_pageRuns.push_back(first);
    EvaluationRun run = verifyPage(m_profile, m_history, m_cache, formulas, m_kind.table, m_killMode,
                                   verifyOptions(), first, resultDisplay(), m_formulaState);
    writeFormulaRows(*MSFlexGrid2->gridModel(), run, m_kind.table, m_killMode, m_formulaState);
    showResultColumns(*MSFlexGrid1->gridModel(), run);
}
