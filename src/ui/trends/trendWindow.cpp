/*
 * Builds the 期数 box, the part colours and the empty-history note for the trend windows, and turns
 * a Picture into a PNG. A Picture is measured before it is painted: the caption fixes the least
 * width, that width wraps the legend, and the legend's height fixes where the body starts. The
 * size, the body's place and the painting all go through the same helpers, so a change to a font
 * or margin in one of them moves all three together. Saving checks the measured size, asks for a
 * path, renders, then reports.
 */
#include "ui/trends/trendWindow.h"

#include "model/gameProfile.h"
#include "platform/widgets/busyPointer.h"
#include "platform/widgets/controlNames.h"
#include "platform/widgets/dialogs.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QWidget>

namespace trendwindow {

namespace {

// Red and blue balls as the game's players know them; a digit position
// takes one of two colours deep enough for white numbers on them, neither
// the red of a failed kill.
const QColor kRedBall(0xd3, 0x2f, 0x2f);
const QColor kBlueBall(0x15, 0x65, 0xc0);
// partColour() picks from these by a remainder of 2, so the divisor there must follow the number
// of entries.
const QColor kPositionColours[] = {QColor(0xd8, 0x5c, 0x0c), QColor(0x1f, 0x5f, 0xbf)};

// The widest picture written, as PNG readers take it.
constexpr int kWidestPicture = 32000;

// The caption line's bold print.
QFont captionFont() {
    QFont font;
    font.setBold(true);
    return font;
}

int captionHeight() {
    return QFontMetrics(captionFont()).height() + 12;
}

// The legend's box under the caption line, wrapped to a picture `width`
// wide; none for no legend.
QRect legendRect(const QString& legend, int width) {
    // The null rectangle is what bodyTop() tests to place the body directly under the caption
    // line.
    if (legend.isEmpty()) return {};
    const QRect room(10, captionHeight(), width - 20, kTallestPicture);
    // Measured with the default font and word wrap, as render() draws it; a different font there
    // would make the text overrun the height reserved here.
    const QRect used = QFontMetrics(QFont()).boundingRect(room, Qt::TextWordWrap, legend);
    return QRect(room.left(), room.top(), room.width(), used.height() + 8);
}

// As wide as the body, or as the caption where it is wider.
int pictureWidth(const Picture& picture) {
    // The 20 added to the caption is the margin of 10 px on each side that render() leaves when
    // drawing it.
    return std::max(picture.size.width(),
                    QFontMetrics(captionFont()).horizontalAdvance(picture.caption) + 20);
}

// Whether PNG readers would refuse a picture of `size`.
bool tooLarge(QSize size) {
    return size.width() > kWidestPicture || size.height() > kTallestPicture;
}

} // namespace

QComboBox* drawCountBox(QWidget* parent, QBoxLayout* bar) {
    auto* box = named(new QComboBox(parent), QStringLiteral("cboQishu"));
    for (const int n : {30, 50, 100, 200})
        box->addItem(QStringLiteral("%1期").arg(n), n);
    // The value 0 stands for no limit; chosenDraws() hands it on, and pictureCaption() tests for
    // it.
    box->addItem(QStringLiteral("全部"), 0);
    box->setCurrentIndex(2);
    bar->addWidget(new QLabel(QStringLiteral("期数："), parent));
    bar->addWidget(box);
    return box;
}

int chosenDraws(const QComboBox* box) {
    return box->currentData().toInt();
}

QColor partColour(const std::vector<TrendPart>& parts, int index) {
    const TrendPart& part = parts[size_t(index)];
    switch (part.colour) {
    case BallColour::Red:
        return kRedBall;
    case BallColour::Blue:
        return kBlueBall;
    case BallColour::ByPosition:
        break;
    }
    // The place among the parts coloured by position, so that they
    // alternate whatever stands between them.
    int place = 0;
    // Only earlier parts coloured by position count: with position, red, position, the part at
    // index 2 gets place 1 and so the second colour.
    for (int p = 0; p < index; ++p)
        place += parts[size_t(p)].colour == BallColour::ByPosition;
    return kPositionColours[place % 2];
}

QColor partTint(const std::vector<TrendPart>& parts, int index) {
    const QColor c = partColour(parts, index);
    // One part in ten of the colour over white.
    auto mix = [](int v) { return 255 - (255 - v) / 10; };
    // For the red ball, 211 becomes 255 - 44 / 10 = 251 and 47 becomes 255 - 208 / 10 = 235,
    // giving the tint (251, 235, 235).
    return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
}

QLabel* emptyHistoryNote(QWidget* parent) {
    auto* note = named(new QLabel(QStringLiteral("还没有开奖号码"), parent), QStringLiteral("lblEmpty"));
    note->setAlignment(Qt::AlignCenter);
    QFont f = note->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    note->setFont(f);
    note->setMinimumHeight(120);
    // Stays hidden until showEmpty() finds the history empty.
    note->hide();
    return note;
}

void showEmpty(bool empty, QLabel* note, QWidget* body, std::initializer_list<QWidget*> needDraws) {
    note->setVisible(empty);
    body->setVisible(!empty);
    for (QWidget* w : needDraws)
        w->setEnabled(!empty);
}

QString pictureCaption(const QWidget* window, const QStringList& issues, const QComboBox* draws) {
    const QWidget* owner = window->parentWidget();
    const QString program = owner ? owner->window()->windowTitle() : QString();
    const int n = int(issues.size());
    // The number is that of the issues actually shown, so choosing 100 with only 37 draws present
    // gives 37期.
    const QString count =
        chosenDraws(draws) == 0 ? QStringLiteral("全部%1期").arg(n) : QStringLiteral("%1期").arg(n);
    // Both titles go into one arg() call, so a percent sign followed by a digit in the first is
    // not taken as a place for the second.
    QString caption = program.isEmpty() ? window->windowTitle()
                                        : QStringLiteral("%1  %2").arg(program, window->windowTitle());
    caption += QStringLiteral("  %1").arg(count);
    // front() and back() need a list that is not empty.
    if (n > 0) caption += QStringLiteral("  %1 至 %2").arg(issues.front(), issues.back());
    return caption;
}

QSize pictureSize(const Picture& picture) {
    return {pictureWidth(picture), bodyTop(picture) + picture.size.height()};
}

int bodyTop(const Picture& picture) {
    const QRect legend = legendRect(picture.legend, pictureWidth(picture));
    // QRect::bottom() is the last row inside the box, hence the 1: a legend 48 high starting at 30
    // ends at row 77, and the body begins at 78.
    return legend.isNull() ? captionHeight() : legend.bottom() + 1;
}

QImage render(const Picture& picture) {
    const QSize size = pictureSize(picture);
    if (tooLarge(size)) return {};
    QImage image(size, QImage::Format_RGB32);
    // Null here means the image's memory could not be had; callers get the same null result as for
    // a picture too large.
    if (image.isNull()) return {};
    // A new QImage holds undefined pixels, and the body may be narrower than the caption, so the
    // whole area is whitened first.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(captionFont());
    painter.setPen(kHeaderBack);
    painter.drawText(QRect(10, 0, size.width() - 20, captionHeight()), Qt::AlignLeft | Qt::AlignVCenter,
                     picture.caption);
    if (!picture.legend.isEmpty()) {
        painter.setFont(QFont());
        painter.setPen(Qt::black);
        painter.drawText(legendRect(picture.legend, size.width()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, picture.legend);
    }
    // Moves the origin so that the body paints from (0, 0). The painter still carries the font and
    // pen set above, so the body has to choose its own.
    painter.translate(0, bodyTop(picture));
    picture.paint(painter);
    return image;
}

QString savePicture(const QString& folder, const QString& baseName, const Picture& picture) {
    const QString title = QStringLiteral("保存图片");
    // Told before the file is chosen, not after.
    if (const QSize size = pictureSize(picture); tooLarge(size)) {
        dlg::MsgBox(
            QStringLiteral("图片太大（%1×%2 像素，最多 %3×%4 像素），无法保存。请选择较少的期数后再保存。")
                .arg(size.width())
                .arg(size.height())
                .arg(kWidestPicture)
                .arg(kTallestPicture),
            dlg::Buttons::OK, dlg::Icon::Exclamation, title);
        return {};
    }
    const std::optional<QString> path = dlg::SaveFileName(
        title, QDir(folder).filePath(baseName + QStringLiteral(".png")), QStringLiteral("PNG 图片 (*.png)"));
    // Without a chosen path nothing is rendered, and the empty result comes back with no message.
    if (!path || path->isEmpty()) return {};
    QString target = *path;
    // The test ignores case, so "a.PNG" stays as it is while "a.jpg" becomes "a.jpg.png".
    if (!target.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) target += QStringLiteral(".png");
    QImage image;
    bool written = false;
    {
        // The inner block ends the busy pointer before either message box opens.
        const BusyPointer busy;
        image = render(picture);
        // A failed render and a failed write both leave this false and lead to the same message.
        written = !image.isNull() && image.save(target, "PNG");
    }
    if (!written) {
        dlg::MsgBox(QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(target)),
                    dlg::Buttons::OK, dlg::Icon::Exclamation, title);
        return {};
    }
    dlg::MsgBox(QStringLiteral("图片已保存：%1").arg(QDir::toNativeSeparators(target)), dlg::Buttons::OK,
                dlg::Icon::Information, title);
    return target;
}

} // namespace trendwindow
