// The parameter window "参数对照": a reference card of the variables a
// formula may use, by parameter group and position, with their values on the
// draw that was newest when the window was loaded. A click on a cell copies
// its text, so that a name or a value can be pasted into a formula.
#pragma once

#include "model/gameProfile.h"

#include <QWidget>

class FlexGrid;
class History;

class frmShuoming : public QWidget {
    Q_OBJECT
public:
    // Loads the window over the newest draw of `history`; the values stay
    // those of that draw while the window lives.
    frmShuoming(const GameProfile& profile, const History& history, QWidget* parent = nullptr);

    // Brings forward the window already open over `owner`, or loads a new
    // one there, modeless; closing it destroys it.
    static frmShuoming* showFor(const GameProfile& profile, const History& history, QWidget* owner);

private:
    void copyCurrentCell();

    FlexGrid* MSFlexGrid1 = nullptr;
};
