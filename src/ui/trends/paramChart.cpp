#include "ui/trends/paramChart.h"

#include "ui/trends/trendWindow.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

const QColor kLine(0x1f, 0x5f, 0xbf);
const QColor kMean(0xe6, 0x51, 0x00);
const QColor kHigh(0xc6, 0x28, 0x28);
const QColor kLow(0x2e, 0x7d, 0x32);
const QColor kGrid(0xd5, 0xdc, 0xe6);

// Draws closer than this many pixels get no dot each.
constexpr double kDotSpacing = 6;
// The line keeps this far inside the plot on every side, so that a marked
// value's ring stays inside too, clear of the axis labels on the left, the
// mean's label on the right and the issues below.
constexpr int kEndRoom = 8;

// The line through the values, x(i) and y(v) placing draw i's value v; a
// point on a pixel column of several draws lies in the middle of the pixel,
// where a one-pixel line is drawn sharp.
template <class X, class Y>
QPolygonF valueLine(const std::vector<int>& values, int columns, const X& x, const Y& y) {
    const std::vector<OutlinePoint> points = seriesOutline(values, columns, x);
    QPolygonF line;
    line.reserve(int(points.size()));
    for (const OutlinePoint& point : points)
        line << QPointF(point.column < 0 ? x(point.draw) : point.column + 0.5, y(values[size_t(point.draw)]));
    return line;
}

} // namespace

ParamChart::ParamChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("paramChart"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ParamChart::setSeries(ParamSeries series, const QString& caption) {
    m_series = std::move(series);
    m_caption = caption;
    update();
}

QString ParamChart::title() const {
    if (m_series.values.empty()) return QStringLiteral("%1：没有历史记录").arg(m_caption);
    return QStringLiteral("%1（%2）  %3期  平均值 %4  最小值 %5  最大值 %6")
        .arg(m_caption, m_series.column)
        .arg(m_series.values.size())
        .arg(QString::number(m_series.mean, 'f', 2))
        .arg(m_series.low)
        .arg(m_series.high);
}

void ParamChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QFontMetrics fm(font());
    QFont bold = font();
    bold.setBold(true);
    const QRect titleRect(10, 6, width() - 20, fm.height() + 4);
    p.setFont(bold);
    p.setPen(trendwindow::kHeaderBack);
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, title());
    p.setFont(font());
    const std::vector<int>& values = m_series.values;
    const int n = int(values.size());
    if (n == 0) return;

    const ParamAxis axis = paramAxis(m_series.low, m_series.high);
    int labelWidth = 0;
    for (int k = 0; k <= axis.steps(); ++k)
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(QString::number(axis.low + k * axis.step)));
    const QString meanText = QStringLiteral("平均 %1").arg(QString::number(m_series.mean, 'f', 2));
    const QRect plot(labelWidth + 16, titleRect.bottom() + 14,
                     width() - labelWidth - 16 - fm.horizontalAdvance(meanText) - 16,
                     height() - titleRect.bottom() - 14 - 2 * fm.height() - 14);
    if (plot.width() < 20 || plot.height() < 20) return;
    p.fillRect(plot, trendwindow::kFrozenBack);

    const QRect line = plot.adjusted(kEndRoom, kEndRoom, -kEndRoom, -kEndRoom);
    const double span = double(axis.high - axis.low);
    auto y = [&](double v) { return line.bottom() - (v - double(axis.low)) * line.height() / span; };
    auto x = [&](int i) {
        return n == 1 ? line.center().x() : line.left() + i * double(line.width()) / double(n - 1);
    };
    for (int k = 0; k <= axis.steps(); ++k) {
        const qint64 v = axis.low + k * axis.step;
        p.setPen(kGrid);
        p.drawLine(QPointF(plot.left(), y(double(v))), QPointF(plot.right(), y(double(v))));
        p.setPen(Qt::black);
        p.drawText(QRectF(0, y(double(v)) - fm.height() / 2.0, labelWidth + 10, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
    }
    // As many issues under the axis as their texts leave room for.
    const int issueWidth = fm.horizontalAdvance(m_series.issues.value(n - 1)) + 12;
    const double spacing = n > 1 ? line.width() / double(n - 1) : line.width();
    const int every = std::max(1, int(std::ceil(issueWidth / spacing)));
    for (int i = n - 1; i >= 0; i -= every) {
        p.setPen(kGrid);
        p.drawLine(QPointF(x(i), plot.top()), QPointF(x(i), plot.bottom()));
        p.setPen(Qt::black);
        p.drawText(QRectF(x(i) - issueWidth / 2.0, plot.bottom() + 4, issueWidth, fm.height()),
                   Qt::AlignCenter, m_series.issues.value(i));
    }
    p.setPen(trendwindow::kHeaderBack);
    p.drawRect(plot);

    p.setRenderHint(QPainter::Antialiasing);
    // A cosmetic pen of one pixel: the raster engine draws it line by line,
    // where a wider pen is first outlined as one polygon of every segment,
    // which took seconds over a few thousand points.
    QPen linePen(kLine, 1);
    linePen.setCosmetic(true);
    p.setPen(linePen);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(valueLine(values, line.width() + 1, x, y));
    if (spacing >= kDotSpacing) {
        p.setBrush(kLine);
        for (int i = 0; i < n; ++i)
            p.drawEllipse(QPointF(x(i), y(values[size_t(i)])), 2.5, 2.5);
    }
    // The mean over the line, so that a dense line does not hide it.
    p.setPen(QPen(kMean, 1.5, Qt::DashLine));
    p.drawLine(QPointF(plot.left(), y(m_series.mean)), QPointF(plot.right(), y(m_series.mean)));
    p.drawText(QRectF(plot.right() + 6, y(m_series.mean) - fm.height() / 2.0,
                      fm.horizontalAdvance(meanText) + 4, fm.height()),
               Qt::AlignLeft | Qt::AlignVCenter, meanText);
    // The newest highest and lowest value, each with its value beside it
    // on a white ground, where the lines running off the point leave room.
    auto mark = [&](int value, const QColor& colour) {
        int at = n - 1;
        while (at > 0 && values[size_t(at)] != value)
            --at;
        const QPointF point(x(at), y(value));
        p.setPen(QPen(colour, 2));
        p.setBrush(Qt::white);
        p.drawEllipse(point, 4, 4);
        p.setFont(bold);
        const QString text = QString::number(value);
        const double w = QFontMetrics(bold).horizontalAdvance(text) + 6;
        const double left = point.x() + 7 + w <= plot.right() ? point.x() + 7 : point.x() - 7 - w;
        const QRectF box(left, point.y() - fm.height() / 2.0, w, fm.height());
        p.fillRect(box, Qt::white);
        p.drawText(box, Qt::AlignCenter, text);
    };
    mark(m_series.high, kHigh);
    if (m_series.low != m_series.high) mark(m_series.low, kLow);
}
