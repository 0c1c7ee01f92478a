#include "ui/trends/trendChart.h"

#include "ui/trends/trendWindow.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>

using namespace trendwindow;

namespace {

const QString kFigureCaptions[] = {QStringLiteral("出现次数"), QStringLiteral("平均遗漏"),
                                   QStringLiteral("最大遗漏"), QStringLiteral("最大连出"),
                                   QStringLiteral("当前遗漏"), QStringLiteral("杀号次数"),
                                   QStringLiteral("杀错次数")};
// The last two in the keep mode: the draws a number was kept for, and
// those where it came.
const QString kKeepCaptions[] = {QStringLiteral("生号次数"), QStringLiteral("生中次数")};
constexpr int kPlainFigures = 5;
constexpr int kAllFigures = 7;

const QColor kGapText(0x9e, 0x9e, 0x9e);
const QColor kGridLine(0xd5, 0xdc, 0xe6);
const QColor kFifthLine(0xa8, 0xb4, 0xc4);
const QColor kPartLine(0x5a, 0x6e, 0x8c);
const QColor kNextBack(0xff, 0xfd, 0xe7);

// The chart's small print: gaps and figures.
QFont smallFont(const QFont& base) {
    QFont f = base;
    f.setPointSizeF(std::max(7.0, base.pointSizeF() - 1));
    return f;
}

QFont boldFont(const QFont& base) {
    QFont f = base;
    f.setBold(true);
    return f;
}

// A shade of `colour` as strong as `votes` among `most`, never so faint it
// cannot be told from none.
QColor shade(const QColor& colour, int votes, int most) {
    QColor c = colour;
    c.setAlpha(50 + 180 * votes / std::max(most, 1));
    return c;
}

} // namespace

// A frozen strip of the chart (the header rows, the issue column, their
// corner): it paints through the chart and scrolls with it along one axis.
class TrendChart::Strip : public QWidget {
public:
    enum Role { Header, Issues, Corner };
    Strip(TrendChart* chart, Role role) : QWidget(chart), m_chart(chart), m_role(role) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        switch (m_role) {
        case Header:
            m_chart->paintHeader(painter, event->rect());
            break;
        case Issues:
            m_chart->paintIssues(painter, event->rect());
            break;
        case Corner:
            m_chart->paintCorner(painter);
            break;
        }
    }

private:
    TrendChart* m_chart;
    Role m_role;
};

TrendChart::TrendChart(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("trendChart"));
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    m_header = new Strip(this, Strip::Header);
    m_issues = new Strip(this, Strip::Issues);
    m_corner = new Strip(this, Strip::Corner);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layOut();
}

TrendChart::~TrendChart() = default;

void TrendChart::setTrend(NumberTrend trend) {
    m_trend = std::move(trend);
    m_marks.reset();
    m_maxVotes = 0;
    const std::vector<TrendPart>& parts = m_trend.parts();
    m_columns.clear();
    m_hosted.assign(parts.size(), {});
    for (int p = 0; p < int(parts.size()); ++p) {
        const TrendPart& part = parts[size_t(p)];
        if (part.drawnInPart >= 0) {
            m_hosted[size_t(part.drawnInPart)].push_back(p);
            continue;
        }
        for (int n = part.range.low; n <= part.range.high; ++n)
            m_columns.push_back({p, n, n == part.range.low});
    }
    layOut();
}

void TrendChart::setMarks(std::optional<KillMarks> marks) {
    m_marks = std::move(marks);
    m_maxVotes = m_marks ? m_marks->highestVote() : 0;
    layOut();
}

void TrendChart::setOptions(const Options& options) {
    m_options = options;
    layOut();
}

int TrendChart::figureCount() const {
    return m_marks && m_options.kills ? kAllFigures : kPlainFigures;
}

int TrendChart::rowCount() const {
    return m_trend.rows() + 1 + figureCount();
}

QString TrendChart::rowCaption(int row) const {
    if (row < m_trend.rows()) return m_trend.issue(row);
    if (row == nextRow()) return QStringLiteral("下期");
    const int figure = row - nextRow() - 1;
    if (figure >= kPlainFigures && m_marks && !m_marks->kill) return kKeepCaptions[figure - kPlainFigures];
    return kFigureCaptions[figure];
}

