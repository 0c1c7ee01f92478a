/*
 * Lists the formulas handed to the constructor in a grid and exports that grid on request. The
 * rows are written once, while the window is built, so a newer calculation needs a new window;
 * exportData reads the grid's model and not the caller's rows.
 */
#include "ui/results/frmXxlb.h"

#include "platform/widgets/flexGrid.h"
#include "platform/widgets/wheelHook.h"
#include "platform/widgets/screenFit.h"
#include "platform/widgets/showWorkbook.h"
#include "results/detailedList.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

frmXxlb::frmXxlb(const std::vector<QStringList>& rows, const QString& folder, QWidget* parent, int columns)
    : QDialog(parent), m_folder(folder) {
    setObjectName(QStringLiteral("frmXxlb"));
    setWindowTitle(QStringLiteral("详细结果列表"));
    HookWheel(this);
    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    registerWheelGrid(MSFlexGrid1);
    // One long formula would push 类型, 生杀 and 结果 off screen for every row.
    MSFlexGrid1->setColKeepsWidth(1, true);
    writeDetailGrid(*MSFlexGrid1->gridModel(), rows, columns);
    Command1 = new QPushButton(QStringLiteral("导出数据(&E)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Push buttons in a QDialog are auto-default, so Enter would otherwise press the export.
    Command1->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, &frmXxlb::exportData);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MSFlexGrid1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    layout->addLayout(buttons);
    const QMargins margins = layout->contentsMargins();
    // At least 900 wide, more where the grid needs it: a grid of 1000 with margins of 11 on each
    // side asks for 1022.
    openOnScreen(this, QSize(std::max(900, MSFlexGrid1->fullWidth() + margins.left() + margins.right()), 600),
                 Opening::OverMainWindow);
}

void frmXxlb::exportData() {
    sheet::exportAndShow(sheet::workbookPath(m_folder, QStringLiteral("gongshi")),
                         gridSheet(*MSFlexGrid1->gridModel()));
}
