#include "ui/trends/trendWindow.h"

#include "platform/widgets/controlNames.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/screenFit.h"

#include <QComboBox>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <array>

namespace trendwindow {

namespace {

// Deep enough for white numbers on them, and none of them the red of a
// failed kill.
const std::array<QColor, 7> kPartColours = {
    QColor(0xd8, 0x5c, 0x0c), QColor(0x1f, 0x5f, 0xbf), QColor(0x2e, 0x7d, 0x32), QColor(0x7b, 0x3f, 0xa0),
    QColor(0x00, 0x83, 0x8f), QColor(0xad, 0x14, 0x57), QColor(0x6d, 0x4c, 0x41)};

} // namespace

QComboBox* drawCountBox(QWidget* parent) {
    auto* box = named(new QComboBox(parent), QStringLiteral("cboQishu"));
    for (const int n : {30, 50, 100, 200})
        box->addItem(QStringLiteral("%1期").arg(n), n);
    box->addItem(QStringLiteral("全部"), 0);
    box->setCurrentIndex(2);
    return box;
}

int chosenDraws(const QComboBox* box) {
    return box->currentData().toInt();
}

QColor partColour(int index) {
    return kPartColours[size_t(index) % kPartColours.size()];
}

QColor partTint(int index) {
    const QColor c = partColour(index);
    // One part in ten of the colour over white.
    auto mix = [](int v) { return 255 - (255 - v) / 10; };
    return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
}

QString saveImage(QWidget* chart, const QString& folder, const QString& baseName) {
    const QString title = QStringLiteral("保存图片");
    const std::optional<QString> path = dlg::SaveFileName(
        title, QDir(folder).filePath(baseName + QStringLiteral(".png")), QStringLiteral("PNG 图片 (*.png)"));
    if (!path || path->isEmpty()) return {};
    QString target = *path;
    if (!target.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) target += QStringLiteral(".png");
    if (!chart->grab().save(target, "PNG")) {
        dlg::MsgBox(QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(target)),
                    dlg::Buttons::OK, dlg::Icon::Exclamation, title);
        return {};
    }
    return target;
}

void showOverOwner(QWidget* window, QWidget* owner, QSize preferred) {
    openOnScreen(window, preferred);
    if (owner) window->move(owner->frameGeometry().center() - window->rect().center());
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace trendwindow