int TrendChart::figureRow(const QString& caption) const {
    for (int r = nextRow() + 1; r < rowCount(); ++r)
        if (rowCaption(r) == caption) return r;
    return -1;
}

int TrendChart::columnOf(int part, int number) const {
    for (int c = 0; c < columnCount(); ++c)
        if (m_columns[size_t(c)].part == part && m_columns[size_t(c)].number == number) return c;
    return -1;
}

QString TrendChart::numberText(int part, int number) const {
    const NumberRange& range = m_trend.parts()[size_t(part)].range;
    return range.high >= 10 ? QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'))
                            : QString::number(number);
}

bool TrendChart::marked(int part) const {
    return m_marks && m_marks->marksPart(part);
}

int TrendChart::votesAt(int row, int part, int number) const {
    if (!marked(part)) return 0;
    return row == nextRow() ? m_marks->nextVotes(part, number) : m_marks->votesAt(row, part, number);
}

QString TrendChart::figureText(Figure figure, int part, int number) const {
    if (figure == Voted || figure == CameAnyway) {
        if (!marked(part)) return {};
        const int count = figure == Voted ? m_marks->votedDraws(part, number) : m_marks->cameAnyway(part, number);
        return count < 0 ? QString() : QString::number(count);
    }
    const NumberFigures& f = m_trend.figures(part)[size_t(number - m_trend.parts()[size_t(part)].range.low)];
    switch (figure) {
    case Appearances:
        return QString::number(f.appearances);
    case MeanGap:
        return QString::number(f.meanGap, 'f', 2);
    case MaxGap:
        return QString::number(f.maxGap);
    case MaxRun:
        return QString::number(f.maxRun);
    case CurrentGap:
        return QString::number(f.currentGap);
    default:
        return {};
    }
}

TrendChart::Cell TrendChart::cell(int row, int col) const {
    const Column& column = m_columns[size_t(col)];
    const int part = column.part;
    const int n = column.number;
    Cell out;
    if (row > nextRow()) {
        out.kind = Cell::Figure;
        out.text = figureText(Figure(row - nextRow() - 1), part, n);
        return out;
    }
    if (row == nextRow()) {
        out.votes = votesAt(row, part, n);
        if (out.votes > 0) {
            out.kind = Cell::Votes;
            out.text = QString::number(out.votes);
        }
        return out;
    }
    const bool drawn = m_trend.isDrawn(part, row, n);
    int special = -1;
    for (int s : m_hosted[size_t(part)])
        if (m_trend.isDrawn(s, row, n)) special = s;
    if (m_options.kills) out.votes = votesAt(row, part, n);
    if (drawn || special >= 0) {
        out.kind = Cell::Ball;
        out.part = drawn ? part : special;
        out.special = special >= 0;
        out.text = numberText(part, n);
        // Came at a position the kind tests, with votes against it.
        const bool hit = out.votes > 0 && m_marks->failed(row, part, n);
        out.failedKill = hit && m_marks->kill;
        out.keptCame = hit && !m_marks->kill;
        return out;
    }
    if (m_options.gaps) {
        out.kind = Cell::Gap;
        out.text = QString::number(m_trend.gap(part, row, n));
    }
    return out;
}

// ---------------------------------------------------------------- geometry

void TrendChart::layOut() {
    const QFontMetrics plain(font());
    const QFontMetrics small(smallFont(font()));
    const QFontMetrics bold(boldFont(font()));
    m_rowHeight = std::max(plain.height(), bold.height()) + 6;
    // Every column as wide as the widest text any of them shows: a gap is
    // never longer than the number's longest one.
    int widest = bold.horizontalAdvance(QStringLiteral("88")) + 8;
    for (const Column& c : m_columns) {
        for (int f = 0; f < figureCount(); ++f)
            widest = std::max(widest, small.horizontalAdvance(figureText(Figure(f), c.part, c.number)) + 6);
        if (m_marks) widest = std::max(widest, small.horizontalAdvance(QString::number(m_maxVotes)) + 6);
    }
    m_colWidth = std::max(widest, m_rowHeight + 2);
    int issueWidth = bold.horizontalAdvance(QStringLiteral("杀错次数"));
    for (int r = 0; r < m_trend.rows(); r += std::max(1, m_trend.rows() / 50))
        issueWidth = std::max(issueWidth, plain.horizontalAdvance(m_trend.issue(r)));
    if (m_trend.rows() > 0)
        issueWidth = std::max(issueWidth, plain.horizontalAdvance(m_trend.issue(m_trend.rows() - 1)));
    m_issueWidth = issueWidth + 14;
    m_headerHeight = 2 * m_rowHeight;
    setViewportMargins(m_issueWidth, m_headerHeight, 0, 0);
    placeStrips();
    updateScrollBars();
    viewport()->update();
    m_header->update();
    m_issues->update();
    m_corner->update();
}

