// The grid control of our windows: a table view over a FlexGridModel that
// speaks the old grid's language (TextMatrix, Rows, Cols, FixedRows, TopRow,
// Row/Col, ColWidth in twips, per-cell colours as &HBBGGRR). Fixed rows and
// columns are drawn grey as headers and stay in place while the cells scroll:
// fixed rows live in the horizontal header, fixed columns in the vertical one.
// Each column is as wide as its widest text, never narrower than the width
// its window gives it in twips, unless it is set to keep that width (texts
// too long for it are cut with "…" and shown whole in a tool tip), which it
// may also widen to the room the view leaves; a column without a set
// alignment puts numbers right when all its texts are numbers, and its
// texts left otherwise.
#pragma once

#include "platform/flexGridModel.h"

#include <QHash>
#include <QTableView>

#include <vector>

class FlexGrid : public QTableView {
    Q_OBJECT

public:
    // A grid over its own model.
    explicit FlexGrid(QWidget* parent = nullptr);
    // A grid over `model`, which must outlive the grid.
    explicit FlexGrid(FlexGridModel* model, QWidget* parent = nullptr);

    FlexGridModel* gridModel() const { return m_model; }

    int rows() const { return m_model->rows(); }
    void setRows(int rows) { m_model->setRows(rows); }
    int cols() const { return m_model->cols(); }
    void setCols(int cols) { m_model->setCols(cols); }
    int fixedRows() const { return m_model->fixedRows(); }
    void setFixedRows(int n) { m_model->setFixedRows(n); }
    int fixedCols() const { return m_model->fixedCols(); }
    void setFixedCols(int n) { m_model->setFixedCols(n); }

    QString textMatrix(int row, int col) const { return m_model->textMatrix(row, col); }
    void setTextMatrix(int row, int col, const QString& text) { m_model->setTextMatrix(row, col, text); }
    int cellForeColor(int row, int col) const { return m_model->cellForeColor(row, col); }
    void setCellForeColor(int row, int col, int bgr) { m_model->setCellForeColor(row, col, bgr); }
    int cellBackColor(int row, int col) const { return m_model->cellBackColor(row, col); }
    void setCellBackColor(int row, int col, int bgr) { m_model->setCellBackColor(row, col, bgr); }
    bool cellFontBold(int row, int col) const { return m_model->cellFontBold(row, col); }
    void setCellFontBold(int row, int col, bool bold) { m_model->setCellFontBold(row, col, bold); }
    // Empties every text; sizes and styles stay.
    void clear() { m_model->clear(); }
    void clearStyles() { m_model->clearStyles(); }

    // Widths and heights in twips (15 per pixel); negative restores the default.
    // The width is the column's least: its texts may widen it, but a width
    // of 0 hides the column.
    int colWidth(int col) const { return m_model->colWidthTwips(col); }
    // Factor applied to every column's least width in every grid; 0 (the
    // default) takes the widths as given.
    static void setWidthScale(double scale);
    void setColWidth(int col, int twips) { m_model->setColWidthTwips(col, twips); }
    // Whether `col` keeps its set width whatever its texts: a longer text is
    // cut with "…" and shown whole in the cell's tool tip. Where the grid is
    // too narrow to show every column, such a column gives up width, down to
    // half its own, so that the columns after it stay in view. Held by the
    // grid, so refills and new models keep it.
    void setColKeepsWidth(int col, bool keeps);
    bool colKeepsWidth(int col) const;
    // Whether `col`, kept as above, also takes whatever room the view has
    // beyond the columns' widths, so that the columns fill the view; held by
    // the grid like the keeping.
    void setColTakesRoom(int col, bool takes);
    bool colTakesRoom(int col) const;
    // The whole text of a cell its column shows cut, else nothing.
    QString cutText(int row, int col) const;
    // The tool tip of the fixed cells of column `col` (the headers), shown
    // after the whole text of a cut one; empty removes it. Held by the grid
    // like the keeping of widths.
    void setHeaderToolTip(int col, const QString& tip);
    QString headerToolTip(int col) const { return m_headerTips.value(col); }
    int rowHeightTwips(int row) const;
    void setRowHeightTwips(int row, int twips) { m_model->setRowHeightTwips(row, twips); }

    // First scrollable row shown whole under the fixed rows.
    int topRow() const;
    // Scrolls so that `row` is at the top, or as near as the last page allows.
    // The last row, or a row past the last page, keeps the grid at its end
    // while its height changes and through refills, until it is scrolled
    // elsewhere.
    void setTopRow(int row);
    // First scrollable column shown right of the fixed columns.
    int leftCol() const;
    void setLeftCol(int col);

