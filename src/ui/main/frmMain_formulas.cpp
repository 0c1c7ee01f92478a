// The main window's formula library commands: the text import, the exports,
// the choice of formulas, their deletion and the filter. Each handler asks
// what it must, calls the core and runs the refresh chain.
#include "ui/main/frmMain.h"

#include "platform/widgets/busyPointer.h"

#include "formulas/formulaChoice.h"
#include "formulas/formulaDeletion.h"
#include "evaluation/exportVerify.h"
#include "formulas/formulaExport.h"
#include "evaluation/formulaImport.h"
#include "ui/formulas/frmGSGuolv.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/showWorkbook.h"
#include "platform/widgets/windowHold.h"
#include "ui/search/frmGSGL.h"

#include <QUrl>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

// ---------------------------------------------------------------- import

void frmMain::importFormulaFile() {
    const QString folder = m_session->formulaDb().folder();
    const auto chosen =
        dlg::OpenFileName(QStringLiteral("读取公式文本"), QDir(folder).filePath(QStringLiteral("公式文本")),
                          QStringLiteral("文本文件 (*.txt)"));
    if (!chosen) return;
    Expected<FormulaImport> r;
    {
        // The block ends the busy pointer before a message box can open below. `r` is declared
        // outside it because the messages still need the result.
        const BusyPointer busy;
        Session& s = *m_session;
        r = importFormulaText(s.formulaDb().db(), m_profile, s.cache(), s.formulaState(), *chosen, folder,
                              {s.kind().table, s.evalTable(), s.killMode()});
        if (r) {
            // Text2 is emptied only when at least one formula was stored. A read that stored none,
            // say with three lines rejected, leaves Text2 alone but still takes over the mode and
            // refreshes.
            if (r->stored > 0) m_formulas.Text2->clear();
            showReadFormulas(r->killMode);
        }
    }
    if (!r) {
        dlg::MsgBox(r.error(), dlg::Buttons::OK, dlg::Icon::Exclamation, QStringLiteral("读取公式文本"));
        return;
    }
    // A failed write of the unrecognised formulas is tested first, because there is then no file
    // to offer for viewing. The question below comes only when formulas were rejected and their
    // file was written.
    if (!r->unrecognisedError.isEmpty()) {
        dlg::MsgBox(QStringLiteral("公式文本文件中含有无法识别公式，但无法写入文件 %1：\n%2")
                        .arg(QDir::toNativeSeparators(r->unrecognisedPath), r->unrecognisedError),
                    dlg::Buttons::OK, dlg::Icon::Exclamation, QStringLiteral("无法识别公式"));
    } else if (!r->rejected.isEmpty() &&
               dlg::MsgBox(QStringLiteral("公式文本文件中含有无法识别公式，是否查看这些公式？"),
                           dlg::Buttons::OKCancel, dlg::Icon::Question,
                           QStringLiteral("无法识别公式")) == dlg::Answer::OK) {
        openExported(r->unrecognisedPath);
    }
}

void frmMain::showReadFormulas(bool killMode) {
    // The kind shown never changed; the mode is the one the last 下期-form
    // line named. The refresh lists them, every formula chosen.
    takeKillMode(killMode);
    // Hidden while it is refilled, so the rows are not painted one by one. The mode has to be
    // taken over before the refresh that lists the formulas under it.
    m_history.MSFlexGrid1->hide();
    m_session->refreshAll();
    m_history.MSFlexGrid1->show();
}

// ---------------------------------------------------------------- exports

void frmMain::exportAllKinds() {
    if (!m_showChinese) tabClicked();
    Expected<QString> r;
    {
        const BusyPointer busy;
        Session& s = *m_session;
        // This export gets the database, the history and the cache, not the formula grid, so it is
        // not tied to the rows on display; exportGrid works from those rows.
        r = formulaexport::exportAllKinds(s.formulaDb().db(), m_profile, s.historyByIssue(), s.cache(),
                                          s.formulaState(), s.formulaDb().folder(), m_issueText, s.killMode(),
                                          s.verifyOptions());
    }
    finishExport(r);
}

void frmMain::exportGrid() {
    // Has to stay ahead of the grid read below, since the export copies the rows as they stand at
    // that moment.
    if (!m_showChinese) tabClicked();
    const FormulaKind& kind = m_session->kind();
    const QString words =
        formulaexport::gridKindWords(m_profile, kind.position, kind.direct, m_session->killMode());
    finishExport(formulaexport::exportGrid(m_profile, *m_formulas.MSFlexGrid2->gridModel(),
                                           m_session->formulaDb().folder(), m_issueText, words));
}

void frmMain::showSearch() {
    // Built anew at each opening: the load runs every time, while what the
    // search keeps lives in the session.
    frmGSGL search(*m_session, m_issueText, this);
    m_search = &search;
    execHoldingOthers(search);
}

// The common end of both text exports. On success the value is the written file's path, which is
// opened at once; on failure nothing is opened.
void frmMain::finishExport(const Expected<QString>& written) {
    if (!written)
        dlg::MsgBox(written.error(), dlg::Buttons::OK, dlg::Icon::Exclamation, QStringLiteral("公式导出"));
    else
        openExported(*written);
}

void frmMain::openExported(const QString& path) {
    // The file is already on disk here, so a failure to open it is reported with its location and
    // not as a failed export. The text import shows its unrecognised formulas this way too.
    if (!sheet::openDocument(QUrl::fromLocalFile(path)))
        dlg::MsgBox(QStringLiteral("没有可以打开文本文件的程序，文件保存在：\n%1")
                        .arg(QDir::toNativeSeparators(path)),
                    dlg::Buttons::OK, dlg::Icon::Exclamation);
}

