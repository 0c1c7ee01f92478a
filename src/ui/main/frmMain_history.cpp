// The main window's history deletions: the newest draw, all draws, the draws
// after an issue and the last N draws. The core deletes in one transaction;
// the deletions by amount then compact the database file.
#include "ui/main/frmMain.h"

#include "history/deletions.h"
#include "history/issue.h"
#include "platform/vbmath.h"
#include "platform/widgets/busyPointer.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

namespace {

void reportFailure(const Expected<DrawDeletion>& r) {
    if (!r && !r.error().isEmpty())
        dlg::MsgBox(r.error(), dlg::Buttons::OK, dlg::Icon::Exclamation, deletionTitle());
}

} // namespace

void frmMain::reloadHistoryGrid() {
    m_history.MSFlexGrid1->hide();
    m_session->refreshHistory();
    m_history.MSFlexGrid1->show();
}

void frmMain::deleteNewestDraw() {
    const Expected<DrawDeletion> r = ::deleteNewest(m_session->formulaDb().db());
    reportFailure(r);
    {
        const BusyPointer busy;
        reloadHistoryGrid();
    }
    if (r) followNewestDraw();
    m_entry.txtIpt[1]->setFocus(Qt::OtherFocusReason);
}

void frmMain::deleteAllDraws() {
    const int count = m_session->historyByIssue().count();
    if (count > 0 && dlg::MsgBox(deleteAllQuestion(count), dlg::Buttons::YesNo, dlg::Icon::Question,
                                 deletionTitle()) != dlg::Answer::Yes)
        return;
    const BusyPointer busy;
    const Expected<DrawDeletion> r = ::deleteAll(m_session->formulaDb().db());
    reportFailure(r);
    // Nothing is left to verify: the grids only.
    AddGongshi();
    AddHaoma();
    // Nothing the entry row proposed or kept belongs to a draw that is left.
    if (r) startEntryRowOver();
}

void frmMain::deleteDownToIssue() {
    const std::optional<QString> proposal =
        deleteAfterProposal(m_profile, m_session->historyByIssue(), m_selectedIssue);
    if (!proposal) return;
    const auto answer = dlg::InputBox(deleteAfterPrompt(m_profile), deletionTitle(), *proposal);
    if (!answer || answer->isEmpty())
        return;
    const BusyPointer busy;
    const Expected<DrawDeletion> r = ::deleteAfter(m_session->formulaDb().db(), *answer);
    reportFailure(r);
    if (r) afterDeletionByAmount();
}

void frmMain::deleteLastDraws() {
    const auto answer = dlg::InputBox(deleteLastPrompt(), deletionTitle(), deleteLastProposal());
    if (!answer || answer->isEmpty())
        return;
    const BusyPointer busy;
    m_history.MSFlexGrid1->hide();
    const Expected<DrawDeletion> r = ::deleteLast(m_session->formulaDb().db(), *answer);
    reportFailure(r);
    if (r)
        afterDeletionByAmount();
    m_history.MSFlexGrid1->show();
}

bool frmMain::CompactDb(const QString& title) {
    FormulaDb& formulaDb = m_session->formulaDb();
    const Expected<> compacted = formulaDb.compact();
    if (compacted) return true;
    const QString& message = compacted.error();
    if (formulaDb.isOpen()) {
        dlg::MsgBox(message, dlg::Buttons::OK, dlg::Icon::Exclamation, title);
        return true;
    }
    // Without its database the program could only lose what the user does next.
    dlg::MsgBox(message + QStringLiteral("\n数据库无法重新打开，程序将关闭。"), dlg::Buttons::OK, dlg::Icon::Critical,
                title);
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
    return false;
}

void frmMain::afterDeletionByAmount() {
    if (!CompactDb(deletionTitle()))
        return;
    m_session->refreshAll();
    followNewestDraw();
}

void frmMain::followNewestDraw() {
    if (!m_entry.Text4) return;
    if (const std::optional<QDate> next = nextDrawDate(m_session->historyByIssue(), m_profile))
        m_entry.Text4->setText(vb::formatDate(*next));
}
