/*
 * Draws one ranking as two framed grids side by side and, once a past draw is given, a line under
 * them that sets it beside chance. A fill has to come first: it stores the list and kill mode that
 * the re-sort, the export and the chance line all work from, and it drops the past draw, so a past
 * draw is shown after the fill it belongs to. Clicks on the number grid flip the sort flag and
 * redraw that grid alone. The order last computed is kept as well, since marking finds a number's
 * row by its place in it.
 */
#include "ui/results/errarrPage.h"

#include "ui/results/voteCountBox.h"

#include "platform/flexGridModel.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/wheelHook.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The box becomes the grid's parent widget; the width sums below rely on that to reach the frame
// from the grid.
FlexGrid* framedGrid(QWidget* page, QHBoxLayout* frames, const QString& caption, const QString& name) {
    auto* box = new QGroupBox(caption, page);
    auto* inside = new QVBoxLayout(box);
    inside->setContentsMargins(2, 2, 2, 2);
    auto* g = new FlexGrid(box);
    g->setObjectName(name);
    inside->addWidget(g);
    registerWheelGrid(g);
    frames->addWidget(box);
    return g;
}

// What a frame adds either side of its grid.
int frameMargin(const FlexGrid* grid) {
    // Adds the group box's own margins to those of the layout inside it, which framedGrid sets to
    // 2 on each side, so the layout contributes 4.
    const QWidget* box = grid->parentWidget();
    const QMargins outer = box->contentsMargins();
    const QMargins inner = box->layout()->contentsMargins();
    return outer.left() + outer.right() + inner.left() + inner.right();
}

} // namespace

ErrarrPage::ErrarrPage(const QString& suffix, int widthCols, QWidget* parent)
    : QWidget(parent), m_widthCols(widthCols) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frames = new QHBoxLayout;
    layout->addLayout(m_frames, 1);
    auto* chanceRow = new QHBoxLayout;
    lblDuizhao = new QLabel(this);
    lblDuizhao->setObjectName(QStringLiteral("lblDuizhao") + suffix);
    lblDuizhao->setWordWrap(true);
    chanceRow->addWidget(lblDuizhao, 1);
    m_count = new VoteCountBox(QStringLiteral("txtGeshu") + suffix, this);
    chanceRow->addWidget(m_count);
    layout->addLayout(chanceRow);
    lblDuizhao->hide();
    m_count->hide();
    connect(m_count, &VoteCountBox::countChanged, this, [this] { showChanceLine(); });
    MSFlexGrid1 = framedGrid(this, m_frames, QStringLiteral("该类公式计算综合结果"),
                             QStringLiteral("MSFlexGrid1") + suffix);
    MSFlexGrid3 = framedGrid(this, m_frames, QStringLiteral("公式总计算结果情况统计"),
                             QStringLiteral("MSFlexGrid3") + suffix);
    // Both signals stay connected and the flag is read at each click, so setResortOnClick works
    // after construction and just one of the two handlers acts.
    connect(MSFlexGrid1, &FlexGrid::cellDoubleClicked, this, [this](int, int col) {
        if (!m_resortOnClick) doubleClicked(col);
    });
    connect(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int, int col) {
        if (m_resortOnClick) doubleClicked(col);
    });
}

int ErrarrPage::fullWidth() const {
    return MSFlexGrid1->fullWidth() + frameMargin(MSFlexGrid1) + MSFlexGrid3->fullWidth() +
           frameMargin(MSFlexGrid3) + m_frames->spacing();
}

void ErrarrPage::shareWidth() {
    // The number grid shows every column; the summary, whose wide last column
    // holds short lists, takes the rest.
    MSFlexGrid1->parentWidget()->setMinimumWidth(MSFlexGrid1->fullWidth() + frameMargin(MSFlexGrid1));
    // Index 1 is the summary's frame, added second; the number frame keeps stretch 0 and so gets
    // no share of the spare width.
    m_frames->setStretch(1, 1);
}

void ErrarrPage::fill(const RankingList& list, bool kill) {
    m_list = list;
    m_kill = kill;
    // The sort flag is not reset here, so a new list is ordered with the direction the last click
    // left.
    m_current = fillOrder(m_list, kill, SortReversed);
    MSFlexGrid1->hide();
    writeNumberGrid(*MSFlexGrid1->gridModel(), m_current, kill, false, m_widthCols);
    MSFlexGrid1->show();
    writeSummaryGrid(*MSFlexGrid3->gridModel(), countSummary(m_current, kill), m_summaryHeader);
    shareWidth();
    // Cleared before the line is refreshed: without a past draw the text is empty, which hides
    // both the label and the count box.
    m_pastDraw.reset();
    showChanceLine();
}

void ErrarrPage::showPastDraw(const ZoneDraw& draw) {
    // The zone goes to the box first, because the line reads its count from there.
    m_count->setZone(draw.range);
    m_pastDraw = draw;
    showChanceLine();
}

QString ErrarrPage::chanceLine() const {
    return lblDuizhao->text();
}

void ErrarrPage::showChanceLine() {
    const QString line =
        m_pastDraw ? rankingChance(*m_pastDraw, m_list, m_kill, m_count->count()).line() : QString();
    lblDuizhao->setText(line);
    lblDuizhao->setVisible(!line.isEmpty());
    m_count->setVisible(!line.isEmpty());
}

void ErrarrPage::markPassedOver(const std::vector<int>& numbers) {
    constexpr int kGrey = 0x808080;
    FlexGridModel& grid = *MSFlexGrid1->gridModel();
    // Row 0 holds the headers, so row r shows m_current[r - 1]: the fifth number of the order is
    // in row 5. Passing -1 takes away the grey of an earlier call.
    for (int r = 1; r <= int(m_current.size()); ++r) {
        const bool grey =
            std::find(numbers.begin(), numbers.end(), m_current[size_t(r - 1)].num) != numbers.end();
        grid.setCellBackColor(r, 1, grey ? kGrey : -1);
    }
}

RankingList ErrarrPage::exportRows() {
    m_current = exportOrder(m_list);
    return m_current;
}

void ErrarrPage::doubleClicked(int column) {
    // One flag serves all columns and flips before the sort: after a fresh start the first click
    // sorts with true and the next with false, even on another column.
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
    shareWidth();
}
