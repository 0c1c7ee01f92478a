// What the three trend windows share: the choice of how many of the newest
// draws they show, the colours of the parts, saving what a chart shows as a
// picture, and the place they open at.
#pragma once

#include <QColor>
#include <QSize>
#include <QString>

class QComboBox;
class QWidget;

namespace trendwindow {

// "期数": 30, 50, 100, 200 or 全部, 100 chosen; named cboQishu.
QComboBox* drawCountBox(QWidget* parent);
// The newest draws the box names; 0 for all of them.
int chosenDraws(const QComboBox* box);

// The colour of the balls of part `index`, and a light tint of it for the
// part's cells; parts follow each other in distinct colours.
QColor partColour(int index);
QColor partTint(int index);
// The colours every trend window shares: headers, the frozen column, the
// figures below the draws, a kill vote's and a keep vote's shade at full
// strength, and a failed kill.
inline const QColor kHeaderBack{0x1f, 0x4e, 0x8c};
inline const QColor kFrozenBack{0xe6, 0xef, 0xfa};
inline const QColor kFigureBack{0xff, 0xf8, 0xe1};
inline const QColor kKillShade{0xff, 0x8f, 0x00};
inline const QColor kKeepShade{0x2e, 0x9d, 0x4a};
inline const QColor kFailedKill{0xe0, 0x10, 0x10};

// 保存图片: asks where to save, proposing `baseName`.png in `folder`, and
// writes what `chart` shows there as PNG; tells the user when it cannot.
// Gives the path written, empty when none was.
QString saveImage(QWidget* chart, const QString& folder, const QString& baseName);

// Gives `window` the size `preferred` (cut to the screen) and shows it
// centred over `owner`, inside the screen, brought to the front.
void showOverOwner(QWidget* window, QWidget* owner, QSize preferred);

} // namespace trendwindow
