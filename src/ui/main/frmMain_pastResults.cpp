// The per-issue vote list (Command12 and its progress bar, then the
// past-results list window), the formula grid's sort by a double click, and
// the calculation steps of the right-clicked formula. The replay, the orders
// and the steps are the core's; these handlers only ask, call and show.
#include "ui/main/frmMain.h"

#include "ui/history/frmLslb.h"
#include "platform/widgets/busyPointer.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/dialogs.h"
#include "ui/results/frmGsbz.h"
#include "results/gridSort.h"

#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kConfirmText =
    QStringLiteral("往期结果对照需要计算每一期的运算结果还要与开奖结果比较，所以运算比较复杂过程比较长，"
                   "可能花费数十分钟，继续查询吗？");

// show() alone can leave an already open window behind the others, so it is raised and activated
// as well.
void bringForward(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void frmMain::Command12Click() {
    // Declared outside the block so that the result outlives the busy pointer, which is gone
    // before the failure message appears.
    Expected<> stored;
    {
        const BusyPointer busy;
        if (dlg::MsgBox(kConfirmText, dlg::Buttons::OKCancel, dlg::Icon::Question,
                        QStringLiteral("查询等待确认")) != dlg::Answer::OK)
            return;
        // The maximum is the number of issues. With no history the range is 0 to 0, which Qt draws
        // as a busy indicator.
        m_commands.ProgressBar1->setRange(0, m_session->historyByIssue().count());
        m_commands.ProgressBar1->setValue(0);
        m_commands.ProgressBar1->show();
        stored = m_session->runPastVotes([this](int done) { m_commands.ProgressBar1->setValue(done); });
        m_commands.ProgressBar1->hide();
    }
    // A failure is reported but does not end the handler: the list window still opens, over the
    // votes the session holds.
    if (!stored)
        dlg::MsgBox(QStringLiteral("往期结果列表无法读写数据库：\n") + stored.error(), dlg::Buttons::OK,
                    dlg::Icon::Critical, QStringLiteral("写入失败"));
    // An open list keeps its rows until its own rebuild.
    if (!m_frmLslb) {
        m_frmLslb = new frmLslb(m_profile, m_session->pastVotes(), m_session->formulaDb().folder(),
                                m_session->kind().position, m_session->directPlay(), this);
        // Closing deletes the window, so the test above relies on the member reading null
        // afterwards.
        m_frmLslb->setAttribute(Qt::WA_DeleteOnClose);
    }
    bringForward(m_frmLslb);
}

void frmMain::formulaGridDblClick() {
    const int column = m_formulas.MSFlexGrid2->col();
    const Session& s = *m_session;
    const std::vector<FormulaRecord> set = s.currentFormulas();
    // A column without a sort order falls back to the order described by m_rowIdx, which must
    // still match the rows as last drawn; redraw replaces it below.
    const std::vector<FormulaRecord> ordered =
        gridsort::sortsBy(column)
            ? gridsort::byStatistic(set, s.formulaState(), s.kind().table, s.killMode(), column)
            : gridsort::inGridOrder(set, m_rowIdx);
    m_formulas.MSFlexGrid2->hide();
    m_rowIdx = gridsort::redraw(*m_formulas.MSFlexGrid2->gridModel(), formulaGridContext(), ordered,
                                s.formulaState(), m_profile.calcValueForeColor.value_or(-1));
    m_formulas.MSFlexGrid2->show();
    // Rows count from 0, so with 40 rows the top row asked for is 39, which scrolls to the end.
    if (m_formulas.MSFlexGrid2->rows() >= formulagrid::kScrollRows)
        m_formulas.MSFlexGrid2->setTopRow(m_formulas.MSFlexGrid2->rows() - 1);
}

void frmMain::mnuCulateClick() {
    // Zero means that no formula is chosen; switching the game resets it to that.
    if (m_clickedIdx == 0) return;
    const std::optional<FormulaRecord> found = m_session->currentFormula(m_clickedIdx);
    if (!found) return;
    m_stepFormula = found->gongshi;
    m_stepFormulaCN = found->gongshiCN;
    if (!m_frmGsbz) {
        m_frmGsbz = new frmGsbz(m_profile, m_session->formulaDb().folder(), this);
        m_frmGsbz->setAttribute(Qt::WA_DeleteOnClose);
    }
    {
        const BusyPointer busy;
        // Filled on each call, so a window already open changes to the newly clicked formula,
        // unlike the vote list above.
        m_frmGsbz->fill(m_stepFormula, m_stepFormulaCN, m_session->historyByIssue(), m_session->cache());
    }
    bringForward(m_frmGsbz);
}