    // The current cell; setting it collapses the selection to that cell.
    int row() const { return m_row; }
    void setRow(int row);
    int col() const { return m_col; }
    void setCol(int col);
    // The corner of the selection opposite the current cell.
    int rowSel() const;
    void setRowSel(int row);
    int colSel() const;
    void setColSel(int col);
    // The cell under the mouse at its last press or release (-1 when none).
    int mouseRow() const { return m_mouseRow; }
    int mouseCol() const { return m_mouseCol; }

    // Sizes the columns to their texts now; a change of the cells does it on
    // the next turn of the event loop.
    void fitColumns();
    // The width that shows columns 0 to `lastCol` whole (-1: every column,
    // kept ones as wide as set), and the size that shows every column and
    // row; scroll bars and frame included.
    int fullWidth(int lastCol = -1);
    QSize fullSize();
    // Whether the texts of `col` are all numbers (and so drawn right); false
    // until the column was sized.
    bool isNumericColumn(int col) const;

    bool redraw() const { return m_model->redraw(); }
    // Off while filling a large grid: no repaint and no model signal until back on.
    void setRedraw(bool on);

signals:
    // A mouse button released over the grid; row and col are the current cell,
    // already moved to the cell under the mouse.
    void mouseUp(Qt::MouseButton button, int row, int col);
    // A left click; row and col are the cell clicked, fixed cells included.
    void cellClicked(int row, int col);
    void cellDoubleClicked(int row, int col);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void updateGeometries() override;
    void changeEvent(QEvent* event) override;

private:
    class FixedHeader;
    class FixedCorner;

    void init();
    // rowSel() (Qt::Vertical) or colSel() (Qt::Horizontal): the current
    // cell's own where no selection holds it.
    int selectionEnd(Qt::Orientation along) const;
    int rowPx(int row) const;
    // A column's width as shown: its least width, widened to its texts.
    int colPx(int col) const;
    int leastColPx(int col) const;
    // How `col` keeps its width: one of KeptWidth in the source.
    void setKeptWidth(int col, char how);
    char keptWidth(int col) const;
    void scheduleFit();
    void fitIfPending();
    // The margins the style leaves either side of a text, and the grid line.
    int textPadding() const;
    // Takes from the kept columns what the other columns need to be in view,
    // or gives the room left to the column that takes it.
    void shareKeptWidth();
    int colTwipsToPx(int twips) const;
    int fixedRowsHeight() const;
    int fixedColsWidth() const;
    // Fixed row/column under a header offset, or -1.
    int fixedRowAt(int y) const;
    int fixedColAt(int x) const;
    void paintFixedCell(QPainter& painter, const QRect& rect, int row, int col, const QWidget* on) const;

    void applyFixed();
    void applyColWidths(int first, int last);
    void applyRowHeights(int first, int last);
    void applyAll();
    void clampCurrent();
    // Moves the current cell without scrolling; fixed cells leave the view without one.
    void setCurrentCell(int row, int col);
    void selectCells(int top, int left, int bottom, int right);

    void fixedPressed(Qt::MouseButton button, int row, int col);
    void fixedReleased(Qt::MouseButton button, int row, int col);
    void fixedDoubleClicked(int row, int col);

    FlexGridModel* m_model = nullptr;
    QHash<int, QString> m_headerTips;
    FixedHeader* m_topHeader = nullptr;
    FixedHeader* m_leftHeader = nullptr;
    FixedCorner* m_corner = nullptr;
    int m_defaultRowPx = 16;
    int m_hiddenRows = 0; // leading rows hidden from the table as fixed
    int m_hiddenCols = 0;
    int m_row = 1;
    int m_col = 1;
    int m_mouseRow = -1;
    int m_mouseCol = -1;
    int m_pressedRow = -1;
    int m_pressedCol = -1;
    int m_topRowBeforeReset = -1;
    int m_leftColBeforeReset = -1;
    bool m_endBeforeReset = false;
    std::vector<int> m_contentPx;    // by column: its widest text
    std::vector<char> m_numericCols; // by column: all its texts are numbers
    std::vector<char> m_keptCols;    // by column: keeps its set width (1), and takes the room left (2)
    std::vector<int> m_keptPx;       // by column: the width a kept column gives up (< 0: takes)
    bool m_followsEnd = false;       // the last TopRow asked for was the end
    bool m_sharing = false;
    bool m_fitPending = false;
};