void frmMain::exportGridWorkbook() {
    sheet::exportAndShow(sheet::workbookPath(m_session->formulaDb().folder(), QStringLiteral("gongshi")),
                         formulaexport::formulaGridSheet(*m_formulas.MSFlexGrid2->gridModel()));
}

// ---------------------------------------------------------------- choice

void frmMain::formulaGridMouseUp(Qt::MouseButton button, int row, int col) {
    FlexGridModel& grid = *m_formulas.MSFlexGrid2->gridModel();
    if (button == Qt::RightButton) {
        // Kept in a member because popup returns at once and the menu command runs later.
        // deleteClickedFormula reads it then, so it must be set before the menu opens.
        m_clickedIdx = formulachoice::idxOfRow(grid, row);
        m_formulas.mnuMang->popup(QCursor::pos());
    } else if (col == 1) {
        formulachoice::toggle(grid, m_session->formulaState(), m_session->kind().table, row);
    } else if (col == 4) {
        // Unlike toggle, this call gets neither the formula state nor the table, only the grid.
        formulachoice::markEqualValues(grid, row);
    }
}

void frmMain::invertChoice() {
    formulachoice::invert(*m_formulas.MSFlexGrid2->gridModel(), m_session->formulaState(),
                          m_session->kind().table);
}

void frmMain::chooseAllFormulas() {
    m_formulas.MSFlexGrid2->hide();
    formulachoice::chooseAll(*m_formulas.MSFlexGrid2->gridModel(), m_session->formulaState(),
                             m_session->kind().table);
    m_formulas.MSFlexGrid2->show();
}

void frmMain::showFormulaFilter() {
    // Built at the first use and then kept, with the main window as its Qt parent and owner. The
    // kind's table and the mode can differ between openings, so showFor is handed them each time.
    if (!m_filterWindow) m_filterWindow = new frmGSGuolv(this);
    m_filterWindow->showFor({m_formulas.MSFlexGrid2->gridModel(), &m_rowIdx, &m_session->formulaState(),
                             m_session->kind().table, m_session->killMode()});
}

// ---------------------------------------------------------------- deletion

// The deletion's error, or the file compacted and both grids redrawn;
// `keepChoice` refills the formula rows with the choice the deletion left,
// otherwise AddGongshi chooses every formula again.
void frmMain::showAfterDeletion(const Expected<int>& deleted, bool keepChoice) {
    if (!deleted) {
        dlg::MsgBox(deleted.error(), dlg::Buttons::OK, dlg::Icon::Critical, QStringLiteral("删除公式"));
        return;
    }
    // False means the database could not be reopened and the program's exit is already queued, so
    // the grids must not be refilled from it. A compaction that failed with the database still
    // open reports itself and returns true, and the redraw goes on.
    if (!CompactDb(QStringLiteral("删除公式")))
        return;
    // Both grids stay hidden until both are refilled. A return added between here and the two show
    // calls would leave them invisible.
    m_history.MSFlexGrid1->hide();
    m_formulas.MSFlexGrid2->hide();
    if (keepChoice) {
        AddGongshiZhonglei();
        AddGongshiCsZhonglei();
    } else {
        AddGongshi();
    }
    m_session->refreshHistory();
    m_history.MSFlexGrid1->show();
    m_formulas.MSFlexGrid2->show();
}

void frmMain::deleteClickedFormula(bool choiceMoves) {
    // Zero stands for no formula, so the command ends without touching the database.
    if (m_clickedIdx == 0) return;
    const BusyPointer busy;
    Session& s = *m_session;
    // `choiceMoves` only decides how the core adjusts the choice. In both cases the grid is
    // refilled with the choice the deletion left, hence the true at the end.
    showAfterDeletion(deleteFormula(s.formulaDb().db(), m_profile, s.formulaState(), s.kind().table,
                                    m_clickedIdx,
                                    choiceMoves ? ChoiceAfterDeletion::MoveWithFormulas
                                                : ChoiceAfterDeletion::StayAtNumbers),
                      true);
}

void frmMain::deleteFormulasByChoice(bool chosen) {
    const QString question = chosen ? QStringLiteral("确实要删除选中的所有公式(公式列表序号蓝色表示)吗?")
                                    : QStringLiteral("确实要删除选未中的所有公式(公式列表序号灰色表示)吗?");
    if (dlg::MsgBox(question, dlg::Buttons::OKCancel, dlg::Icon::Question, QStringLiteral("删除公式")) !=
        dlg::Answer::OK)
        return;
    const BusyPointer busy;
    Session& s = *m_session;
    // The choice is not kept, as it would no longer tell the survivors apart. With five formulas
    // listed and two chosen, deleting the chosen leaves three unchosen ones, and deleting the
    // others leaves two chosen ones; either way AddGongshi then chooses all that remain.
    showAfterDeletion(
        deleteByChoice(s.formulaDb().db(), m_profile, s.formulaState(), s.kind().table, m_rowIdx, chosen),
        false);
}

void frmMain::clearAllFormulaTables() {
    if (dlg::MsgBox(QStringLiteral("清空所有公式后将无法恢复，是否清空所有类别的公式？"),
                    dlg::Buttons::OKCancel, dlg::Icon::Question,
                    QStringLiteral("清空所有公式")) != dlg::Answer::OK)
        return;
    const BusyPointer busy;
    // No kind's table is passed, unlike in the deletions above, because this clears the formulas
    // of all kinds.
    const Expected<int> r =
        clearAllFormulas(m_session->formulaDb().db(), m_profile, m_session->formulaState());
    if (!r) {
        dlg::MsgBox(r.error(), dlg::Buttons::OK, dlg::Icon::Critical, QStringLiteral("清空所有公式"));
        return;
    }
    // Reached only after a successful clearing; a failure returns above with the display
    // untouched.
    m_session->refreshAll();
}
