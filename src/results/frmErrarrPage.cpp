/*
 * Builds a page of two framed grids and draws them from a ranking list the page keeps for itself.
 * A fill stores the list and mode, derives the current order and writes both grids; a double click
 * flips the direction and rewrites only the number grid. Sorting and exporting start from the
 * stored list, and the current order is just their latest result.
 */
#include "results/frmErrarrPage.h"

#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/WheelHook.h"

#include <QGroupBox>

namespace {

QRect pixels(const QRect& twips) {
    // Integer division drops the remainder: 8895 twips become 593 pixels.
    return QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15);
}

FlexGrid* framedGrid(QWidget* page, const QString& caption, const QRect& frame, const QRect& grid,
                     const QString& name) {
    auto* box = new QGroupBox(caption, page);
    box->setGeometry(pixels(frame));
    auto* g = new FlexGrid(box);
    g->setObjectName(name);
    // The box is the grid's parent, so this position counts from the frame's corner, not the
    // page's.
    g->setGeometry(pixels(grid));
    registerWheelGrid(g);
    return g;
}

} // namespace

ErrarrPage::ErrarrPage(const ErrarrPageLayout& layout, const QString& suffix, int widthCols, QWidget* parent)
    : QWidget(parent), m_widthCols(widthCols) {
    MSFlexGrid1 = framedGrid(this, QStringLiteral("该类公式计算综合结果"), layout.numberFrame,
                             layout.numberGrid, QStringLiteral("MSFlexGrid1") + suffix);
    MSFlexGrid3 = framedGrid(this, QStringLiteral("公式总计算结果情况统计"), layout.summaryFrame,
                             layout.summaryGrid, QStringLiteral("MSFlexGrid3") + suffix);
    connect(MSFlexGrid1, &FlexGrid::cellDoubleClicked, this, [this](int, int col) { doubleClicked(col); });
}

void ErrarrPage::fill(const RankingList& list, bool kill) {
    m_list = list;
    m_kill = kill;
    // The direction is not reset here, so a new list comes up under the flag the last double click
    // left.
    m_current = fillOrder(m_list, kill, SortReversed);
    MSFlexGrid1->hide();
    writeNumberGrid(*MSFlexGrid1->gridModel(), m_current, kill, false, m_widthCols);
    MSFlexGrid1->show();
    writeSummaryGrid(*MSFlexGrid3->gridModel(), countSummary(m_current, kill));
}

RankingList ErrarrPage::exportRows() {
    // The export order replaces the current one without a redraw; a later double click on a column
    // that does not sort will draw it.
    m_current = exportOrder(m_list);
    return m_current;
}

void ErrarrPage::doubleClicked(int column) {
    // Flipping comes before sorting, so the first double click on a new page sorts with the flag
    // set. It flips on every column, including those that do not sort.
    SortReversed = !SortReversed;
    ResortErrGrid(column);
}

// Columns other than 1 to 4 redraw the current order with the long headers;
// the summary keeps what the fill wrote.
void ErrarrPage::ResortErrGrid(int column) {
    if (const std::optional<RankingList> order = resortOrder(m_list, column, m_kill, SortReversed))
        m_current = *order;
    MSFlexGrid1->hide();
    writeNumberGrid(*MSFlexGrid1->gridModel(), m_current, m_kill, true, m_widthCols);
    MSFlexGrid1->show();
}
