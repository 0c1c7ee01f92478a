// One ranking of one position as the ranking windows show it: the number
// grid in its frame "该类公式计算综合结果" and the count summary in its frame
// "公式总计算结果情况统计", and after a past issue's ranking the line under
// them that sets it beside chance, with the box of how many numbers it takes.
// The page keeps its own list (the rows of its last fill), its sort flag and
// its current order, so that re-sorts and exports act on what it shows
// whatever another page or window filled since.
#pragma once

#include "results/ranking.h"
#include "results/voteChance.h"

#include <QWidget>
#include <optional>

class FlexGrid;
class QHBoxLayout;
class QLabel;
class VoteCountBox;

class ErrarrPage : public QWidget {
    Q_OBJECT
public:
    // `suffix` follows the grids' names ("" or "(k)"); the fill and the
    // re-sort give widths to the number grid's first `widthCols` columns.
    ErrarrPage(const QString& suffix, int widthCols, QWidget* parent);

    FlexGrid* numberGrid() const { return MSFlexGrid1; }
    FlexGrid* summaryGrid() const { return MSFlexGrid3; }

    // The re-sort is raised by a single click rather than a double click.
    void setResortOnClick(bool onClick) { m_resortOnClick = onClick; }
    void setSummaryHeader(const QString& header) { m_summaryHeader = header; }

    // FillErrGrids: `list` (numbers ascending) becomes the page's list.
    void fill(const RankingList& list, bool kill);
    // The line under the grids that sets the ranking beside chance at the
    // past draw `draw` of its zone, taking as many numbers as the box beside
    // it says (from 1 to half the zone's numbers, a fifth at first), and again
    // at each change of the box. A fill hides the line and the box.
    void showPastDraw(const ZoneDraw& draw);
    QString chanceLine() const;
    // Grey behind the numbers of `numbers` (column 1), plain behind the rest.
    void markPassedOver(const std::vector<int>& numbers);
    // The export's rows, which become the current order.
    RankingList exportRows();

    bool sortReversed() const { return SortReversed; }
    // The mode of the votes of the last fill.
    bool kill() const { return m_kill; }
    const RankingList& list() const { return m_list; }
    // The last order drawn: of the fill, a re-sort or the export.
    const RankingList& currentOrder() const { return m_current; }
    // The width that shows both grids whole.
    int fullWidth() const;

private:
    // The number grid's DblClick (Click where so set) on `column`.
    void doubleClicked(int column);
    void ResortErrGrid(int column);
    // The number frame as wide as its grid needs, the summary the rest.
    void shareWidth();
    // The line of the past draw shown, for the count in the box.
    void showChanceLine();

    FlexGrid* MSFlexGrid1 = nullptr;
    FlexGrid* MSFlexGrid3 = nullptr;
    QHBoxLayout* m_frames = nullptr;
    QLabel* lblDuizhao = nullptr;
    VoteCountBox* m_count = nullptr; // how many numbers the line takes
    std::optional<ZoneDraw> m_pastDraw;
    int m_widthCols = 6;
    bool SortReversed = false;
    bool m_resortOnClick = false;
    QString m_summaryHeader = QStringLiteral("号码");
    bool m_kill = true;
    RankingList m_list;
    RankingList m_current;
};
