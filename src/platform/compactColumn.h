// A grid column in compact form, for grids of thousands of result columns:
// per cell one small signed number (or none) and a colour code that the
// grid model looks up in its palette. Two bytes a cell and no object per
// cell, so a column can be handed to the model whole.
#pragma once

#include <QtGlobal>
#include <vector>

struct CompactCell {
    static constexpr qint8 kNoNumber = -128;

    qint8 number = kNoNumber; // shown as its decimal text; kNoNumber shows nothing
    quint8 colour = 0;        // index into the model's palette; 0 is no colour
};

using CompactColumn = std::vector<CompactCell>;

// One column handed to the model: the grid column and its cells from the
// model's first compact row down.
struct CompactColumnFill {
    int column = 0;
    CompactColumn cells;
};