void TrendChart::placeStrips() {
    const QRect v = viewport()->geometry();
    m_header->setGeometry(v.left(), v.top() - m_headerHeight, v.width(), m_headerHeight);
    m_issues->setGeometry(v.left() - m_issueWidth, v.top(), m_issueWidth, v.height());
    m_corner->setGeometry(v.left() - m_issueWidth, v.top() - m_headerHeight, m_issueWidth, m_headerHeight);
}

void TrendChart::updateScrollBars() {
    const QSize view = viewport()->size();
    // A chart scrolled to its end (as it opens) stays there while it grows
    // or its view changes, so the newest draw stays in view.
    QScrollBar* vertical = verticalScrollBar();
    const bool atEnd = vertical->value() >= vertical->maximum();
    horizontalScrollBar()->setSingleStep(m_colWidth);
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setRange(0, std::max(0, columnCount() * m_colWidth - view.width()));
    vertical->setSingleStep(m_rowHeight);
    vertical->setPageStep(view.height());
    vertical->setRange(0, std::max(0, rowCount() * m_rowHeight - view.height()));
    if (atEnd) vertical->setValue(vertical->maximum());
}

QSize TrendChart::sizeHint() const {
    const int frame = 2 * frameWidth();
    return {m_issueWidth + columnCount() * m_colWidth + verticalScrollBar()->sizeHint().width() + frame,
            m_headerHeight + rowCount() * m_rowHeight + horizontalScrollBar()->sizeHint().height() + frame};
}

void TrendChart::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    placeStrips();
    updateScrollBars();
}

void TrendChart::scrollContentsBy(int dx, int dy) {
    // What was painted moves; only the strip brought into view is painted.
    viewport()->scroll(dx, dy);
    // The header writes each part's name in the middle of what is in view
    // of it, so it is painted anew; it is two rows.
    if (dx != 0) m_header->update();
    if (dy != 0) m_issues->scroll(0, dy);
}

void TrendChart::showNewest() {
    horizontalScrollBar()->setValue(0);
    QScrollBar* bar = verticalScrollBar();
    // The newest draw as low as leaves 下期 and the figures in view, never
    // above the top.
    const int newestTop = (m_trend.rows() - 1) * m_rowHeight;
    bar->setValue(std::min(bar->maximum(), std::max(0, newestTop)));
}

void TrendChart::scrollToRow(int row) {
    verticalScrollBar()->setValue(row * m_rowHeight);
}

QRect TrendChart::cellRect(int row, int col) const {
    return QRect(col * m_colWidth - horizontalScrollBar()->value(),
                 row * m_rowHeight - verticalScrollBar()->value(), m_colWidth, m_rowHeight);
}

// ---------------------------------------------------------------- painting

