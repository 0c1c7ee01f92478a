/*
 * Shows the calculation steps of one formula in a grid that is refilled in place, and exports that
 * grid on a click. fill computes the rows and hands them to the grid's model; exportSteps reads
 * the same model back, so the workbook holds what was filled last.
 */
#include "ui/results/frmGsbz.h"

#include "model/gameProfile.h"
#include "platform/widgets/escapeKey.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/wheelHook.h"
#include "platform/widgets/screenFit.h"
#include "platform/widgets/showWorkbook.h"
#include "results/calcSteps.h"
#include "results/detailedList.h"

#include <QVBoxLayout>

frmGsbz::frmGsbz(const GameProfile& profile, const QString& folder, QWidget* owner)
    : QWidget(owner, Qt::Window), m_profile(profile), m_folder(folder) {
    setObjectName(QStringLiteral("frmGsbz"));
    setWindowTitle(QStringLiteral("公式计算步骤"));
    HookWheel(this);
    closeOnEscape(this);
    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setToolTip(QStringLiteral("双击该表可以导出到Excel"));
    registerWheelGrid(MSFlexGrid1);
    // An expansion can be far longer than any window: cut, in whatever room
    // the other columns leave, it keeps the value beside it in view.
    MSFlexGrid1->setColTakesRoom(2, true);
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int, int) { exportSteps(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MSFlexGrid1);
    openOnScreen(this, QSize(1100, 600), Opening::OverMainWindow);
}

void frmGsbz::fill(const QString& gongshi, const QString& gongshiCN, const History& history,
                   FormulaCache& cache) {
    // Shared and const, so the model can go on holding the rows after this call without a copy of
    // its own.
    auto rows = std::make_shared<const std::vector<calcsteps::StepRow>>(
        calcsteps::steps(m_profile, history, cache, gongshi));
    calcsteps::showSteps(*MSFlexGrid1->gridModel(), gongshiCN, std::move(rows), m_profile.stepsIssueWidth,
                         m_profile.stepsDrawnWidth);
}

void frmGsbz::exportSteps() {
    // A hidden grid takes no clicks, so none can start a second export before show() below.
    MSFlexGrid1->hide();
    sheet::exportAndShow(sheet::workbookPath(m_folder, QStringLiteral("LSJS")),
                         gridSheet(*MSFlexGrid1->gridModel(), calcsteps::kTextColumns));
    MSFlexGrid1->show();
}
