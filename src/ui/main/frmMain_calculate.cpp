// The calculate button: the three option groups pick one of the eight vote
// procedures of the core; the window refreshes its formula grid, asks for the
// best-formula settings when the method needs them, and hands the tallies to
// the ranking window of the run.
#include "ui/main/frmMain.h"

#include "history/history.h"
#include "platform/widgets/busyPointer.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/flexGrid.h"
#include "results/detailedList.h"
#include "results/ranking.h"
#include "ui/evaluation/frmGsCsArr.h"
#include "ui/results/frmErrarr.h"
#include "ui/results/frmErrarrLei.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

void frmMain::Command23Click() {
    // Without draws there is nothing to vote on, not even the grid to refresh.
    if (m_session->historyByIssue().isEmpty()) {
        dlg::MsgBox(noDrawsMessage(), dlg::Buttons::OK, dlg::Icon::Exclamation, QStringLiteral("计算公式"));
        return;
    }
    // The play is the one this window's kind was chosen with, whatever the
    // search window last set in DirectPlay.
    const VoteProcedure procedure =
        voteProcedureOf(calculateIndex(m_profile, m_session->kind().direct, m_options.Option6[1]->isChecked(),
                                       m_options.Option5[1]->isChecked()));
    if (isPastIssue(procedure)) {
        // A refused issue changes nothing, not even the grid.
        const Expected<int> target = pastIssueTarget(m_session->historyByIssue(), m_options.Text3->text());
        if (!target) {
            dlg::MsgBox(target.error(), dlg::Buttons::OK, dlg::Icon::Exclamation,
                        QStringLiteral("验证历史结果"));
            return;
        }
    }
    const bool chosen = isChosenMethod(procedure);
    {
        // The grid shows the table the run ends on: the current one.
        const BusyPointer busy;
        AddGongshiZhonglei();
        AddGongshiCsZhonglei();
    }
    if (!chosen) showBestSettings();

    Expected<bool> handOver;
    {
        const BusyPointer busy;
        handOver = m_session->vote(procedure, m_options.Text3->text());
    }
    if (!handOver) {
        // A run that stopped shows no ranking as though it were whole.
        dlg::MsgBox(handOver.error(), dlg::Buttons::OK, dlg::Icon::Exclamation, QStringLiteral("计算公式"));
        return;
    }
    if (!*handOver) return;
    const VoteRun& run = m_session->lastVoteRun();
    if (!chosen && !run.passes.empty() && run.passes.back().walk.size() >= size_t(formulagrid::kScrollRows))
        m_formulas.MSFlexGrid2->setTopRow(m_formulas.MSFlexGrid2->rows() - 1);
    handOverVotes(isByPosition(procedure), chosen);
}

void frmMain::showBestSettings() {
    if (!m_frmGsCsArr) m_frmGsCsArr = new frmGsCsArr(m_profile, m_session->bestSettings(), this);
    // OK hides the window and keeps it loaded; anything else unloads it.
    if (m_frmGsCsArr->exec() != QDialog::Accepted) delete m_frmGsCsArr.data();
}

std::vector<QStringList> frmMain::detailedListRows() const {
    return detailedRows(*m_formulas.MSFlexGrid2->gridModel(), m_session->kind().table, m_session->killMode(),
                        m_session->countedFormulas(), m_profile.detailColumns);
}

void frmMain::handOverVotes(bool byPosition, bool chosen) {
    const std::optional<int> pastDraw = m_session->lastVoteRun().pastDraw;
    const DetailSource detail = [this] { return detailedListRows(); };
    QWidget* shown = nullptr;
    const RankingShow show = rankingShowOf(m_profile, byPosition);
    if (show.byPosition) {
        if (!m_frmErrarrLei) {
            m_frmErrarrLei = new frmErrarrLei(m_profile, m_session->formulaDb(), detail, this);
            m_frmErrarrLei->setAttribute(Qt::WA_DeleteOnClose);
            connect(m_frmErrarrLei, &ErrarrWindow::shrinkAsked, this, &frmMain::shrinkRanking);
        }
        if (show.runPositions) {
            // The tabs are the positions the run passed, in its order.
            m_frmErrarrLei->FormActivate(m_session->voteTallies(), m_session->killMode(),
                                         m_session->lastVoteRun().passedPositions(), m_session->pickCount());
        } else {
            m_frmErrarrLei->FormActivate(m_session->voteTallies(), m_session->killMode(),
                                         m_session->kind().position);
        }
        if (pastDraw) m_frmErrarrLei->showPastDraw(m_session->historyByIssue(), *pastDraw);
        m_frmErrarrLei->detailButton()->setVisible(chosen);
        shown = m_frmErrarrLei;
    } else {
        if (!m_frmErrarr) {
            m_frmErrarr = new frmErrarr(m_profile, m_session->formulaDb(), detail, this);
            m_frmErrarr->setAttribute(Qt::WA_DeleteOnClose);
            connect(m_frmErrarr, &ErrarrWindow::shrinkAsked, this, &frmMain::shrinkRanking);
        }
        const KindSpec* kind = m_profile.kindOfTable(m_session->kind().table);
        m_frmErrarr->FormActivate(m_session->voteTallies(), m_session->killMode(), rankingRange(m_profile, kind),
                                  kind);
        if (pastDraw)
            m_frmErrarr->showPastDraw(m_session->historyByIssue(), *pastDraw,
                                      m_profile.kindOfTable(m_session->kind().table));
        m_frmErrarr->detailButton()->setVisible(chosen);
        shown = m_frmErrarr;
    }
    shown->show();
    shown->raise();
    shown->activateWindow();
}
