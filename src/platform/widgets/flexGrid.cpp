// The fixed rows and columns stay ordinary rows and columns of the model, so
// every index the windows use is the model's own. The table hides them and
// the two headers draw them instead: the horizontal header paints the fixed
// rows above each column, the vertical header the fixed columns left of each
// row, and a small corner widget the cells where both meet. Headers scroll
// with the cells along one axis only, which is exactly how fixed cells move.
#include "platform/widgets/flexGrid.h"

#include "platform/widgets/wholeText.h"

#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace {

QColor toColor(int bgr) {
    return QColor(QRgb(rgbFromBgr(bgr)));
}

// Column widths are scaled by this factor; 0 takes them as given.
double g_widthScale = 0;

int twipsToPx(int twips) {
    return (twips + FlexGridModel::TwipsPerPixel / 2) / FlexGridModel::TwipsPerPixel;
}

// How a column's width follows its texts: widened to them, kept as set, or
// kept and widened to the room the view leaves.
enum KeptWidth : char { Free = 0, Kept = 1, KeptTakingRoom = 2 };

// Cells measured to size the columns: every row of a grid up to this many
// cells, else as many of its first and its last rows (where a list opens,
// and where it is scrolled to after each change).
constexpr int kFitCells = 20000;

// Turns the model's colour and bold roles into what the style paints; a
// column without an alignment of its own puts numbers right when all its
// texts are numbers, and texts left.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(FlexGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const int fore = index.data(FlexGridModel::ForeColorRole).toInt();
        if (fore >= 0) option->palette.setColor(QPalette::Text, toColor(fore));
        const int back = index.data(FlexGridModel::BackColorRole).toInt();
        if (back >= 0) option->backgroundBrush = toColor(back);
        if (index.data(FlexGridModel::BoldRole).toBool()) option->font.setBold(true);
        if (m_grid->colKeepsWidth(index.column())) option->textElideMode = Qt::ElideRight;
        const QVariant set = index.data(Qt::TextAlignmentRole);
        if (set.isValid()) {
            option->displayAlignment = set.value<Qt::Alignment>();
        } else {
            const bool numeric = m_grid->isNumericColumn(index.column());
            option->displayAlignment = Qt::AlignVCenter | (numeric ? Qt::AlignRight : Qt::AlignLeft);
        }
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() == QEvent::ToolTip && index.isValid()) {
            const QString whole = m_grid->cutText(index.row(), index.column());
            if (!whole.isEmpty()) {
                QToolTip::showText(event->globalPos(), wrappingToolTip(whole), view, view->visualRect(index));
                return true;
            }
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    const FlexGrid* m_grid;
};

// Text widths in the fonts a cell may be drawn in. A grid repeats its texts
// (numbers, kinds, marks) over thousands of rows, and shaping a text costs far
// more than looking it up: each text is measured once a fit.
struct TextWidths {
    explicit TextWidths(const QFont& font) : plain(font), bold(boldOf(font)) {}
    int of(const QString& text, bool isBold) {
        QHash<QString, int>& known = isBold ? boldWidths : plainWidths;
        const auto it = known.constFind(text);
        if (it != known.constEnd()) return *it;
        const int width = (isBold ? bold : plain).horizontalAdvance(text);
        known.insert(text, width);
        return width;
    }
    static QFont boldOf(QFont font) {
        font.setBold(true);
        return font;
    }
    QFontMetrics plain;
    QFontMetrics bold;
    QHash<QString, int> plainWidths;
    QHash<QString, int> boldWidths;
};

// What QString::toDouble accepts; whole numbers, most of a grid's texts,
// are told without it, which is slow.
bool isNumber(const QString& text) {
    const qsizetype first = text.startsWith(u'-') ? 1 : 0;
    const qsizetype n = text.size();
    if (n > first && n - first <= 15 &&
        std::all_of(text.begin() + first, text.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; }))
        return true;
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

} // namespace

// A header that draws the grid's fixed cells: several fixed rows stacked in
// each section of the horizontal header, several fixed columns side by side
// in each section of the vertical one. Mouse input goes to the grid.
class FlexGrid::FixedHeader : public QHeaderView {
public:
    FixedHeader(Qt::Orientation orientation, FlexGrid& grid) : QHeaderView(orientation, &grid), m_grid(grid) {
        setSectionResizeMode(QHeaderView::Fixed);
        setMinimumSectionSize(0);
        setHighlightSections(false);
        setSectionsClickable(false);
        setSectionsMovable(false);
    }