bool TrendChart::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Paint) {
        QPainter painter(viewport());
        paintBody(painter, static_cast<QPaintEvent*>(event)->rect());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void TrendChart::paintBody(QPainter& painter, const QRect& area) {
    const int x0 = horizontalScrollBar()->value();
    const int y0 = verticalScrollBar()->value();
    painter.fillRect(area, Qt::white);
    const QRect content = area.translated(x0, y0);
    const int firstRow = std::max(0, content.top() / m_rowHeight);
    const int lastRow = std::min(rowCount() - 1, content.bottom() / m_rowHeight);
    const int firstCol = std::max(0, content.left() / m_colWidth);
    const int lastCol = std::min(columnCount() - 1, content.right() / m_colWidth);
    m_paintedRows = std::max(0, lastRow - firstRow + 1);
    if (firstRow > lastRow || firstCol > lastCol) return;
    painter.translate(-x0, -y0);

    std::vector<Cell> cells;
    cells.reserve(size_t((lastRow - firstRow + 1) * (lastCol - firstCol + 1)));
    // Backgrounds and the grid first, the lines over them, the balls and
    // texts last.
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstCol; c <= lastCol; ++c) {
            const QRect rect(c * m_colWidth, r * m_rowHeight, m_colWidth, m_rowHeight);
            const Column& column = m_columns[size_t(c)];
            const Cell cell = this->cell(r, c);
            cells.push_back(cell);
            QColor back = r < nextRow()    ? (column.part % 2 ? partTint(column.part) : QColor(Qt::white))
                          : r == nextRow() ? kNextBack
                                           : kFigureBack;
            painter.fillRect(rect, back);
            if (cell.votes > 0 && !cell.failedKill)
                painter.fillRect(
                    rect, shade(m_marks && !m_marks->kill ? kKeepShade : kKillShade, cell.votes, m_maxVotes));
            if (cell.failedKill) painter.fillRect(rect, QColor(0xff, 0xcd, 0xd2));
            painter.setPen(kGridLine);
            painter.drawLine(rect.topRight(), rect.bottomRight());
            painter.setPen(r % 5 == 4 || r == nextRow() - 1 || r == nextRow() ? kFifthLine : kGridLine);
            painter.drawLine(rect.bottomLeft(), rect.bottomRight());
            if (column.firstOfPart && c > 0) {
                painter.setPen(QPen(kPartLine, 2));
                painter.drawLine(rect.topLeft(), rect.bottomLeft());
            }
        }
    }
    if (m_options.lines) paintLines(painter, firstRow, std::min(lastRow, nextRow() - 1));
    size_t i = 0;
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstCol; c <= lastCol; ++c)
            paintCell(painter, QRect(c * m_colWidth, r * m_rowHeight, m_colWidth, m_rowHeight), cells[i++]);
}

void TrendChart::paintLines(QPainter& painter, int firstRow, int lastRow) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const std::vector<TrendPart>& parts = m_trend.parts();
    for (int p = 0; p < int(parts.size()); ++p) {
        if (!parts[size_t(p)].oneNumber() || parts[size_t(p)].drawnInPart >= 0) continue;
        painter.setPen(QPen(partColour(p), 1.6));
        auto centre = [&](int row) -> std::optional<QPointF> {
            const int col = columnOf(p, m_trend.drawnNumber(p, row));
            if (col < 0) return std::nullopt;
            return QPointF((col + 0.5) * m_colWidth, (row + 0.5) * m_rowHeight);
        };
        // The segments that cross the rows painted: from the row above them
        // to the row below.
        for (int r = std::max(0, firstRow - 1); r < std::min(lastRow + 1, m_trend.rows() - 1); ++r) {
            const auto a = centre(r);
            const auto b = centre(r + 1);
            if (a && b) painter.drawLine(*a, *b);
        }
    }
    painter.restore();
}

void TrendChart::paintCell(QPainter& painter, const QRect& rect, const Cell& cell) {
    switch (cell.kind) {
    case Cell::Blank:
        return;
    case Cell::Gap:
        painter.setFont(smallFont(font()));
        painter.setPen(kGapText);
        painter.drawText(rect, Qt::AlignCenter, cell.text);
        return;
    case Cell::Votes:
    case Cell::Figure:
        painter.setFont(smallFont(font()));
        painter.setPen(Qt::black);
        painter.drawText(rect, Qt::AlignCenter, cell.text);
        return;
    case Cell::Ball:
        break;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const int d = std::min(rect.width(), rect.height()) - 3;
    const QRectF ball(rect.center().x() - d / 2.0 + 0.5, rect.center().y() - d / 2.0 + 0.5, d, d);
    const QColor colour = cell.failedKill ? kFailedKill : partColour(cell.part);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    if (cell.special)
        painter.drawRoundedRect(ball, 3, 3);
    else
        painter.drawEllipse(ball);
    painter.setFont(boldFont(smallFont(font())));
    painter.setPen(Qt::white);
    painter.drawText(ball, Qt::AlignCenter, cell.text);
    if (cell.failedKill || cell.keptCame) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(cell.failedKill ? kFailedKill : kKeepShade, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(1, 1, -1, -1));
    }
    painter.restore();
}

