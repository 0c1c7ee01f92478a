// The painted trend chart (号码走势图): one row a draw of the window, oldest
// first, with its issue and its numbers (开奖号码) on the left, one column a
// number of each part, and 和值 and 跨度 at the right; a drawn number is a
// ball of its part's colour (the special ball a square in its host part's
// columns), every other cell the number's gap; in a part of one number a
// draw, a line joins the drawn numbers row to row. Below the newest draw the
// row 下期 holds the chosen formulas' votes for the next draw, then the
// footer of figures: 当前遗漏, then those counted over the window under a
// line that says so, the special ball's apart. With the kill marks shown,
// each draw's numbers are shaded by the votes they had, a drawn number that
// had votes is marked red, and the footer adds how often each number had
// votes and came anyway.
//
// The columns narrow (from 25 px down to what a number needs) so that every
// part fits the width the chart has. A row below the draws whose figures do
// not all fit their cells across (four-digit counts in narrow columns)
// writes them turned to read upward, in a row as tall as its longest. The header rows and the left columns
// stay in place while the rest scrolls; a scroll moves what was painted and
// paints only the rows and columns it brings into view.
#pragma once

#include "trends/killMarks.h"
#include "trends/numberTrend.h"
#include "ui/trends/trendWindow.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <optional>
#include <vector>

class TrendChart : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TrendChart(QWidget* parent = nullptr);
    ~TrendChart() override;

    struct Options {
        bool gaps = true;   // 显示遗漏: the gap in every cell without a ball
        bool lines = true;  // 显示折线
        bool kills = false; // 显示杀号
    };

    void setTrend(NumberTrend trend);
    // The formulas' marks on the trend set last; none: the row 下期 is empty.
    void setMarks(std::optional<KillMarks> marks);
    void setOptions(const Options& options);
    const NumberTrend& trend() const { return m_trend; }
    const std::optional<KillMarks>& marks() const { return m_marks; }
    const Options& options() const { return m_options; }
    // Whether any part shows a line: one with one number a draw and columns
    // of its own.
    bool hasLines() const;

    // What one cell shows, as it is painted.
    struct Cell {
        enum Kind { Blank, Gap, Ball, Votes, Figure, Total } kind = Blank;
        QString text;
        int part = -1;           // the part whose colour a ball takes
        bool special = false;    // the special ball, a square
        bool failedKill = false; // drawn though it had kill votes: red
        bool keptCame = false;   // drawn with keep votes: framed green
        int votes = 0;           // the votes that shade the cell
    };
    // Rows: the draws of the window oldest first, then 下期 (nextRow()), then
    // the figures.
    int rowCount() const;
    int nextRow() const { return m_trend.rows(); }
    // Columns: the numbers of every part with columns of its own, then 和值
    // and 跨度.
    int columnCount() const { return int(m_columns.size()); }
    // The issue of a draw's row, "下期" or the figure's name.
    QString rowCaption(int row) const;
    // The row of the figure named `caption`; -1 when it is not shown.
    int figureRow(const QString& caption) const;
    // The column of `number` of `part` (a part with columns of its own); -1 for none.
    int columnOf(int part, int number) const;
    // The part and number of a number's column; -1 for 和值 and 跨度.
    int columnPart(int col) const { return m_columns[size_t(col)].part; }
    int columnNumber(int col) const { return m_columns[size_t(col)].number; }
    // The header of a column: the number, "和值" or "跨度".
    QString columnCaption(int col) const;
    Cell cell(int row, int col) const;

    // Scrolls to the first part and the newest draw, with 下期 and the
    // figures below it as far as the view has room.
    void showNewest();
    // Scrolls so that `row` is the first row in view, as far as the end allows.
    void scrollToRow(int row);
    // Where a cell lies in the scrolling part (the viewport), as now scrolled.
    QRect cellRect(int row, int col) const;
    // Where the letters of a cell's text lie below the draws (下期 and the
    // footer), in the viewport as cellRect() and as painted; empty for a
    // cell without text or in a draw's row.
    QRect textRect(int row, int col) const;
    // Whether a row below the draws writes its figures turned, reading upward.
    bool writesUpward(int row) const;
    // The width of a number's column, as the chart's width leaves it.
    int numberColumnWidth() const { return m_colWidth; }

    // The whole chart, every row and column with the headers, the left
    // columns and the footer, under `caption` and `legend`.
    trendwindow::Picture picture(const QString& caption, const QString& legend) const;

    // Every column and row whole, at the width the field uses, with the
    // frozen strips and the scroll bars.
    QSize sizeHint() const override;

