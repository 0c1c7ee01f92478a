// What the three trend windows share: the choice of how many of the newest
// draws they show, the colours of the parts, the note over an empty
// history, and saving the whole chart or table as a picture under a
// caption line and the window's legend.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <vector>

class QBoxLayout;
class QComboBox;
class QLabel;
class QPainter;
class QWidget;
struct TrendPart;

namespace trendwindow {

// "期数": 30, 50, 100, 200 or 全部, 100 chosen; named cboQishu, added to
// `bar` after its label.
QComboBox* drawCountBox(QWidget* parent, QBoxLayout* bar);
// The newest draws the box names; 0 for all of them.
int chosenDraws(const QComboBox* box);

// The colour of the balls of `parts[index]` as its game colours them (red,
// blue, or a digit position's alternating two), and a light tint of it for
// the part's cells.
QColor partColour(const std::vector<TrendPart>& parts, int index);
QColor partTint(const std::vector<TrendPart>& parts, int index);
// The colours every trend window shares: headers, the frozen column, the
// figures below the draws, a kill vote's and a keep vote's shade at full
// strength, and a failed kill.
inline const QColor kHeaderBack{0x1f, 0x4e, 0x8c};
inline const QColor kFrozenBack{0xe6, 0xef, 0xfa};
inline const QColor kFigureBack{0xff, 0xf8, 0xe1};
inline const QColor kKillShade{0xff, 0x8f, 0x00};
inline const QColor kKeepShade{0x2e, 0x9d, 0x4a};
inline const QColor kFailedKill{0xe0, 0x10, 0x10};

// "还没有开奖号码", large and centred, named lblEmpty; a window shows it in
// place of its chart or table while the history holds no draw.
QLabel* emptyHistoryNote(QWidget* parent);
// Shows `note` in place of `body` when `empty`, and enables `needDraws` (保存图片
// and the like) only when it is not.
void showEmpty(bool empty, QLabel* note, QWidget* body, std::initializer_list<QWidget*> needDraws);

// The line over a saved picture: the program (the title of the main window
// `window` belongs to), what the window shows, the draws and the first and
// the last of `issues`, the draws shown oldest first; "全部" when `draws`
// (the window's 期数, see drawCountBox) chose all of them.
QString pictureCaption(const QWidget* window, const QStringList& issues, const QComboBox* draws);
// A picture of a window: the caption line, the window's legend under it
// (none when empty), and the body, `size` large, which `paint` draws from
// its top left corner.
struct Picture {
    QString caption;
    QString legend;
    QSize size;
    std::function<void(QPainter&)> paint;
};
// The whole picture's size, known before anything is painted.
QSize pictureSize(const Picture& picture);
// Where the body begins, below the caption line and the legend.
int bodyTop(const Picture& picture);
// The picture painted; a null image when it would be too large to write
// (then nothing was painted).
QImage render(const Picture& picture);
// The tallest picture written: PNG readers refuse taller ones.
constexpr int kTallestPicture = 65000;

// 保存图片: a picture too large to write is refused with a message before
// anything is asked; else asks where to save, proposing `baseName`.png in
// `folder`, writes the picture there as PNG under the busy pointer, and says
// which file it wrote or why it could not. Gives the path written, empty
// when none was.
QString savePicture(const QString& folder, const QString& baseName, const Picture& picture);

} // namespace trendwindow
