// The history grid's result columns: Check1 switches them on and off, and
// HScroll1 pages through them 500 formulas at a time, each page verified
// afresh by YansuanA. The runs themselves live in evaluation/pagedVerify.
#include "ui/main/frmMain.h"

#include "evaluation/pagedVerify.h"
#include "evaluation/runDisplay.h"
#include "platform/widgets/busyPointer.h"
#include "platform/widgets/flexGrid.h"

#include <QCheckBox>
#include <QScrollBar>

void frmMain::Check1Click() {
    const BusyPointer busy;
    const int n = int(m_session->currentFormulas().size());
    // Lowering the maximum below the value runs that page first.
    m_history.HScroll1->setMaximum(pageScrollMaximum(n));
    reloadHistoryGrid();
}

void frmMain::HScroll1Change() {
    const BusyPointer busy;
    const std::vector<FormulaRecord> formulas = m_session->currentFormulas();
    const int first = m_history.HScroll1->value();
    const int cols = pageColumnCount(m_profile, int(formulas.size()), first);
    const HistoryGridLayout layout = historyGridLayout(m_profile, m_session->historyByIssue().count(),
                                                       cols - (m_profile.positions + 1), true);
    // One repaint for the layout, the page's columns and their headers.
    m_history.MSFlexGrid1->setRedraw(false);
    applyPageLayout(*m_history.MSFlexGrid1->gridModel(), layout);
    m_resultPage = first;
    runPage(first, formulas);
    m_history.MSFlexGrid1->setRedraw(true);
}

void frmMain::YansuanA(int first) {
    runPage(first, m_session->currentFormulas());
}

void frmMain::runPage(int first, const std::vector<FormulaRecord>& formulas) {
    m_pageRuns.push_back(first);
    EvaluationRun run = m_session->verifyPage(first, formulas);
    writeFormulaRows(*m_formulas.MSFlexGrid2->gridModel(), run, m_rowIdx, m_session->kind().table,
                     m_session->killMode(), m_session->formulaState());
    showResultColumns(*m_history.MSFlexGrid1->gridModel(), run);
}
