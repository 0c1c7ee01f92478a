// The history exports: the draws as a text file named after Text3, and the
// whole grid with its result colours as "lishi.xlsx". Both copy the grid as
// it stands; the lines and cells come from history/historyExport.
#include "ui/main/frmMain.h"

#include "results/historyExport.h"
#include "platform/widgets/busyPointer.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/showWorkbook.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

namespace {

const QString kExportTitle = QStringLiteral("导出历史号码");

} // namespace

void frmMain::cmdLsdcTxtClick() {
    const Expected<QString> r =
        historyexport::exportText(m_profile, *m_history.MSFlexGrid1->gridModel(),
                                  m_session->formulaDb().folder(), m_options.Text3->text());
    if (!r) {
        dlg::MsgBox(r.error(), dlg::Buttons::OK, dlg::Icon::Exclamation, kExportTitle);
        return;
    }
    if (!sheet::openDocument(QUrl::fromLocalFile(*r)))
        dlg::MsgBox(QStringLiteral("历史号码已导出到以下文件，但无法打开它：\n") +
                        QDir::toNativeSeparators(*r),
                    dlg::Buttons::OK, dlg::Icon::Information, kExportTitle);
}

void frmMain::cmdDcexlClick() {
    if (m_history.Check1->isChecked() &&
        dlg::MsgBox(
            QStringLiteral(
                "将本表导出到EXCEL，因为公式每一期验证数据较多可能需要数分钟，确认需要执行并等待吗？"),
            dlg::Buttons::OKCancel, dlg::Icon::Question, QStringLiteral("查询等待确认")) != dlg::Answer::OK)
        return;
    const BusyPointer busy;
    const FlexGridModel& grid = *m_history.MSFlexGrid1->gridModel();
    QStringList texts;
    if (m_history.Check1->isChecked()) {
        texts = historyexport::resultColumnTexts(m_profile, grid, m_session->currentFormulas(),
                                                 m_resultPage > 0 ? m_resultPage : 1);
    }
    sheet::SheetSource src = historyexport::historySheet(m_profile, grid, texts);

    // The export blocks the window; the bar is repainted now and then, and
    // neither export can start again until this one has ended.
    m_history.cmdLsdcTxt->setEnabled(false);
    m_history.cmdDcexl->setEnabled(false);
    m_history.mnuDcls->setEnabled(false);
    m_history.exportProgress->setRange(0, std::max(src.rows, 1));
    m_history.exportProgress->setValue(0);
    m_history.exportProgress->show();
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    src.cell = [this, cell = std::move(src.cell), &sinceRepaint](int r, int c) {
        if (c == 0 && sinceRepaint.elapsed() >= 100) {
            m_history.exportProgress->setValue(r);
            m_history.exportProgress->repaint();
            sinceRepaint.restart();
        }
        return cell(r, c);
    };
    sheet::exportAndShow(sheet::workbookPath(m_session->formulaDb().folder(), historyexport::kWorkbookName),
                         src);
    m_history.exportProgress->hide();
    m_history.cmdLsdcTxt->setEnabled(true);
    m_history.cmdDcexl->setEnabled(true);
    m_history.mnuDcls->setEnabled(true);
}
