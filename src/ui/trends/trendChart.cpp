/*
 * Paints a table of past draws, one row a draw and one column a number, followed by a row for the
 * next draw and rows of figures, under a header and beside left columns that stay in place. The
 * setters store a trend, its marks or the options and call layOut(), which derives rows, widths
 * and heights that the painting and the geometry methods then read. cell() decides what a place in
 * the table holds, and both the layout of the lower rows and the painting ask it. Painting works
 * in content coordinates, with the scroll position taken off by a translation, so the same methods
 * serve the viewport, the strips and the saved picture. The marks are looked up by the trend's row
 * numbers, so they have to be set after the trend they belong to.
 */
#include "ui/trends/trendChart.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

using namespace trendwindow;

namespace {

// Indexed by the value of a Figure, so the order here has to follow that enum. A heading row has
// no entry and is answered in rowCaption() before the lookup.
const QString kFigureCaptions[] = {QStringLiteral("出现次数"), QStringLiteral("平均遗漏"),
                                   QStringLiteral("最大遗漏"), QStringLiteral("最大连出"),
                                   QStringLiteral("当前遗漏"), QStringLiteral("杀号次数"),
                                   QStringLiteral("杀错次数")};
// The last two in the keep mode: the draws a number was kept for, and
// those where it came.
const QString kKeepCaptions[] = {QStringLiteral("生号次数"), QStringLiteral("生中次数")};
// The figures counted over the window, under the line that says so.
constexpr int kWindowFigures[] = {0, 1, 2, 3};

// The field's cells are 20 to 25 px wide; the chart's are this wide when it
// has the room, narrower down to what a number needs when it has not.
constexpr int kWidestColumn = 24;
// A vote's shade: its alpha from the faintest, which one vote among many
// gets and which can still be told from none, to the strongest, which the
// most votes get.
constexpr int kFaintestShade = 50;
constexpr int kStrongestShade = 230;
// The most rows the picture paints at once.
constexpr int kPictureBand = 200;
// What a cell's lines take of its width for a text written in it: the part
// line's pixel on the left, the grid's on the right, and beside each a
// clear pixel, without which the figures of neighbouring cells run together.
constexpr int kTextLoss = 4;
// The smallest print the chart writes.
constexpr double kSmallestPoints = 5.0;

const QColor kGapText(0x9e, 0x9e, 0x9e);
const QColor kGridLine(0xd5, 0xdc, 0xe6);
const QColor kFifthLine(0xa8, 0xb4, 0xc4);
const QColor kPartLine(0x5a, 0x6e, 0x8c);
const QColor kNextBack(0xff, 0xfd, 0xe7);

// The chart's small print: gaps and figures.
QFont smallFont(const QFont& base) {
    // One point below the base, but not under 7: a base of 9 gives 8. A font sized in pixels
    // reports -1 points and so gets 7 as well.
    QFont f = base;
    f.setPointSizeF(std::max(7.0, base.pointSizeF() - 1));
    return f;
}

QFont boldFont(const QFont& base) {
    QFont f = base;
    f.setBold(true);
    return f;
}

// A shade of `colour` as strong as `votes` among `most`.
QColor shade(const QColor& colour, int votes, int most) {
    // With 3 votes where the most is 10 the alpha is 50 + 180 * 3 / 10 = 104; with all 10 it is
    // 230. The lower bound of 1 keeps a `most` of 0 from dividing by zero.
    QColor c = colour;
    c.setAlpha(kFaintestShade + (kStrongestShade - kFaintestShade) * votes / std::max(most, 1));
    return c;
}

// `text` centred in `rect`, in `font` made smaller where the text would
// not fit the cell otherwise.
void drawFitted(QPainter& painter, const QRectF& rect, const QString& text, QFont font) {
    // One pixel is kept free on each side. In a cell 24 px wide the room is 22, so a text needing
    // 30 px at 9 points is written at 9 * 22 / 30 = 6.6 points. A cell without room keeps the
    // font, since a scaled size would be zero or negative.
    const int room = int(rect.width()) - 2;
    const int needed = QFontMetrics(font).horizontalAdvance(text);
    if (needed > room && room > 0)
        font.setPointSizeF(std::max(kSmallestPoints, font.pointSizeF() * room / needed));
    painter.setFont(font);
    painter.drawText(rect, Qt::AlignCenter, text);
}

} // namespace

// A frozen strip of the chart (the header rows, the left columns, their
// corner): it paints through the chart and scrolls with it along one axis.
class TrendChart::Strip : public QWidget {
public:
    enum Role { Header, Issues, Corner };
    // The strip is a child of the chart and not of the viewport, so it lies in the margins that
    // layOut() reserves and Qt deletes it with the chart. The opaque attribute means Qt clears
    // nothing beforehand: the chart's paint methods have to fill the whole area they are given.
    Strip(TrendChart* chart, Role role) : QWidget(chart), m_chart(chart), m_role(role) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        switch (m_role) {
        case Header: {
            // Moving the painter back by the scroll position lets paintHeader() work in the same
            // content coordinates as the body, so that header and cells line up. The event's area
            // has to be shifted the opposite way to match.
            const int x0 = m_chart->horizontalScrollBar()->value();
            painter.translate(-x0, 0);
            m_chart->paintHeader(painter, event->rect().translated(x0, 0), QRect(x0, 0, width(), height()));
            break;
        }
        case Issues: {
            // As for the header, but along the other axis: the left columns follow the vertical
            // bar alone.
            const int y0 = m_chart->verticalScrollBar()->value();
            painter.translate(0, -y0);
            m_chart->paintLeft(painter, event->rect().translated(0, y0));
            break;
        }
        case Corner:
            m_chart->paintCorner(painter);
            break;
        }
    }

