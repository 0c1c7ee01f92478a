#include "ui/main/frmShuoming.h"

#include "history/paramGrid.h"
#include "model/paramTable.h"
#include "platform/flexGridModel.h"
#include "platform/widgets/escapeKey.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/wheelHook.h"
#include "platform/widgets/screenFit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVBoxLayout>

#include <algorithm>

frmShuoming::frmShuoming(const GameProfile& profile, const History& history, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmShuoming"));
    setWindowTitle(QStringLiteral("参数对照"));
    HookWheel(this);
    closeOnEscape(this);
    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    registerWheelGrid(MSFlexGrid1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MSFlexGrid1);
    // A game without a table of its own shows an empty grid.
    const ParamTable table = profile.procedures.paramTable.value_or(ParamTable{});
    if (profile.procedures.paramTable) fillParamGrid(*MSFlexGrid1->gridModel(), table, history);
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int, int) { copyCurrentCell(); });
    // Every position and the total side by side, as far as the screen allows.
    auto px = [](int twips) {
        return (twips + FlexGridModel::TwipsPerPixel / 2) / FlexGridModel::TwipsPerPixel;
    };
    const QSize preferred(px(table.windowWidthTwips), px(table.windowHeightTwips));
    openOnScreen(this, QSize(std::max(preferred.width(), MSFlexGrid1->fullWidth()), preferred.height()),
                 table.centredOnOwner ? Opening::OverMainWindow : Opening::ScreenCentre);
}

frmShuoming* frmShuoming::showFor(const GameProfile& profile, const History& history, QWidget* owner) {
    auto* window = owner->findChild<frmShuoming*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window) {
        window = new frmShuoming(profile, history, owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

// The click has made the clicked cell current; a fixed cell leaves the
// current cell where it was, and that one is copied.
void frmShuoming::copyCurrentCell() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(MSFlexGrid1->textMatrix(MSFlexGrid1->row(), MSFlexGrid1->col()));
}
