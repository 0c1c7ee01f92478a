// 投注缩水: the bets window over the session, from the calculate command's
// row or from a ranking window's 缩水. Its long work (the export, the
// backtest) runs as the main window runs any: off the window's thread
// behind a progress window with 停止, the other windows held meanwhile.
#include "ui/main/frmMain.h"

#include "ui/bets/frmTouzhu.h"
#include "ui/main/modelessWindow.h"

#include <QProgressDialog>

void frmMain::showBets() {
    openModeless(m_frmTouzhu, [this] {
        const frmTouzhu::StoppableWork work = [this](const QString& what, const QString& label, QWidget* over,
                                                     const auto& job) {
            // The bar moves by whole hundredths: the job's thread posts no
            // more than a hundred steps to the window's.
            std::atomic<int> shown = -1;
            runStoppable(
                what, label,
                [&](const std::atomic<bool>& stop) {
                    job(stop, [&shown, over](int done, int all) {
                        const int hundredths = all > 0 ? int(qint64(done) * 100 / all) : 0;
                        if (shown.exchange(hundredths) == hundredths) return;
                        QMetaObject::invokeMethod(
                            over,
                            [over, hundredths] {
                                if (auto* progress = over->findChild<QProgressDialog*>()) {
                                    progress->setMaximum(100);
                                    progress->setValue(hundredths);
                                }
                            },
                            Qt::QueuedConnection);
                    });
                },
                over);
        };
        return new frmTouzhu(*m_session, work, this);
    });
}

void frmMain::shrinkRanking(const QString& kindTable, const RankingList& list, bool kill) {
    showBets();
    m_frmTouzhu->takeRanking(kindTable, list, kill);
}
