// The painted trend chart (号码走势图): one row a draw of the window, oldest
// first, one column a number of each part; a drawn number is a ball of its
// part's colour (the special ball a square in its host part's columns), every
// other cell the number's gap; in a part of one number a draw, a line joins
// the drawn numbers row to row. Below the newest draw the row 下期 holds the
// chosen formulas' votes for the next draw, then the footer of figures. With
// the kill marks shown, each draw's numbers are shaded by the votes they had,
// a drawn number that had votes is marked red, and the footer adds how often
// each number had votes and came anyway.
//
// The header rows and the issue column stay in place while the rest
// scrolls; a scroll moves what was painted and paints only the rows and
// columns it brings into view.
#pragma once

#include "trends/killMarks.h"
#include "trends/numberTrend.h"

#include <QAbstractScrollArea>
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

    // What one cell shows, as it is painted.
    struct Cell {
        enum Kind { Blank, Gap, Ball, Votes, Figure } kind = Blank;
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
    int columnCount() const { return int(m_columns.size()); }
    // The issue of a draw's row, "下期" or the figure's name.
    QString rowCaption(int row) const;
    // The row of the figure named `caption`; -1 when it is not shown.
    int figureRow(const QString& caption) const;
    // The column of `number` of `part` (a part with columns of its own); -1 for none.
    int columnOf(int part, int number) const;
    int columnPart(int col) const { return m_columns[size_t(col)].part; }
    int columnNumber(int col) const { return m_columns[size_t(col)].number; }
    Cell cell(int row, int col) const;

    // Scrolls to the first part and the newest draw, with 下期 and the
    // figures below it as far as the view has room.
    void showNewest();
    // Scrolls so that `row` is the first row in view, as far as the end allows.
    void scrollToRow(int row);
    // Where a cell lies in the scrolling part (the viewport), as now scrolled.
    QRect cellRect(int row, int col) const;
    // The rows the last paint of the scrolling part drew (tests).
    int paintedRows() const { return m_paintedRows; }

    // Every column and row whole, with the frozen strips and the scroll bars.
    QSize sizeHint() const override;

protected:
    void paintBody(QPainter& painter, const QRect& area);
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    class Strip;
    struct Column {
        int part = 0;
        int number = 0;
        bool firstOfPart = false;
    };
    enum Figure { Appearances, MeanGap, MaxGap, MaxRun, CurrentGap, Voted, CameAnyway };

    void layOut();
    void placeStrips();
    void updateScrollBars();
    int figureCount() const;
    QString figureText(Figure figure, int part, int number) const;
    // The marks' votes for window row `row` (nextRow() for 下期) on `number`
    // in `part`'s columns; 0 where the kind votes on none of them.
    int votesAt(int row, int part, int number) const;
    // Whether the columns of `part` show the marks.
    bool marked(int part) const;
    QString numberText(int part, int number) const;
    void paintHeader(QPainter& painter, const QRect& area);
    void paintIssues(QPainter& painter, const QRect& area);
    void paintCorner(QPainter& painter);
    void paintLines(QPainter& painter, int firstRow, int lastRow);
    void paintCell(QPainter& painter, const QRect& rect, const Cell& cell);

    NumberTrend m_trend;
    std::optional<KillMarks> m_marks;
    Options m_options;
    std::vector<Column> m_columns;
    // The special parts drawn in each part's columns.
    std::vector<std::vector<int>> m_hosted;
    int m_maxVotes = 0;

    int m_rowHeight = 20;
    int m_colWidth = 24;
    int m_issueWidth = 80;
    int m_headerHeight = 40;
    int m_paintedRows = 0;
    Strip* m_header = nullptr;
    Strip* m_issues = nullptr;
    Strip* m_corner = nullptr;
};