    QSize sizeHint() const override {
        return orientation() == Qt::Horizontal ? QSize(length(), m_grid.fixedRowsHeight())
                                               : QSize(m_grid.fixedColsWidth(), length());
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        if (orientation() == Qt::Horizontal) {
            int y = rect.top();
            for (int r = 0; r < m_grid.fixedRows(); ++r) {
                const int h = m_grid.rowPx(r);
                m_grid.paintFixedCell(*painter, QRect(rect.left(), y, rect.width(), h), r, logicalIndex,
                                      this);
                y += h;
            }
        } else {
            int x = rect.left();
            for (int c = 0; c < m_grid.fixedCols(); ++c) {
                const int w = m_grid.colPx(c);
                m_grid.paintFixedCell(*painter, QRect(x, rect.top(), w, rect.height()), logicalIndex, c,
                                      this);
                x += w;
            }
        }
    }

    // A fixed cell its column cuts shows its whole text in its tool tip.
    bool viewportEvent(QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            const auto [r, c] = cellAt(help->pos());
            const QString whole = r >= 0 && c >= 0 ? m_grid.cutText(r, c) : QString();
            const QString tip =
                r >= 0 && c >= 0 && orientation() == Qt::Horizontal ? m_grid.headerToolTip(c) : QString();
            const QString shown = whole.isEmpty() || tip.isEmpty() ? whole + tip : whole + u'\n' + tip;
            if (!shown.isEmpty()) {
                QToolTip::showText(help->globalPos(), wrappingToolTip(shown), this);
                return true;
            }
        }
        return QHeaderView::viewportEvent(event);
    }

    void mousePressEvent(QMouseEvent* event) override {
        const auto [r, c] = cellAt(event->position().toPoint());
        m_grid.fixedPressed(event->button(), r, c);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const auto [r, c] = cellAt(event->position().toPoint());
        m_grid.fixedReleased(event->button(), r, c);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        const auto [r, c] = cellAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton) m_grid.fixedDoubleClicked(r, c);
    }

private:
    std::pair<int, int> cellAt(QPoint p) const {
        if (orientation() == Qt::Horizontal) return {m_grid.fixedRowAt(p.y()), logicalIndexAt(p.x())};
        return {logicalIndexAt(p.y()), m_grid.fixedColAt(p.x())};
    }

    FlexGrid& m_grid;
};

