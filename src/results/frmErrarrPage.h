// One ranking of one position as the ranking windows show it: the number
// grid in its frame "该类公式计算综合结果" and the count summary in its frame
// "公式总计算结果情况统计". The page keeps its own list (the rows of its last
// fill), its sort flag and its current order, so that re-sorts and exports
// act on what it shows whatever another page or window filled since.
#pragma once

#include "results/ranking.h"

#include <QRect>
#include <QWidget>

class FlexGrid;

// Where the page's frames and grids lie, in twips.
struct ErrarrPageLayout {
    QRect numberFrame;
    QRect numberGrid; // inside its frame
    QRect summaryFrame;
    QRect summaryGrid; // inside its frame
};

class ErrarrPage : public QWidget {
    Q_OBJECT
public:
    // `suffix` follows the grids' names ("" or "(k)"); the fill and the
    // re-sort give widths to the number grid's first `widthCols` columns.
    ErrarrPage(const ErrarrPageLayout& layout, const QString& suffix, int widthCols, QWidget* parent);

    FlexGrid* numberGrid() const { return MSFlexGrid1; }
    FlexGrid* summaryGrid() const { return MSFlexGrid3; }

    // FillErrGrids: `list` (numbers ascending) becomes the page's list.
    void fill(const RankingList& list, bool kill);
    // The export's rows, which become the current order.
    RankingList exportRows();

    bool sortReversed() const { return SortReversed; }
    const RankingList& list() const { return m_list; }
    // The last order drawn: of the fill, a re-sort or the export.
    const RankingList& currentOrder() const { return m_current; }

private:
    // The number grid's DblClick on `column`.
    void doubleClicked(int column);
    void ResortErrGrid(int column);

    FlexGrid* MSFlexGrid1 = nullptr;
    FlexGrid* MSFlexGrid3 = nullptr;
    int m_widthCols = 6;
    bool SortReversed = false;
    bool m_kill = true;
    RankingList m_list;
    RankingList m_current;
};
