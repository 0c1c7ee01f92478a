// The history import of the main window: a file chosen with 导入历史号码 or
// its item in the history grid's menu, a file dropped on the history grid, or
// a table copied to the clipboard. Its draws show in the preview before
// anything is stored; 导入 stores them in one transaction off the window's
// thread, with progress and 停止, and what follows a history change follows,
// as after an online update.
#include "ui/main/frmMain.h"

#include "history/historyImport.h"
#include "platform/database.h"
#include "platform/widgets/busyPointer.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/flexGrid.h"
#include "ui/history/frmDaoru.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLocale>
#include <QMimeData>
#include <QUrl>

namespace {

const QString kImportTitle = QStringLiteral("导入历史号码");

// The one local file a drag carries, else nothing.
QString droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()) return {};
    return urls.first().toLocalFile();
}

// What the import did, for a close question asked while it ran.
QString importEnded(const Expected<ImportOutcome>& outcome) {
    if (!outcome) return QStringLiteral("导入历史号码失败，历史号码没有改变。");
    if (outcome->stopped) return QStringLiteral("导入历史号码已停止，历史号码没有改变。");
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QString done = QStringLiteral("导入历史号码已完成，新增 %1 期").arg(chinese.toString(outcome->added));
    if (outcome->replaced > 0)
        done += QStringLiteral("，替换 %1 期").arg(chinese.toString(outcome->replaced));
    return done + QStringLiteral("。");
}

} // namespace

void frmMain::importHistoryFile(const QString& path) {
    if (m_busyOffThread) return;
    QString file = path;
    if (file.isEmpty()) {
        const std::optional<QString> chosen = dlg::OpenFileName(
            kImportTitle, m_session->formulaDb().folder(),
            QStringLiteral("文本文件 (*.txt *.csv *.tsv);;工作簿 (*.xlsx *.xls);;所有文件 (*)"));
        if (!chosen || chosen->isEmpty()) return;
        file = *chosen;
    }
    if (!canStoreImport()) return;
    frmDaoru preview(m_profile, m_session->historyByIssue(), importReading(), this);
    if (preview.openFile(file)) previewAndStore(preview);
}

bool frmMain::canStoreImport() {
    const Expected<> writable = m_session->formulaDb().db().checkWritable();
    if (writable) return true;
    dlg::MsgBox(QStringLiteral("历史号码无法写入，不能导入：\n") + writable.error(), dlg::Buttons::OK,
                dlg::Icon::Critical, kImportTitle);
    return false;
}

void frmMain::importClipboard() {
    if (m_busyOffThread) return;
    if (!canStoreImport()) return;
    frmDaoru preview(m_profile, m_session->historyByIssue(), importReading(), this);
    if (preview.pasteClipboard()) previewAndStore(preview);
}

frmDaoru::RunApart frmMain::importReading() {
    return [this](QWidget* over, const QString& label, const frmDaoru::Job& job) {
        // Nothing is stored yet: the preview follows the reading.
        runStoppable(kImportTitle, label, job, over, [] { return QStringLiteral("文件已读取，尚未导入。"); });
        // A stop, or a close asked meanwhile, ends the reading unused.
        return !m_stopAsked.load() && !closingAfterBusy();
    };
}

bool frmMain::historyDrop(QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (droppedFile(drag->mimeData()).isEmpty() || m_busyOffThread) {
            drag->ignore();
        } else {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString file = droppedFile(drop->mimeData());
        if (file.isEmpty() || m_busyOffThread) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The drop ends before the preview opens, so that the program the
        // file came from is not held waiting for the preview's answer.
        QMetaObject::invokeMethod(
            this, [this, file] { importHistoryFile(file); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return false;
    }
}

void frmMain::previewAndStore(frmDaoru& preview) {
    if (preview.exec() != QDialog::Accepted) return;
    storeImported(preview.reading(), preview.replaceConflicts());
}

void frmMain::storeImported(const ImportReading& reading, bool replaceConflicts) {
    const dlg::LiveCloseBox live(this);
    Expected<ImportOutcome> outcome = failure(QString());
    {
        const BusyPointer busy;
        runCounted(
            kImportTitle, QStringLiteral("正在导入历史号码……"),
            [&](const std::atomic<bool>& stop, const StepsDone& steps) {
                outcome = storeImport(m_session->formulaDb().db(), m_profile, reading, replaceConflicts,
                                      &stop, steps);
            },
            [&outcome] { return importEnded(outcome); });
        // A program that is closing shows nothing more.
        if (closingAfterBusy()) return;
        if (outcome && !outcome->stopped) {
            reloadHistoryGrid();
        }
    }
    if (!outcome) {
        dlg::MsgBox(QStringLiteral("导入失败，历史号码没有改变：\n") + outcome.error(), dlg::Buttons::OK,
                    dlg::Icon::Critical, kImportTitle);
        return;
    }
    if (outcome->stopped) {
        dlg::MsgBox(QStringLiteral("导入已停止，历史号码没有改变。"), dlg::Buttons::OK,
                    dlg::Icon::Information, kImportTitle);
        return;
    }
    followNewestDraw();
    QString done = QStringLiteral("导入完成：新增 %1 期").arg(outcome->added);
    if (outcome->replaced > 0) done += QStringLiteral("，替换 %1 期").arg(outcome->replaced);
    dlg::MsgBox(done + QStringLiteral("。"), dlg::Buttons::OK, dlg::Icon::Information, kImportTitle);
}
