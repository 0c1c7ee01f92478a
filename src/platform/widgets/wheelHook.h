// The mouse wheel of our windows. In a window given to HookWheel, each wheel
// event scrolls WheelGrid, the registered grid that has the keyboard focus,
// by exactly one row, whatever grid the pointer is over and whatever distance
// the event carries. No grid of a hooked window scrolls by the wheel in any
// other way; other controls (list boxes) keep their own scrolling while no
// grid has the focus.
#pragma once

class FlexGrid;
class QWidget;

// Applies the wheel rules to `window` and every widget in it, from now until
// the window is destroyed. Calling it again for the same window does nothing.
void HookWheel(QWidget* window);

// Makes `grid` WheelGrid while it has the keyboard focus.
void registerWheelGrid(FlexGrid* grid);

// Makes `list` WheelGrid when it gains the focus; nothing clears it when it
// loses the focus. A list box as WheelGrid scrolls no grid.
void registerWheelList(QWidget* list);

// WheelGrid: the registered control that last gained the focus and has not
// lost it since; nullptr when there is none.
QWidget* wheelGrid();