// The cells that are both in a fixed row and a fixed column.
class FlexGrid::FixedCorner : public QWidget {
public:
    explicit FixedCorner(FlexGrid& grid) : QWidget(&grid), m_grid(grid) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        int y = 0;
        for (int r = 0; r < m_grid.fixedRows(); ++r) {
            int x = 0;
            for (int c = 0; c < m_grid.fixedCols(); ++c) {
                m_grid.paintFixedCell(painter, QRect(x, y, m_grid.colPx(c), m_grid.rowPx(r)), r, c, this);
                x += m_grid.colPx(c);
            }
            y += m_grid.rowPx(r);
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        m_grid.fixedPressed(event->button(), m_grid.fixedRowAt(p.y()), m_grid.fixedColAt(p.x()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        m_grid.fixedReleased(event->button(), m_grid.fixedRowAt(p.y()), m_grid.fixedColAt(p.x()));
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        if (event->button() == Qt::LeftButton)
            m_grid.fixedDoubleClicked(m_grid.fixedRowAt(p.y()), m_grid.fixedColAt(p.x()));
    }

private:
    FlexGrid& m_grid;
};

FlexGrid::FlexGrid(QWidget* parent) : FlexGrid(nullptr, parent) {}

FlexGrid::FlexGrid(FlexGridModel* model, QWidget* parent)
    : QTableView(parent), m_model(model ? model : new FlexGridModel(this)) {
    init();
}

void FlexGrid::init() {
    // Widths come in twips laid out for a compact 12-pixel grid font; a
    // larger desktop font would cut the texts the widths were made for.
    QFont compact = font();
    compact.setPixelSize(12);
    setFont(compact);
    m_topHeader = new FixedHeader(Qt::Horizontal, *this);
    m_leftHeader = new FixedHeader(Qt::Vertical, *this);
    setHorizontalHeader(m_topHeader);
    setVerticalHeader(m_leftHeader);
    setModel(m_model);
    setItemDelegate(new CellDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);

    m_topHeader->setDefaultSectionSize(colTwipsToPx(FlexGridModel::DefaultColWidthTwips));
    m_defaultRowPx = std::max(twipsToPx(240), fontMetrics().height() + 4);
    m_leftHeader->setDefaultSectionSize(m_defaultRowPx);
    m_corner = new FixedCorner(*this);

    connect(m_model, &FlexGridModel::fixedChanged, this, [this] {
        applyFixed();
        if (m_row < fixedRows() || m_col < fixedCols())
            setCurrentCell(std::min(fixedRows(), std::max(rows() - 1, 0)),
                           std::min(fixedCols(), std::max(cols() - 1, 0)));
    });
    connect(m_model, &FlexGridModel::colWidthChanged, this, [this](int c) {
        // A hidden column's texts were not measured.
        if (c < int(m_contentPx.size()) && m_contentPx[size_t(c)] < 0) scheduleFit();
        applyColWidths(c, c);
        if (c < fixedCols()) applyFixed();
    });
    // Any change of the cells may change what the columns must show.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { scheduleFit(); });
    // The table repaints the changed cells it draws; the headers draw the
    // fixed ones and repaint them as promptly.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& topLeft) {
        const bool inFixedRows = topLeft.row() < fixedRows();
        const bool inFixedCols = topLeft.column() < fixedCols();
        if (inFixedRows) m_topHeader->viewport()->update();
        if (inFixedCols) m_leftHeader->viewport()->update();
        if (inFixedRows && inFixedCols) m_corner->update();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { scheduleFit(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { scheduleFit(); });
    connect(m_model, &QAbstractItemModel::columnsInserted, this, [this] { scheduleFit(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { scheduleFit(); });
    connect(m_model, &QAbstractItemModel::columnsRemoved, this, [this] { scheduleFit(); });
    connect(m_model, &FlexGridModel::fixedChanged, this, [this] { scheduleFit(); });
    connect(m_model, &FlexGridModel::rowHeightChanged, this, [this](int r) {
        applyRowHeights(r, r);
        if (r < fixedRows()) applyFixed();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { applyRowHeights(first, last); });
    connect(m_model, &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex&, int first, int last) { applyColWidths(first, last); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { clampCurrent(); });
    connect(m_model, &QAbstractItemModel::columnsRemoved, this, [this] { clampCurrent(); });
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // A grid that follows its end stays at it: a hidden one shows no
        // TopRow to come back to.
        m_endBeforeReset = m_followsEnd && verticalScrollBar()->value() >= verticalScrollBar()->maximum();
        m_topRowBeforeReset = topRow();
        m_leftColBeforeReset = leftCol();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // The headers forgot every hidden section and size.
        m_hiddenRows = 0;
        m_hiddenCols = 0;
        applyAll();
        clampCurrent();
        setCurrentCell(m_row, m_col);
        setTopRow(m_endBeforeReset ? rows() - 1 : m_topRowBeforeReset);
        setLeftCol(m_leftColBeforeReset);
    });

    applyAll();
    setCurrentCell(std::min(fixedRows(), std::max(rows() - 1, 0)),
                   std::min(fixedCols(), std::max(cols() - 1, 0)));
    scheduleFit();
}

int FlexGrid::rowPx(int row) const {
    const int twips = m_model->rowHeightTwips(row);
    return twips < 0 ? m_defaultRowPx : twipsToPx(twips);
}

int FlexGrid::leastColPx(int col) const {
    return colTwipsToPx(m_model->colWidthTwips(col));
}

int FlexGrid::colPx(int col) const {
    const int least = leastColPx(col);
    if (colKeepsWidth(col)) return least - (col < int(m_keptPx.size()) ? m_keptPx[size_t(col)] : 0);
    if (least == 0 || col < 0 || col >= int(m_contentPx.size())) return least;
    return std::max(least, m_contentPx[size_t(col)]);
}

void FlexGrid::setColKeepsWidth(int col, bool keeps) {
    if (colKeepsWidth(col) != keeps) setKeptWidth(col, keeps ? Kept : Free);
}

bool FlexGrid::colKeepsWidth(int col) const {
    return keptWidth(col) != Free;
}

void FlexGrid::setColTakesRoom(int col, bool takes) {
    if (colTakesRoom(col) != takes) setKeptWidth(col, takes ? KeptTakingRoom : Kept);
}

bool FlexGrid::colTakesRoom(int col) const {
    return keptWidth(col) == KeptTakingRoom;
}

void FlexGrid::setKeptWidth(int col, char how) {
    if (col < 0) return;
    if (col >= int(m_keptCols.size())) m_keptCols.resize(size_t(col) + 1, Free);
    m_keptCols[size_t(col)] = how;
    scheduleFit();
}

char FlexGrid::keptWidth(int col) const {
    return col >= 0 && col < int(m_keptCols.size()) ? m_keptCols[size_t(col)] : char(Free);
}

void FlexGrid::setHeaderToolTip(int col, const QString& tip) {
    if (tip.isEmpty())
        m_headerTips.remove(col);
    else
        m_headerTips.insert(col, tip);
}

QString FlexGrid::cutText(int row, int col) const {
    if (!colKeepsWidth(col) || row < 0 || row >= rows()) return {};
    const FlexGridModel::CellValue v = m_model->cell(row, col);
    if (v.text.isEmpty()) return {};
    TextWidths widths(row < fixedRows() ? m_topHeader->font() : font());
    return widths.of(v.text, v.bold) + textPadding() > colPx(col) ? v.text : QString();
}

void FlexGrid::shareKeptWidth() {
    if (m_keptCols.empty() || m_sharing || !isVisible()) return;
    m_sharing = true;
    std::vector<int> given(m_keptCols.size(), 0);
    int shortfall = -viewport()->width();
    for (int c = fixedCols(); c < cols(); ++c)
        shortfall += colKeepsWidth(c) ? leastColPx(c) : colPx(c);
    for (int c = fixedCols(); c < int(m_keptCols.size()) && c < cols() && shortfall > 0; ++c) {
        if (!colKeepsWidth(c)) continue;
        given[size_t(c)] = std::min(shortfall, leastColPx(c) / 2);
        shortfall -= given[size_t(c)];
    }
    for (int c = fixedCols(); c < int(m_keptCols.size()) && c < cols() && shortfall < 0; ++c) {
        if (!colTakesRoom(c)) continue;
        given[size_t(c)] = shortfall;
        shortfall = 0;
    }
    if (given != m_keptPx) {
        m_keptPx = given;
        applyColWidths(0, int(m_keptCols.size()) - 1);
    }
    m_sharing = false;
}

int FlexGrid::textPadding() const {
    return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
}

bool FlexGrid::isNumericColumn(int col) const {
    return col >= 0 && col < int(m_numericCols.size()) && m_numericCols[size_t(col)];
}

void FlexGrid::scheduleFit() {
    if (m_fitPending) return;
    m_fitPending = true;
    QMetaObject::invokeMethod(this, &FlexGrid::fitIfPending, Qt::QueuedConnection);
}

void FlexGrid::fitIfPending() {
    if (m_fitPending) fitColumns();
}

void FlexGrid::fitColumns() {
    m_fitPending = false;
    const int nRows = rows();
    const int nCols = cols();
    const int fr = fixedRows();
    const int fc = fixedCols();
    std::vector<int> measured;
    for (int r = 0; r < fr && r < nRows; ++r)
        measured.push_back(r);
    const int budget = std::max(2, kFitCells / std::max(nCols, 1));
    for (int r = fr; r < nRows; ++r)
        if (nRows - fr <= budget || r < fr + budget / 2 || r >= nRows - budget / 2) measured.push_back(r);
    TextWidths cellText(font());
    TextWidths headerText(m_topHeader->font());
    TextWidths sideText(m_leftHeader->font());
    const int padding = textPadding();
    m_contentPx.assign(size_t(nCols), 0);
    m_numericCols.assign(size_t(nCols), 0);
    for (int c = 0; c < nCols; ++c) {
        // A column that keeps its width is not measured; its texts take
        // longest to measure. Nor is a hidden one (-1 until it is shown).
        if (colKeepsWidth(c)) continue;
        if (leastColPx(c) == 0) {
            m_contentPx[size_t(c)] = -1;
            continue;
        }
        int widest = 0;
        bool numeric = true;
        bool anyText = false;
        for (const int r : measured) {
            const FlexGridModel::CellValue v = m_model->cell(r, c);
            if (v.text.isEmpty()) continue;
            TextWidths& widths = r < fr ? headerText : c < fc ? sideText : cellText;
            widest = std::max(widest, widths.of(v.text, v.bold));
            if (r < fr) continue;
            anyText = true;
            if (numeric) numeric = isNumber(v.text);
        }
        m_contentPx[size_t(c)] = widest > 0 ? widest + padding : 0;
        m_numericCols[size_t(c)] = numeric && anyText;
    }
    applyColWidths(0, nCols - 1);
    applyFixed();
    shareKeptWidth();
    viewport()->update();
}

int FlexGrid::fullWidth(int lastCol) {
    if (m_fitPending || int(m_contentPx.size()) != cols()) fitColumns();
    const int last = lastCol < 0 ? cols() - 1 : std::min(lastCol, cols() - 1);
    int width = 2 * frameWidth() + fixedColsWidth() + verticalScrollBar()->sizeHint().width();
    for (int c = fixedCols(); c <= last; ++c)
        width += colKeepsWidth(c) ? leastColPx(c) : colPx(c);
    return width;
}

QSize FlexGrid::fullSize() {
    const int width = fullWidth();
    // A long list is as high as any screen long before its last row.
    constexpr int kTallest = 4096;
    int height = 2 * frameWidth() + fixedRowsHeight() + horizontalScrollBar()->sizeHint().height();
    for (int r = fixedRows(); r < rows() && height < kTallest; ++r)
        height += rowPx(r);
    return {width, std::min(height, kTallest)};
}

int FlexGrid::colTwipsToPx(int twips) const {
    // A wider font needs no wider least widths: the texts widen their columns.
    const double scale = g_widthScale > 0 ? g_widthScale : 1.0;
    return twipsToPx(int(twips * scale + 0.5));
}

void FlexGrid::setWidthScale(double scale) {
    g_widthScale = scale;
}

int FlexGrid::rowHeightTwips(int row) const {
    const int twips = m_model->rowHeightTwips(row);
    return twips < 0 ? m_defaultRowPx * FlexGridModel::TwipsPerPixel : twips;
}

int FlexGrid::fixedRowsHeight() const {
    int h = 0;
    for (int r = 0; r < fixedRows(); ++r)
        h += rowPx(r);
    return h;
}

int FlexGrid::fixedColsWidth() const {
    int w = 0;
    for (int c = 0; c < fixedCols(); ++c)
        w += colPx(c);
    return w;
}

int FlexGrid::fixedRowAt(int y) const {
    for (int r = 0, top = 0; r < fixedRows() && y >= 0; ++r) {
        top += rowPx(r);
        if (y < top) return r;
    }
    return -1;
}

int FlexGrid::fixedColAt(int x) const {
    for (int c = 0, left = 0; c < fixedCols() && x >= 0; ++c) {
        left += colPx(c);
        if (x < left) return c;
    }
    return -1;
}

void FlexGrid::paintFixedCell(QPainter& painter, const QRect& rect, int row, int col,
                              const QWidget* on) const {
    if (rect.isEmpty()) return;
    const FlexGridModel::CellValue v = m_model->cell(row, col);
    painter.save();
    painter.setClipRect(rect);
    QStyleOptionHeader opt;
    opt.initFrom(on);
    opt.rect = rect;
    opt.state |= QStyle::State_Raised;
    opt.orientation = Qt::Horizontal;
    opt.section = col;
    on->style()->drawControl(QStyle::CE_HeaderSection, &opt, &painter, on);
    if (v.backColor >= 0) painter.fillRect(rect.adjusted(0, 0, -1, -1), toColor(v.backColor));
    if (!v.text.isEmpty()) {
        QFont font = on->font();
        font.setBold(v.bold);
        painter.setFont(font);
        painter.setPen(v.foreColor >= 0 ? toColor(v.foreColor) : on->palette().color(QPalette::ButtonText));
        const Qt::Alignment align =
            row >= fixedRows() ? m_model->colQtAlignment(col).value_or(Qt::AlignLeft | Qt::AlignVCenter)
                               : Qt::AlignLeft | Qt::AlignVCenter;
        const QRect room = rect.adjusted(3, 0, -3, 0);
        // A column that keeps its width cuts its header as it cuts its cells.
        const QString shown =
            colKeepsWidth(col) ? QFontMetrics(font).elidedText(v.text, Qt::ElideRight, room.width()) : v.text;
        painter.drawText(room, align, shown);
    }
    painter.restore();
}

void FlexGrid::applyFixed() {
    const int fr = fixedRows();
    const int fc = fixedCols();
    for (int r = 0, n = std::min(std::max(m_hiddenRows, fr), rows()); r < n; ++r)
        setRowHidden(r, r < fr);
    for (int c = 0, n = std::min(std::max(m_hiddenCols, fc), cols()); c < n; ++c)
        setColumnHidden(c, c < fc);
    m_hiddenRows = fr;
    m_hiddenCols = fc;
    m_topHeader->setHidden(fr == 0);
    m_leftHeader->setHidden(fc == 0);
    updateGeometries();
    m_topHeader->viewport()->update();
    m_leftHeader->viewport()->update();
    m_corner->update();
}

void FlexGrid::applyColWidths(int first, int last) {
    for (int c = std::max(first, 0); c <= last && c < cols(); ++c) {
        const int px = colPx(c);
        if (m_topHeader->isSectionHidden(c) || m_topHeader->sectionSize(c) != px)
            m_topHeader->resizeSection(c, px);
    }
}

void FlexGrid::applyRowHeights(int first, int last) {
    for (int r = std::max(first, 0); r <= last && r < rows(); ++r) {
        const int px = rowPx(r);
        if (m_leftHeader->isSectionHidden(r) || m_leftHeader->sectionSize(r) != px)
            m_leftHeader->resizeSection(r, px);
    }
}

void FlexGrid::applyAll() {
    applyColWidths(0, cols() - 1);
    applyRowHeights(0, rows() - 1);
    applyFixed();
}

void FlexGrid::clampCurrent() {
    m_row = std::clamp(m_row, 0, std::max(rows() - 1, 0));
    m_col = std::clamp(m_col, 0, std::max(cols() - 1, 0));
}

void FlexGrid::setCurrentCell(int row, int col) {
    const bool scrollable = row >= fixedRows() && col >= fixedCols() && row < rows() && col < cols();
    const bool autoScrollWas = hasAutoScroll();
    setAutoScroll(false);
    if (scrollable)
        selectionModel()->setCurrentIndex(m_model->index(row, col), QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clear();
    setAutoScroll(autoScrollWas);
    m_row = row;
    m_col = col;
}

void FlexGrid::selectCells(int top, int left, int bottom, int right) {
    if (top > bottom) std::swap(top, bottom);
    if (left > right) std::swap(left, right);
    top = std::max(top, fixedRows());
    left = std::max(left, fixedCols());
    bottom = std::min(bottom, rows() - 1);
    right = std::min(right, cols() - 1);
    if (top > bottom || left > right) return;
    selectionModel()->select(QItemSelection(m_model->index(top, left), m_model->index(bottom, right)),
                             QItemSelectionModel::ClearAndSelect);
}

void FlexGrid::setRow(int row) {
    if (row >= 0 && row < rows()) setCurrentCell(row, m_col);
}

void FlexGrid::setCol(int col) {
    if (col >= 0 && col < cols()) setCurrentCell(m_row, col);
}

int FlexGrid::rowSel() const {
    return selectionEnd(Qt::Vertical);
}

int FlexGrid::colSel() const {
    return selectionEnd(Qt::Horizontal);
}

int FlexGrid::selectionEnd(Qt::Orientation along) const {
    const bool rows = along == Qt::Vertical;
    const int own = rows ? m_row : m_col;
    const QModelIndex cur = currentIndex();
    if (!cur.isValid() || cur.row() != m_row || cur.column() != m_col) return own;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (!range.contains(cur)) continue;
        const int first = rows ? range.top() : range.left();
        const int last = rows ? range.bottom() : range.right();
        return first == own ? last : first;
    }
    return own;
}

void FlexGrid::setRowSel(int row) {
    if (row >= 0 && row < rows()) selectCells(m_row, m_col, row, colSel());
}

void FlexGrid::setColSel(int col) {
    if (col >= 0 && col < cols()) selectCells(m_row, m_col, rowSel(), col);
}

int FlexGrid::topRow() const {
    // At the end of its range the view shows the last row whole and may show
    // part of a row above the first whole one. That part is not TopRow: a
    // refill that restores TopRow would cut the last row.
    int r = rowAt(0);
    if (r < 0) return fixedRows();
    if (rowViewportPosition(r) < 0 && r + 1 < rows()) ++r;
    return r;
}

void FlexGrid::setTopRow(int row) {
    if (row < 0 || row >= rows()) return;
    executeDelayedItemsLayout();
    // Scrolling is by whole rows; the hidden fixed rows do not count.
    QScrollBar* bar = verticalScrollBar();
    const int wanted = std::max(row - fixedRows(), 0);
    bar->setValue(wanted);
    m_followsEnd = row == rows() - 1 || wanted > bar->maximum();
}

int FlexGrid::leftCol() const {
    const int c = columnAt(0);
    return c < 0 ? fixedCols() : c;
}

void FlexGrid::setLeftCol(int col) {
    if (col < 0 || col >= cols()) return;
    executeDelayedItemsLayout();
    horizontalScrollBar()->setValue(std::max(col - fixedCols(), 0));
}

void FlexGrid::setRedraw(bool on) {
    if (on == redraw()) return;
    if (on) {
        m_model->setRedraw(true);
        setUpdatesEnabled(true);
    } else {
        setUpdatesEnabled(false);
        m_model->setRedraw(false);
    }
}

void FlexGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    m_pressedRow = m_mouseRow = index.isValid() ? index.row() : -1;
    m_pressedCol = m_mouseCol = index.isValid() ? index.column() : -1;
    QTableView::mousePressEvent(event);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    QTableView::mouseReleaseEvent(event);
    m_mouseRow = index.isValid() ? index.row() : -1;
    m_mouseCol = index.isValid() ? index.column() : -1;
    // The left button moved the current cell on its press; the others move it here.
    if (index.isValid() && event->button() != Qt::LeftButton) setCurrentCell(index.row(), index.column());
    const bool click = event->button() == Qt::LeftButton && index.isValid() && index.row() == m_pressedRow &&
                       index.column() == m_pressedCol;
    m_pressedRow = m_pressedCol = -1;
    emit mouseUp(event->button(), m_row, m_col);
    if (click) emit cellClicked(index.row(), index.column());
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    QTableView::mouseDoubleClickEvent(event);
    if (index.isValid() && event->button() == Qt::LeftButton)
        emit cellDoubleClicked(index.row(), index.column());
}

void FlexGrid::fixedPressed(Qt::MouseButton, int row, int col) {
    m_pressedRow = m_mouseRow = row;
    m_pressedCol = m_mouseCol = col;
}

void FlexGrid::fixedReleased(Qt::MouseButton button, int row, int col) {
    m_mouseRow = row;
    m_mouseCol = col;
    const int fr = fixedRows();
    const int fc = fixedCols();
    if (row >= 0 && col >= 0) {
        // A fixed row picks its column, a fixed column its row, as the old grid did.
        if (row < fr && col >= fc) {
            setCurrentCell(fr < rows() ? fr : row, col);
            selectCells(fr, col, rows() - 1, col);
        } else if (col < fc && row >= fr) {
            setCurrentCell(row, fc < cols() ? fc : col);
            selectCells(row, fc, row, cols() - 1);
        }
    }
    const bool click =
        button == Qt::LeftButton && row >= 0 && col >= 0 && row == m_pressedRow && col == m_pressedCol;
    m_pressedRow = m_pressedCol = -1;
    emit mouseUp(button, m_row, m_col);
    if (click) emit cellClicked(row, col);
}

void FlexGrid::fixedDoubleClicked(int row, int col) {
    if (row >= 0 && col >= 0) emit cellDoubleClicked(row, col);
}

void FlexGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (current.isValid()) {
        m_row = current.row();
        m_col = current.column();
    }
}

void FlexGrid::updateGeometries() {
    // A grid scrolled to its end while its window was still taking its size
    // stays there as the window settles: the newest rows stay in view.
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = m_followsEnd && bar->value() >= bar->maximum();
    QTableView::updateGeometries();
    if (atEnd) bar->setValue(bar->maximum());
    if (!m_corner) return; // still being built
    shareKeptWidth();
    m_corner->setGeometry(m_leftHeader->x(), m_topHeader->y(), m_leftHeader->width(), m_topHeader->height());
    m_corner->setVisible(!m_topHeader->isHidden() && !m_leftHeader->isHidden());
    m_corner->raise();
}

void FlexGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange && m_leftHeader) {
        m_defaultRowPx = std::max(twipsToPx(240), fontMetrics().height() + 4);
        m_leftHeader->setDefaultSectionSize(m_defaultRowPx);
        applyAll();
        scheduleFit();
    }
}
