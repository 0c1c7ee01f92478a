// What the three trend windows share: the choice of how many of the newest
// draws they show, the colours of the parts, the note over an empty
// history, Esc, and saving the whole chart or table as a picture under a
// caption line.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <vector>

class QComboBox;
class QLabel;
class QPainter;
class QWidget;
struct TrendPart;

namespace trendwindow {

// "期数": 30, 50, 100, 200 or 全部, 100 chosen; named cboQishu.
QComboBox* drawCountBox(QWidget* parent);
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
// Esc closes `window`.
void closeOnEscape(QWidget* window);

// The line over a saved picture: the program (the title of the main window
// `window` belongs to), what the window shows, the draws and the first and
// the last of `issues`, the draws shown oldest first; "全部" when `draws`
// (the window's 期数, see drawCountBox) chose all of them.
QString pictureCaption(const QWidget* window, const QStringList& issues, const QComboBox* draws);
// A picture of `caption` over a body of `size` that `paint` draws from its
// top left corner; a null image when the picture would be too large to
// write (then nothing was painted).
QImage captioned(const QString& caption, QSize size, const std::function<void(QPainter&)>& paint);
// The tallest picture written: PNG readers refuse taller ones.
constexpr int kTallestPicture = 65000;

// 保存图片: asks where to save, proposing `baseName`.png in `folder`, then
// writes what `render` draws there as PNG under the busy pointer; tells the
// user when the picture is too large or cannot be written. Gives the path
// written, empty when none was.
QString savePicture(const QString& folder, const QString& baseName, const std::function<QImage()>& render);

} // namespace trendwindow
