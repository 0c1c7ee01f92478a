// Mouse clicks for window tests, sent as the user makes them: press and
// release, and for a double click the second press and release that follow;
// and the tool tip the mouse resting over a grid cell shows.
#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

class FlexGrid;
class QWidget;

// `button` pressed and released at `pos` of `target` (its own coordinates),
// twice over for a double click; pending events are then processed.
void clickAt(QWidget* target, QPoint pos, Qt::MouseButton button = Qt::LeftButton, bool twice = false);

// clickAt() over the centre of cell (row, col) of `grid`, scrolled into view
// first; fails the test when the grid is missing or the cell stays hidden.
void clickCell(FlexGrid* grid, int row, int col, Qt::MouseButton button = Qt::LeftButton, bool twice = false);

// toolTipAt() the centre of cell (row, col) of `grid`; fails the test when
// the cell is not in view.
QString cellToolTip(FlexGrid* grid, int row, int col);
// The text of the tool tip shown while the mouse rests at `pos` of `target`
// (empty when none), as the user reads it, hidden again; fails the test when
// the tip is wider than its screen.
QString toolTipAt(QWidget* target, QPoint pos);