protected:
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Strip;
    struct Column {
        enum Role { Number, Sum, Span } role = Number;
        int part = -1;
        int number = 0;
        bool firstOfPart = false;
    };
    enum Figure { Appearances, MeanGap, MaxGap, MaxRun, CurrentGap, Voted, CameAnyway, Heading };
    // A row of the footer: a figure of the columns' own parts, or of the
    // special part `hosted` drawn in them.
    struct FooterRow {
        Figure figure;
        int hosted = -1;
    };

    // How a row from 下期 down writes its figures: across when each fits
    // its cell, else turned, in a row tall enough for the longest and a
    // font small enough for the cells' width.
    struct TailRow {
        int top = 0;
        int height = 0;
        bool upward = false;
        QFont font;
    };
    // Where a text goes: the font, the point its baseline starts from, and
    // the box its letters fill.
    struct Lettering {
        QFont font;
        QPointF origin;
        bool upward = false;
        QRectF letters;
    };

    void layOut();
    // The rows from 下期 down, as their figures and the columns' width need.
    void layOutTail();
    // The number columns as wide as the chart's width lets every part fit,
    // between what a number needs and the field's widest.
    void fitColumns();
    void placeStrips();
    void updateScrollBars();
    QSize wholeSize() const;
    int rowTop(int row) const;
    int rowHeight(int row) const;
    int rowAt(int y) const;
    int bodyHeight() const;
    const TailRow* tailRow(int row) const;
    // `text` centred in `rect`, a cell of the row `row` below the draws.
    Lettering lettering(int row, const QRect& rect, const QString& text) const;
    int leftWidth() const { return m_issueWidth + m_numbersWidth; }
    int columnLeft(int col) const;
    int columnWidth(int col) const;
    int columnAt(int x) const;
    QRect contentRect(int row, int col) const;
    const FooterRow* footerRow(int row) const;
    QString figureText(Figure figure, int part, int number) const;
    // The marks' votes for window row `row` (nextRow() for 下期) on `number`
    // in `part`'s columns; 0 where the kind votes on none of them.
    int votesAt(int row, int part, int number) const;
    // Whether the columns of `part` show the marks.
    bool marked(int part) const;
    QString numberText(int part, int number) const;
    QColor rowLine(int row) const;
    // Each paints the area `content` of its part in the chart's own
    // coordinates (the body's, the header's across, the left columns' down),
    // the painter placed at the part's origin.
    void paintBody(QPainter& painter, const QRect& content) const;
    void paintHeader(QPainter& painter, const QRect& content, const QRect& inView) const;
    void paintLeft(QPainter& painter, const QRect& content) const;
    void paintCorner(QPainter& painter) const;
    void paintLines(QPainter& painter, int firstRow, int lastRow) const;
    void paintCell(QPainter& painter, int row, const QRect& rect, const Cell& cell) const;

    NumberTrend m_trend;
    std::optional<KillMarks> m_marks;
    Options m_options;
    std::vector<Column> m_columns;
    int m_numberColumns = 0;
    std::vector<FooterRow> m_footer;
    std::vector<TailRow> m_tail; // 下期 and the footer
    int m_maxVotes = 0;

    int m_rowHeight = 20;
    int m_colWidth = 24;
    int m_narrowest = 14; // the least a number's column needs
    int m_totalWidth = 30;
    int m_issueWidth = 80;
    int m_numbersWidth = 80;
    int m_headerHeight = 40;
    Strip* m_header = nullptr;
    Strip* m_issues = nullptr;
    Strip* m_corner = nullptr;
};