private:
    TrendChart* m_chart;
    Role m_role;
};

// The strips have to exist before layOut(), which places and repaints them. The vertical bar is
// kept on permanently because fitColumns() takes its width off the room; a bar that came and went
// would change the column widths with it.
TrendChart::TrendChart(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("trendChart"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    m_header = new Strip(this, Strip::Header);
    m_issues = new Strip(this, Strip::Issues);
    m_corner = new Strip(this, Strip::Corner);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layOut();
}

TrendChart::~TrendChart() = default;

// Replaces the trend and drops the old marks, whose row numbers belong to the trend before. Marks
// for the new one have to be set afterwards.
void TrendChart::setTrend(NumberTrend trend) {
    m_trend = std::move(trend);
    m_marks.reset();
    m_maxVotes = 0;
    const std::vector<TrendPart>& parts = m_trend.parts();
    m_columns.clear();
    for (int p = 0; p < int(parts.size()); ++p) {
        const TrendPart& part = parts[size_t(p)];
        // A part drawn inside another gets no columns of its own. cell() shows its numbers in the
        // columns of the part that hosts it.
        if (part.drawnInPart >= 0) continue;
        for (int n = part.range.low; n <= part.range.high; ++n)
            m_columns.push_back({Column::Number, p, n, n == part.range.low});
    }
    // The number columns come first and the two total columns last. columnLeft(), columnWidth()
    // and columnAt() rely on this order and tell the two sorts apart by this count.
    m_numberColumns = int(m_columns.size());
    m_columns.push_back({Column::Sum});
    m_columns.push_back({Column::Span});
    layOut();
}

void TrendChart::setMarks(std::optional<KillMarks> marks) {
    m_marks = std::move(marks);
    // Kept so that shade() can scale every cell against one maximum without searching the marks at
    // each paint.
    m_maxVotes = m_marks ? m_marks->highestVote() : 0;
    // A full layout and not just a repaint, since the marks can add two rows to the footer and
    // change its captions.
    layOut();
}

void TrendChart::setOptions(const Options& options) {
    m_options = options;
    layOut();
}

// The same condition by which paintLines() picks the parts it joins: one number a draw, and
// columns of its own.
bool TrendChart::hasLines() const {
    const std::vector<TrendPart>& parts = m_trend.parts();
    return std::any_of(parts.begin(), parts.end(),
                       [](const TrendPart& p) { return p.oneNumber() && p.drawnInPart < 0; });
}

// Rows count from 0 through the draws, then the row of the next draw, then the footer. With 100
// draws and 11 footer rows that makes 112 rows, the next draw being row 100.
int TrendChart::rowCount() const {
    return m_trend.rows() + 1 + int(m_footer.size());
}

const TrendChart::FooterRow* TrendChart::footerRow(int row) const {
    // The first footer row lies one below the next draw's, hence the further 1. Draw rows and the
    // next draw's row give a negative index and so a null pointer.
    const int i = row - nextRow() - 1;
    return i >= 0 && i < int(m_footer.size()) ? &m_footer[size_t(i)] : nullptr;
}

QString TrendChart::rowCaption(int row) const {
    if (row < m_trend.rows()) return m_trend.issue(row);
    if (row == nextRow()) return QStringLiteral("下期");
    const FooterRow* f = footerRow(row);
    if (!f) return {};
    if (f->figure == Heading) return QStringLiteral("以下按近%1期统计").arg(m_trend.rows());
    const QString part = f->hosted >= 0 ? m_trend.parts()[size_t(f->hosted)].name : QString();
    // In the keep mode the last two figures take other captions, counted from Voted, so CameAnyway
    // has to follow Voted directly in the enum.
    if (f->figure >= Voted && m_marks && !m_marks->kill) return part + kKeepCaptions[f->figure - Voted];
    return part + kFigureCaptions[f->figure];
}

// Starts below the next draw's row, so that an issue that happens to read like a caption is not
// found. Gives the first match, or -1.
int TrendChart::figureRow(const QString& caption) const {
    for (int r = nextRow() + 1; r < rowCount(); ++r)
        if (rowCaption(r) == caption) return r;
    return -1;
}

// Gives -1 for a number without a column, which also covers each part hosted in another. Callers
// have to check before they use the result as an index.
int TrendChart::columnOf(int part, int number) const {
    for (int c = 0; c < m_numberColumns; ++c)
        if (m_columns[size_t(c)].part == part && m_columns[size_t(c)].number == number) return c;
    return -1;
}

QString TrendChart::columnCaption(int col) const {
    const Column& column = m_columns[size_t(col)];
    switch (column.role) {
    case Column::Sum:
        return QStringLiteral("和值");
    case Column::Span:
        return QStringLiteral("跨度");
    case Column::Number:
        break;
    }
    return numberText(column.part, column.number);
}

QString TrendChart::numberText(int part, int number) const {
    const NumberRange& range = m_trend.parts()[size_t(part)].range;
    // The width follows the part's highest number and not the number itself, so a column reads
    // evenly: 7 is written 07 in a part up to 33, but 7 in a part up to 9.
    return range.high >= 10 ? QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'))
                            : QString::number(number);
}

bool TrendChart::marked(int part) const {
    return m_marks && m_marks->marksPart(part);
}

// Gives 0 for a part the marks do not cover, also when there are no marks, so a result above 0
// tells the caller that m_marks is set. The next draw's votes are held apart from those of the
// past draws.
int TrendChart::votesAt(int row, int part, int number) const {
    if (!marked(part)) return 0;
    return row == nextRow() ? m_marks->nextVotes(part, number) : m_marks->votesAt(row, part, number);
}

QString TrendChart::figureText(Figure figure, int part, int number) const {
    if (figure == Voted || figure == CameAnyway) {
        if (!marked(part)) return {};
        const int count = figure == Voted ? m_marks->votedDraws(part, number) : m_marks->cameAnyway(part, number);
        // A negative count stands for no figure and leaves the cell empty, whereas a true 0 is
        // written.
        return count < 0 ? QString() : QString::number(count);
    }
    const NumberRange& range = m_trend.parts()[size_t(part)].range;
    // The number comes from the column, whose part may have a wider range than a hosted part whose
    // figures are asked for. Without this test the index into the figures, number less lowest,
    // could fall outside them.
    if (!range.contains(number)) return {};
    const NumberFigures& f = m_trend.figures(part)[size_t(number - range.low)];
    switch (figure) {
    case Appearances:
        return QString::number(f.appearances);
    case MeanGap:
        return hundredthsText(f.meanGapHundredths());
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

// Works out one place of the table from the trend, the marks and the options. It reads none of the
// measured widths or heights, so layOutTail() can call it while these are being rebuilt.
TrendChart::Cell TrendChart::cell(int row, int col) const {
    const Column& column = m_columns[size_t(col)];
    Cell out;
    if (column.role != Column::Number) {
        // Sum and span exist for past draws alone; below them these two columns stay blank.
        if (row < nextRow()) {
            out.kind = Cell::Total;
            out.text = QString::number(column.role == Column::Sum ? m_trend.sum(row) : m_trend.span(row));
        }
        return out;
    }
    const int part = column.part;
    const int n = column.number;
    if (row > nextRow()) {
        const FooterRow* f = footerRow(row);
        if (!f || f->figure == Heading) return out;
        out.kind = Cell::Figure;
        // A row for a hosted part shows that part's figures under its host's numbers; other rows
        // show those of the column's own part. A host's row repeated for other parts stays empty
        // where the range does not hold the number.
        out.text = figureText(f->figure, f->hosted >= 0 ? f->hosted : part, n);
        return out;
    }
    if (row == nextRow()) {
        // The next draw's votes are shown whether or not the kills option is on; the option
        // governs the past draws below.
        out.votes = votesAt(row, part, n);
        if (out.votes > 0) {
            out.kind = Cell::Votes;
            out.text = QString::number(out.votes);
        }
        return out;
    }
    const bool drawn = m_trend.isDrawn(part, row, n);
    // Looks for a hosted part that drew this number in the same draw. If several did, the last one
    // found gives the square its colour.
    int special = -1;
    for (int s : m_trend.hostedIn(part))
        if (m_trend.isDrawn(s, row, n)) special = s;
    if (m_options.kills) out.votes = votesAt(row, part, n);
    if (drawn || special >= 0) {
        out.kind = Cell::Ball;
        // Where the part itself and a hosted one both drew the number, the cell takes the colour
        // of the part itself but stays marked as special, so it is painted as a square in that
        // colour.
        out.part = drawn ? part : special;
        out.special = special >= 0;
        out.text = numberText(part, n);
        // Came at a position the kind tests, with votes against it.
        const bool hit = out.votes > 0 && m_marks->failed(row, part, n);
        // At most one of the two flags is set, as the mode decides which. m_marks can be read here
        // because a hit needs votes, and votes need marks.
        out.failedKill = hit && m_marks->kill;
        out.keptCame = hit && !m_marks->kill;
        return out;
    }
    // With the gaps switched off the cell stays blank but keeps its votes, so paintBody() still
    // shades it.
    if (m_options.gaps) {
        out.kind = Cell::Gap;
        out.text = QString::number(m_trend.gap(part, row, n));
    }
    return out;
}

// ---------------------------------------------------------------- geometry

void TrendChart::layOut() {
    // The footer: 当前遗漏 (a true gap, as the cells), then under their
    // line the figures counted over the window, each special part's apart.
    std::vector<int> specials;
    // Gathers the hosted parts in the order of their hosts; each gets its own rows below.
    for (int p = 0; p < int(m_trend.parts().size()); ++p) {
        const std::vector<int>& hosted = m_trend.hostedIn(p);
        specials.insert(specials.end(), hosted.begin(), hosted.end());
    }
    m_footer.clear();
    m_footer.push_back({CurrentGap});
    for (const int s : specials)
        m_footer.push_back({CurrentGap, s});
    m_footer.push_back({Heading});
    // Runs once with -1, which stands for the column's own part, and then once for each hosted
    // part. With one hosted part the footer has 2 rows of current gaps, the heading and 2 * 4
    // window figures, 11 in all, and 13 once the vote rows join.
    for (const int hosted : [&] {
             std::vector<int> all{-1};
             all.insert(all.end(), specials.begin(), specials.end());
             return all;
         }())
        for (const int f : kWindowFigures)
            m_footer.push_back({Figure(f), hosted});
    // The same option that shades the past draws also decides on their two totals, so the rows do
    // not stand there without the votes they count.
    if (m_marks && m_options.kills) {
        m_footer.push_back({Voted});
        m_footer.push_back({CameAnyway});
    }

    const QFontMetrics plain(font());
    const QFontMetrics small(smallFont(font()));
    const QFontMetrics bold(boldFont(font()));
    const QFontMetrics boldSmall(boldFont(smallFont(font())));
    m_rowHeight = std::max(plain.height(), bold.height()) + 6;
    // A number's column holds its ball with the number in it; a gap or a
    // figure wider than that is written smaller.
    int widestNumber = 0;
    for (int c = 0; c < m_numberColumns; ++c)
        widestNumber = std::max(widestNumber, boldSmall.horizontalAdvance(columnCaption(c)));
    // The digit 8 serves as the least width while there are no number columns. The result is above
    // zero in any case, which columnAt() needs for its division.
    m_narrowest = std::max(widestNumber, boldSmall.horizontalAdvance(QStringLiteral("8"))) + 6;
    m_totalWidth = std::max(bold.horizontalAdvance(QStringLiteral("和值")),
                            small.horizontalAdvance(QStringLiteral("888"))) + 8;

    // The left columns: the issue, the numbers drawn; the footer's
    // captions run across both.
    int issueWidth = bold.horizontalAdvance(QStringLiteral("期号"));
    int numbersWidth = bold.horizontalAdvance(QStringLiteral("开奖号码"));
    const int rows = m_trend.rows();
    // Measuring each row would be slow for a long history, so about 50 are sampled: of 1000 draws
    // every 20th, of 30 each one. The lower bound of 1 keeps the loop moving when there are fewer
    // than 50.
    for (int r = 0; r < rows; r += std::max(1, rows / 50)) {
        issueWidth = std::max(issueWidth, plain.horizontalAdvance(m_trend.issue(r)));
        numbersWidth = std::max(numbersWidth, plain.horizontalAdvance(m_trend.numbersText(r)));
    }
    if (rows > 0) {
        // The newest draw is measured on its own, since the steps above may pass over it and its
        // issue can be the longest.
        issueWidth = std::max(issueWidth, plain.horizontalAdvance(m_trend.issue(rows - 1)));
        numbersWidth = std::max(numbersWidth, plain.horizontalAdvance(m_trend.numbersText(rows - 1)));
    }
    m_issueWidth = issueWidth + 12;
    m_numbersWidth = numbersWidth + 12;
    int captionWidth = 0;
    // Reads the captions of the footer, so it has to come after the footer is built.
    for (int r = nextRow(); r < rowCount(); ++r)
        captionWidth = std::max(captionWidth, bold.horizontalAdvance(rowCaption(r)) + 12);
    // Captions run across both left columns, so the second takes up what they lack. With an issue
    // column of 80 px, numbers of 120 and a caption of 230, the numbers column grows to 150.
    m_numbersWidth = std::max(m_numbersWidth, captionWidth - m_issueWidth);
    m_headerHeight = 2 * m_rowHeight;
    // The order from here on matters: the margins settle the viewport that the strips are placed
    // by, the column width decides which lower rows are turned, and the scroll ranges need the
    // heights that follow from that.
    setViewportMargins(leftWidth(), m_headerHeight, 0, 0);
    fitColumns();
    layOutTail();
    placeStrips();
    updateScrollBars();
    viewport()->update();
    m_header->update();
    m_issues->update();
    m_corner->update();
}

void TrendChart::fitColumns() {
    // Measured from the whole widget and not from the viewport, less everything beside the number
    // columns. The bar's width comes from its size hint, which holds before it is first shown.
    const int room = width() - 2 * frameWidth() - leftWidth() - verticalScrollBar()->sizeHint().width() -
                     2 * m_totalWidth;
    // With 33 columns, 800 px of room give 24 px each and 600 px give 18. Below m_narrowest the
    // columns stop shrinking and the chart scrolls sideways instead.
    m_colWidth = std::max(m_narrowest, std::min(kWidestColumn, room / std::max(1, m_numberColumns)));
}

// Sets the height, direction and font of each row from the next draw's down. It depends on
// m_colWidth, so it has to run again whenever that changes.
void TrendChart::layOutTail() {
    const QFont small = smallFont(font());
    const double room = m_colWidth - kTextLoss;
    m_tail.clear();
    int top = nextRow() * m_rowHeight;
    for (int r = nextRow(); r < rowCount(); ++r) {
        TailRow row{top, m_rowHeight, false, small};
        QStringList texts;
        for (int c = 0; c < m_numberColumns; ++c)
            if (QString text = cell(r, c).text; !text.isEmpty()) texts << std::move(text);
        // The widest and the tallest letters of the row in `font`.
        auto extent = [&texts](const QFont& font) {
            const QFontMetricsF metrics(font);
            QSizeF most;
            for (const QString& text : texts)
                most = most.expandedTo(metrics.tightBoundingRect(text).size());
            return most;
        };
        // A row without texts, such as the heading, keeps the default size of -1 by -1, which
        // exceeds no room, and so stays level at the common height.
        QSizeF most = extent(small);
        // One figure too wide turns the whole row, so that a row reads one way.
        if (most.width() > room) {
            row.upward = true;
            // Once turned, it is the height of the letters that has to fit the column's width. The
            // font shrinks for that alone, down to the smallest print.
            if (most.height() > room) {
                row.font.setPointSizeF(std::max(kSmallestPoints, small.pointSizeF() * room / most.height()));
                most = extent(row.font);
            }
            // The turned text's width becomes the row's height: in a column of 24 px the room is
            // 20, so a text 31 px wide is turned and needs a row of 35 px.
            row.height = std::max(m_rowHeight, int(std::ceil(most.width())) + kTextLoss);
        }
        m_tail.push_back(row);
        top += row.height;
    }
}

const TrendChart::TailRow* TrendChart::tailRow(int row) const {
    const int i = row - nextRow();
    return i >= 0 && i < int(m_tail.size()) ? &m_tail[size_t(i)] : nullptr;
}

// The draws and the next draw's row start at multiples of the common height, so long histories
// need no table of positions. Rows below that are looked up, and a row past the last gives the end
// of the body.
int TrendChart::rowTop(int row) const {
    if (row <= nextRow()) return row * m_rowHeight;
    const TailRow* tail = tailRow(row);
    return tail ? tail->top : bodyHeight();
}

int TrendChart::rowHeight(int row) const {
    const TailRow* tail = tailRow(row);
    return tail ? tail->height : m_rowHeight;
}

int TrendChart::bodyHeight() const {
    return m_tail.empty() ? nextRow() * m_rowHeight : m_tail.back().top + m_tail.back().height;
}

// The draws are found by division, the few rows below by walking, since their heights differ. A
// negative y gives row 0; a y below the last row gives rowCount(), which is no row, so callers
// have to bound the result.
int TrendChart::rowAt(int y) const {
    if (y < nextRow() * m_rowHeight) return std::max(0, y / m_rowHeight);
    int row = nextRow();
    while (row < rowCount() && rowTop(row) + rowHeight(row) <= y)
        ++row;
    return row;
}

// Works for the next draw's row and those below it; for a draw tailRow() is null and must not be
// followed. The origin returned is where the text's baseline starts, the box is what its letters
// cover, and both are in the coordinates of `rect`.
TrendChart::Lettering TrendChart::lettering(int row, const QRect& rect, const QString& text) const {
    const TailRow& tail = *tailRow(row);
    Lettering l{tail.font, {}, tail.upward, {}};
    const QRectF letters = QFontMetricsF(tail.font).tightBoundingRect(text);
    // The middle of the cell without its grid lines, right and below.
    const QPointF middle(rect.left() + rect.width() / 2.0, rect.top() + (rect.height() - 1) / 2.0);
    if (!tail.upward) {
        l.origin = middle - letters.center();
        l.letters = letters.translated(l.origin);
        return l;
    }
    // Turned a quarter to the left, a point (x, y) of the text lies at
    // (y, -x) from its origin.
    l.origin = middle - QPointF(letters.center().y(), -letters.center().x());
    // The box turns with the text: letters reaching from x 1 to 21 and from y -8 to 0 cover, once
    // turned, 8 px in width and 20 in height, from 8 px left of the origin and 21 above it.
    l.letters = QRectF(l.origin.x() + letters.top(), l.origin.y() - letters.right(), letters.height(),
                       letters.width());
    return l;
}

// Gives the place of the letters in viewport coordinates, by the same lettering() that the
// painting uses. Empty for the draws and for cells without text.
QRect TrendChart::textRect(int row, int col) const {
    if (!tailRow(row)) return {};
    const QString text = cell(row, col).text;
    if (text.isEmpty()) return {};
    return lettering(row, contentRect(row, col), text)
        .letters.toAlignedRect()
        .translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

bool TrendChart::writesUpward(int row) const {
    const TailRow* tail = tailRow(row);
    return tail && tail->upward;
}

// Also accepts the number of columns itself, which gives the width of the whole body. With 33
// columns of 24 px and totals of 36 px, column 33 starts at 792, column 34 at 828, and the body
// ends at 864.
int TrendChart::columnLeft(int col) const {
    return col <= m_numberColumns ? col * m_colWidth
                                  : m_numberColumns * m_colWidth + (col - m_numberColumns) * m_totalWidth;
}

int TrendChart::columnWidth(int col) const {
    return col < m_numberColumns ? m_colWidth : m_totalWidth;
}

// Bounded at both ends, so an x right of the table still gives the last column. The paint methods
// therefore test for that area on their own.
int TrendChart::columnAt(int x) const {
    const int numbers = m_numberColumns * m_colWidth;
    if (x < numbers) return std::max(0, x / m_colWidth);
    return std::min(columnCount() - 1, m_numberColumns + (x - numbers) / m_totalWidth);
}

QRect TrendChart::contentRect(int row, int col) const {
    return QRect(columnLeft(col), rowTop(row), columnWidth(col), rowHeight(row));
}

QSize TrendChart::wholeSize() const {
    return {leftWidth() + columnLeft(columnCount()), m_headerHeight + bodyHeight()};
}

// Lays the strips around the viewport, in the chart's coordinates, so it has to follow each change
// of the margins or of the size.
void TrendChart::placeStrips() {
    const QRect v = viewport()->geometry();
    m_header->setGeometry(v.left(), v.top() - m_headerHeight, v.width(), m_headerHeight);
    m_issues->setGeometry(v.left() - leftWidth(), v.top(), leftWidth(), v.height());
    m_corner->setGeometry(v.left() - leftWidth(), v.top() - m_headerHeight, leftWidth(), m_headerHeight);
}

void TrendChart::updateScrollBars() {
    const QSize view = viewport()->size();
    // A chart scrolled to its end (as it opens) stays there while it grows
    // or its view changes, so the newest draw stays in view.
    QScrollBar* vertical = verticalScrollBar();
    // Has to be read before the ranges are set, since a changed maximum would make the old
    // position look as if it were not at the end. A bar that has no range yet counts as at its
    // end.
    const bool atEnd = vertical->value() >= vertical->maximum();
    horizontalScrollBar()->setSingleStep(m_colWidth);
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setRange(0, std::max(0, columnLeft(columnCount()) - view.width()));
    vertical->setSingleStep(m_rowHeight);
    vertical->setPageStep(view.height());
    vertical->setRange(0, std::max(0, bodyHeight() - view.height()));
    if (atEnd) vertical->setValue(vertical->maximum());
}

// Asks for the columns at their widest, with which nothing scrolls sideways, and for the full
// height of the body; the caller has to limit it to the screen.
QSize TrendChart::sizeHint() const {
    const int frame = 2 * frameWidth();
    return {leftWidth() + m_numberColumns * kWidestColumn + 2 * m_totalWidth +
                verticalScrollBar()->sizeHint().width() + frame,
            m_headerHeight + bodyHeight() + frame};
}

void TrendChart::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    const int was = m_colWidth;
    fitColumns();
    // The rows below the draws depend on the column width alone, so a change of height spares
    // measuring their texts. It has to come before the scroll ranges, which use the heights.
    if (m_colWidth != was) layOutTail();
    placeStrips();
    updateScrollBars();
    // New column widths move everything sideways and may change the heights of the lower rows, so
    // the left strip is painted anew as well.
    if (m_colWidth != was) {
        viewport()->update();
        m_header->update();
        m_issues->update();
    }
}

void TrendChart::scrollContentsBy(int dx, int dy) {
    // What was painted moves; only the strip brought into view is painted.
    viewport()->scroll(dx, dy);
    // The header writes each part's name in the middle of what is in view
    // of it, so it is painted anew; it is two rows.
    if (dx != 0) m_header->update();
    // The left columns can be shifted like the body, as nothing in them depends on what is in
    // view; Qt then asks for the uncovered part.
    if (dy != 0) m_issues->scroll(0, dy);
}

void TrendChart::keyPressEvent(QKeyEvent* event) {
    // Home and End go to the oldest and the newest draw; with Ctrl, to the
    // top left and the bottom right corner. The page keys are the scroll
    // area's own.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Home:
        if (ctrl) horizontalScrollBar()->setValue(0);
        // Without Ctrl the horizontal position is kept.
        scrollToRow(0);
        return;
    case Qt::Key_End:
        if (ctrl) {
            horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
            verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        } else {
            // With Ctrl the view ends at the last figure row; without it the newest draw comes to
            // the top of the view as far as the range allows. With no draws the row is -1 and its
            // top negative, hence the lower bound of 0.
            const int newestTop = rowTop(m_trend.rows() - 1);
            verticalScrollBar()->setValue(std::min(verticalScrollBar()->maximum(), std::max(0, newestTop)));
        }
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void TrendChart::showNewest() {
    horizontalScrollBar()->setValue(0);
    QScrollBar* bar = verticalScrollBar();
    // The newest draw as low as leaves 下期 and the figures in view, never
    // above the top.
    const int newestTop = rowTop(m_trend.rows() - 1);
    bar->setValue(std::min(bar->maximum(), std::max(0, newestTop)));
}

// The bar holds the value within its range, so a row near the end comes into view without reaching
// the top.
void TrendChart::scrollToRow(int row) {
    verticalScrollBar()->setValue(rowTop(row));
}

QRect TrendChart::cellRect(int row, int col) const {
    return contentRect(row, col).translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

// ---------------------------------------------------------------- painting

bool TrendChart::viewportEvent(QEvent* event) {
    // The viewport's paint events are answered here and go no further. The area comes in viewport
    // coordinates and is shifted to content coordinates, matching the painter's translation.
    if (event->type() == QEvent::Paint) {
        const int x0 = horizontalScrollBar()->value();
        const int y0 = verticalScrollBar()->value();
        QPainter painter(viewport());
        const QRect area = static_cast<QPaintEvent*>(event)->rect();
        painter.fillRect(area, Qt::white);
        painter.translate(-x0, -y0);
        paintBody(painter, area.translated(x0, y0));
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// The picture's size is fixed now, but its paint function keeps a pointer to this chart and reads
// the trend and the widths when it runs. So the chart has to outlive it, and must not be laid out
// anew in between.
trendwindow::Picture TrendChart::picture(const QString& caption, const QString& legend) const {
    const QSize whole = wholeSize();
    const int left = leftWidth();
    const QRect body(0, 0, whole.width() - left, whole.height() - m_headerHeight);
    auto paint = [this, left, body](QPainter& painter) {
        paintCorner(painter);
        painter.save();
        painter.translate(left, 0);
        const QRect header(0, 0, body.width(), m_headerHeight);
        paintHeader(painter, header, header);
        painter.translate(0, m_headerHeight);
        // In bands of rows, each clipped to itself, so that what a band
        // gathers stays small and a line from the next band stays under
        // this band's balls.
        const int band = kPictureBand * m_rowHeight;
        // With rows of 22 px a band is 4400 px high, and the last one takes what remains. The
        // bands go by pixels, so one may cut through the taller rows at the foot; the next band
        // then paints the rest of that row.
        for (int top = 0; top < body.height(); top += band) {
            const QRect part(0, top, body.width(), std::min(band, body.height() - top));
            painter.save();
            painter.setClipRect(part);
            painter.fillRect(part, Qt::white);
            paintBody(painter, part);
            painter.restore();
        }
        // Takes back both shifts, so that the left columns start at the picture's left edge, moved
        // down by the header alone.
        painter.restore();
        painter.translate(0, m_headerHeight);
        paintLeft(painter, QRect(0, 0, left, body.height()));
    };
    return {caption, legend, whole, paint};
}

QColor TrendChart::rowLine(int row) const {
    // A stronger line under each fifth draw (rows 4, 9, 14) and around the next draw's row. Body
    // and left strip both ask here, so their lines meet.
    return row % 5 == 4 || row == nextRow() - 1 || row == nextRow() ? kFifthLine : kGridLine;
}

void TrendChart::paintBody(QPainter& painter, const QRect& content) const {
    const int firstRow = rowAt(std::max(0, content.top()));
    // rowAt() gives one past the last row for an area below the table, so the end is bounded here;
    // the start is left as it is, and an area wholly below then fails the test that follows.
    const int lastRow = std::min(rowCount() - 1, rowAt(content.bottom()));
    const int firstCol = columnAt(std::max(0, content.left()));
    const int lastCol = std::min(columnCount() - 1, columnAt(content.right()));
    if (firstRow > lastRow || firstCol > lastCol || content.left() >= columnLeft(columnCount())) return;

    const std::vector<TrendPart>& parts = m_trend.parts();
    std::vector<Cell> cells;
    cells.reserve(size_t((lastRow - firstRow + 1) * (lastCol - firstCol + 1)));
    // Backgrounds and the grid first, the lines over them, the balls and
    // texts last.
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstCol; c <= lastCol; ++c) {
            const QRect rect = contentRect(r, c);
            const Column& column = m_columns[size_t(c)];
            const Cell cell = this->cell(r, c);
            // Each cell is worked out once and kept for the last pass. That pass has to walk rows
            // and columns in this same order, since it finds the cells by counting.
            cells.push_back(cell);
            const bool number = column.role == Column::Number;
            QColor back = r < nextRow() ? (!number ? kFrozenBack
                                           : column.part % 2 ? trendwindow::partTint(parts, column.part)
                                                             : QColor(Qt::white))
                          : r == nextRow() ? kNextBack
                                           : kFigureBack;
            painter.fillRect(rect, back);
            // A failed kill gets a flat ground of its own in place of the shade, so that it stands
            // out however few votes it had.
            if (cell.votes > 0 && !cell.failedKill)
                painter.fillRect(
                    rect, shade(m_marks && !m_marks->kill ? kKeepShade : kKillShade, cell.votes, m_maxVotes));
            if (cell.failedKill) painter.fillRect(rect, QColor(0xff, 0xcd, 0xd2));
            painter.setPen(kGridLine);
            painter.drawLine(rect.topRight(), rect.bottomRight());
            painter.setPen(rowLine(r));
            painter.drawLine(rect.bottomLeft(), rect.bottomRight());
            // The thicker line stands left of each part but the first, and left of the first total
            // column.
            if ((column.firstOfPart && c > 0) || c == m_numberColumns) {
                painter.setPen(QPen(kPartLine, 2));
                painter.drawLine(rect.topLeft(), rect.bottomLeft());
            }
        }
    }
    // The lines join draws alone, so the rows from the next draw's down are cut off.
    if (m_options.lines) paintLines(painter, firstRow, std::min(lastRow, nextRow() - 1));
    size_t i = 0;
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstCol; c <= lastCol; ++c)
            paintCell(painter, r, contentRect(r, c), cells[i++]);
}

void TrendChart::paintLines(QPainter& painter, int firstRow, int lastRow) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const std::vector<TrendPart>& parts = m_trend.parts();
    for (int p = 0; p < int(parts.size()); ++p) {
        if (!parts[size_t(p)].oneNumber() || parts[size_t(p)].drawnInPart >= 0) continue;
        painter.setPen(QPen(trendwindow::partColour(parts, p), 1.6));
        // The middle of the cell where the part's number of that draw stands, or nothing if that
        // number has no column; the line then breaks there. The common row height can be used
        // because just draws are asked for.
        auto centre = [&](int row) -> std::optional<QPointF> {
            const int col = columnOf(p, m_trend.drawnNumber(p, row));
            if (col < 0) return std::nullopt;
            return QPointF(columnLeft(col) + 0.5 * m_colWidth, (row + 0.5) * m_rowHeight);
        };
        // The segments that cross the rows painted: from the row above them
        // to the row below.
        for (int r = std::max(0, firstRow - 1); r < std::min(lastRow + 1, m_trend.rows() - 1); ++r) {
            // For rows 10 to 20 the segments run from 9-10 to 20-21, so that a strip painted after
            // scrolling joins what is already there. The last draw starts no segment.
            const auto a = centre(r);
            const auto b = centre(r + 1);
            if (a && b) painter.drawLine(*a, *b);
        }
    }
    painter.restore();
}

void TrendChart::paintCell(QPainter& painter, int row, const QRect& rect, const Cell& cell) const {
    switch (cell.kind) {
    case Cell::Blank:
        return;
    case Cell::Gap:
        painter.setPen(kGapText);
        drawFitted(painter, rect, cell.text, smallFont(font()));
        return;
    case Cell::Total:
        painter.setPen(Qt::black);
        drawFitted(painter, rect, cell.text, smallFont(font()));
        return;
    case Cell::Votes:
    case Cell::Figure: {
        // As the row below the draws lays it out: across, or turned.
        const Lettering l = lettering(row, rect, cell.text);
        // The painter is moved to the origin first and turned after, so that the text turns about
        // its own start, as lettering() reckoned. The save and restore keep the turn from the
        // cells that follow.
        painter.save();
        painter.setPen(Qt::black);
        painter.setFont(l.font);
        painter.translate(l.origin);
        if (l.upward) painter.rotate(-90);
        painter.drawText(QPointF(0, 0), cell.text);
        painter.restore();
        return;
    }
    case Cell::Ball:
        break;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Sized by the shorter side of the cell, so the ball stays round in narrow columns and clear
    // of the grid lines.
    const int d = std::min(rect.width(), rect.height()) - 3;
    const QRectF ball(rect.center().x() - d / 2.0 + 0.5, rect.center().y() - d / 2.0 + 0.5, d, d);
    const QColor colour = cell.failedKill ? kFailedKill : trendwindow::partColour(m_trend.parts(), cell.part);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    if (cell.special)
        painter.drawRoundedRect(ball, 3, 3);
    else
        painter.drawEllipse(ball);
    painter.setPen(Qt::white);
    // The pixel added on each side makes up for the two that drawFitted() keeps free, so the
    // number may use the ball's full width.
    drawFitted(painter, ball.adjusted(-1, 0, 1, 0), cell.text, boldFont(smallFont(font())));
    if (cell.failedKill || cell.keptCame) {
        // Smoothing is switched off for the frame, whose straight edges would otherwise blur
        // across neighbouring pixels.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(cell.failedKill ? kFailedKill : kKeepShade, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(1, 1, -1, -1));
    }
    painter.restore();
}

// `content` is the area to paint and `inView` the part of the header on show, which can be larger.
// The names are placed by the latter, so that painting a small area puts them where a full paint
// would.
void TrendChart::paintHeader(QPainter& painter, const QRect& content, const QRect& inView) const {
    painter.fillRect(content, kHeaderBack);
    if (content.left() >= columnLeft(columnCount())) return;
    const int firstCol = columnAt(std::max(0, content.left()));
    const int lastCol = std::min(columnCount() - 1, columnAt(content.right()));
    const std::vector<TrendPart>& parts = m_trend.parts();
    // Each part's name over its columns, written in its middle when the
    // part is in view, however far it scrolls.
    for (int c = firstCol; c <= std::min(lastCol, m_numberColumns - 1); ++c) {
        const Column& column = m_columns[size_t(c)];
        // Each part is painted once, at its first column, or at the first column of the area when
        // this begins in the middle of a part. The two walks below then find the part's full
        // extent, so the name does not shift with the area painted.
        if (c != firstCol && !column.firstOfPart) continue;
        int end = c;
        while (end + 1 < m_numberColumns && !m_columns[size_t(end) + 1].firstOfPart)
            ++end;
        int begin = c;
        while (begin > 0 && !m_columns[size_t(begin)].firstOfPart)
            --begin;
        const QRect span(columnLeft(begin), 0, (end - begin + 1) * m_colWidth, m_rowHeight);
        painter.fillRect(span, trendwindow::partColour(parts, column.part));
        QString name = parts[size_t(column.part)].name;
        for (int s : m_trend.hostedIn(column.part))
            name += QStringLiteral("（方块为%1）").arg(parts[size_t(s)].name);
        painter.setPen(Qt::white);
        // In the middle of what is in view of the part, so that a part
        // scrolled half out still shows its name.
        const QRect shown = span & QRect(inView.left(), 0, inView.width(), m_rowHeight);
        // When none of the part is in view the shared area is empty, and the name goes to the
        // middle of the whole part.
        drawFitted(painter, shown.isEmpty() ? span : shown, name, boldFont(font()));
        painter.setPen(QPen(Qt::white, 2));
        if (begin > 0) painter.drawLine(span.topLeft(), span.bottomLeft());
    }
    for (int c = firstCol; c <= lastCol; ++c) {
        const Column& column = m_columns[size_t(c)];
        if (column.role != Column::Number) {
            // 和值 and 跨度 over both header rows.
            const QRect rect(columnLeft(c), 0, m_totalWidth, m_headerHeight);
            painter.setPen(QPen(Qt::white, 1));
            painter.drawLine(rect.topLeft(), rect.bottomLeft());
            drawFitted(painter, rect, columnCaption(c), boldFont(font()));
            continue;
        }
        const QRect rect(columnLeft(c), m_rowHeight, m_colWidth, m_rowHeight);
        painter.fillRect(rect, trendwindow::partTint(parts, column.part));
        painter.setPen(kGridLine);
        painter.drawLine(rect.topRight(), rect.bottomRight());
        painter.setPen(kPartLine);
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        if (column.firstOfPart && c > 0) {
            painter.setPen(QPen(kPartLine, 2));
            painter.drawLine(rect.topLeft(), rect.bottomLeft());
        }
        painter.setPen(trendwindow::partColour(parts, column.part));
        drawFitted(painter, rect, columnCaption(c), boldFont(font()));
    }
}

// Paints both left columns for the rows in `content`, with tops and heights from the same methods
// as the body, which keeps the two aligned also at the turned rows.
void TrendChart::paintLeft(QPainter& painter, const QRect& content) const {
    painter.fillRect(content, kFrozenBack);
    const int firstRow = rowAt(std::max(0, content.top()));
    const int lastRow = std::min(rowCount() - 1, rowAt(content.bottom()));
    for (int r = firstRow; r <= lastRow; ++r) {
        const QRect rect(0, rowTop(r), leftWidth(), rowHeight(r));
        const bool draw = r < nextRow();
        painter.fillRect(rect, draw ? kFrozenBack : r == nextRow() ? kNextBack : kFigureBack);
        painter.setPen(rowLine(r));
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.setPen(kPartLine);
        painter.drawLine(rect.topRight(), rect.bottomRight());
        if (draw) {
            // The line between issue and numbers is drawn for draws alone; below them the caption
            // needs the width of both columns.
            const QRect issue(0, rect.top(), m_issueWidth, m_rowHeight);
            painter.setPen(kGridLine);
            painter.drawLine(issue.topRight(), issue.bottomRight());
            painter.setFont(font());
            painter.setPen(Qt::black);
            painter.drawText(issue.adjusted(0, 0, -6, 0), Qt::AlignVCenter | Qt::AlignRight, rowCaption(r));
            painter.drawText(rect.adjusted(m_issueWidth, 0, 0, 0), Qt::AlignCenter, m_trend.numbersText(r));
            continue;
        }
        painter.setFont(boldFont(font()));
        painter.setPen(kHeaderBack);
        painter.drawText(rect.adjusted(0, 0, -6, 0), Qt::AlignVCenter | Qt::AlignRight, rowCaption(r));
    }
}

// Takes no area, since the corner scrolls along neither axis and is painted whole each time, on
// the screen and in the picture alike.
void TrendChart::paintCorner(QPainter& painter) const {
    const QRect rect(0, 0, leftWidth(), m_headerHeight);
    painter.fillRect(rect, kHeaderBack);
    painter.setFont(boldFont(font()));
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, m_issueWidth, m_headerHeight), Qt::AlignCenter, QStringLiteral("期号"));
    painter.drawText(QRect(m_issueWidth, 0, m_numbersWidth, m_headerHeight), Qt::AlignCenter,
                     QStringLiteral("开奖号码"));
    painter.setPen(kFrozenBack);
    painter.drawLine(m_issueWidth, 0, m_issueWidth, m_headerHeight);
}