void TrendChart::paintHeader(QPainter& painter, const QRect& area) {
    const int x0 = horizontalScrollBar()->value();
    painter.fillRect(area, kHeaderBack);
    const QRect content = area.translated(x0, 0);
    const int firstCol = std::max(0, content.left() / m_colWidth);
    const int lastCol = std::min(columnCount() - 1, content.right() / m_colWidth);
    painter.translate(-x0, 0);
    const std::vector<TrendPart>& parts = m_trend.parts();
    // Each part's name over its columns, written in its middle when the
    // part is in view, however far it scrolls.
    for (int c = firstCol; c <= lastCol; ++c) {
        const Column& column = m_columns[size_t(c)];
        if (c != firstCol && !column.firstOfPart) continue;
        int end = c;
        while (end + 1 < columnCount() && !m_columns[size_t(end) + 1].firstOfPart)
            ++end;
        int begin = c;
        while (begin > 0 && !m_columns[size_t(begin)].firstOfPart)
            --begin;
        const QRect span(begin * m_colWidth, 0, (end - begin + 1) * m_colWidth, m_rowHeight);
        painter.fillRect(span, partColour(column.part));
        QString name = parts[size_t(column.part)].name;
        for (int s : m_hosted[size_t(column.part)])
            name += QStringLiteral("（方块为%1）").arg(parts[size_t(s)].name);
        painter.setFont(boldFont(font()));
        painter.setPen(Qt::white);
        // In the middle of what is in view of the part, so that a part
        // scrolled half out still shows its name.
        const QRect inView = span & QRect(x0, 0, m_header->width(), m_rowHeight);
        painter.drawText(inView.isEmpty() ? span : inView, Qt::AlignCenter, name);
        painter.setPen(QPen(Qt::white, 2));
        if (begin > 0) painter.drawLine(span.topLeft(), span.bottomLeft());
    }
    for (int c = firstCol; c <= lastCol; ++c) {
        const Column& column = m_columns[size_t(c)];
        const QRect rect(c * m_colWidth, m_rowHeight, m_colWidth, m_rowHeight);
        painter.fillRect(rect, partTint(column.part));
        painter.setPen(kGridLine);
        painter.drawLine(rect.topRight(), rect.bottomRight());
        painter.setPen(kPartLine);
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        if (column.firstOfPart && c > 0) {
            painter.setPen(QPen(kPartLine, 2));
            painter.drawLine(rect.topLeft(), rect.bottomLeft());
        }
        painter.setFont(boldFont(font()));
        painter.setPen(partColour(column.part));
        painter.drawText(rect, Qt::AlignCenter, numberText(column.part, column.number));
    }
}

void TrendChart::paintIssues(QPainter& painter, const QRect& area) {
    const int y0 = verticalScrollBar()->value();
    painter.fillRect(area, kFrozenBack);
    const QRect content = area.translated(0, y0);
    const int firstRow = std::max(0, content.top() / m_rowHeight);
    const int lastRow = std::min(rowCount() - 1, content.bottom() / m_rowHeight);
    painter.translate(0, -y0);
    for (int r = firstRow; r <= lastRow; ++r) {
        const QRect rect(0, r * m_rowHeight, m_issueWidth, m_rowHeight);
        const bool draw = r < nextRow();
        painter.fillRect(rect, draw ? kFrozenBack : r == nextRow() ? kNextBack : kFigureBack);
        painter.setPen(r % 5 == 4 || r == nextRow() - 1 || r == nextRow() ? kFifthLine : kGridLine);
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.setPen(kPartLine);
        painter.drawLine(rect.topRight(), rect.bottomRight());
        painter.setFont(draw ? font() : boldFont(font()));
        painter.setPen(draw ? QColor(Qt::black) : kHeaderBack);
        painter.drawText(rect.adjusted(0, 0, -6, 0), Qt::AlignVCenter | Qt::AlignRight, rowCaption(r));
    }
}

void TrendChart::paintCorner(QPainter& painter) {
    const QRect rect(0, 0, m_issueWidth, m_headerHeight);
    painter.fillRect(rect, kHeaderBack);
    painter.setFont(boldFont(font()));
    painter.setPen(Qt::white);
    painter.drawText(rect, Qt::AlignCenter, QStringLiteral("期号"));
}
