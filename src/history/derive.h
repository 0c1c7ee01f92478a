// The parameter columns of a draw in the digit games: every value a formula
// may read about one draw, derived from its digits, the draw before it, its
// issue and its date. The typed entry and the online update both derive
// through here, so a draw's columns never depend on how it arrived.
#pragma once

#include "model/gameProfile.h"

#include <QHash>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// A draw date as three numbers; zeros when unknown.
struct DrawDate {
    int year = 0, month = 0, day = 0;
};

// Values of every history column of `p` (aligned with p.historyColumns()) for
// the draw `digits` (index 0 = position 1, each 0..9). `prevDraw` holds the
// previous draw on entry and this draw on return, so draws derived in issue
// order chain without reading the history again. `qhSqh` (QH, SQH), when
// given, replaces the serial columns taken from the issue text.
std::vector<int> computeDrawColumns(const GameProfile& p, const std::vector<int>& digits,
                                    std::vector<int>& prevDraw, const QString& issue, const DrawDate& date,
                                    std::optional<std::pair<int, int>> qhSqh = std::nullopt);

// The values of every history column of `p`, in table order, from values by
// upper-case column name; 0 for a column `columns` does not hold.
std::vector<int> historyValues(const GameProfile& p, const QHash<QString, int>& columns);

// Position of `name` in p.historyColumns(), matched without regard to case;
// -1 when the game has no such column.
int columnIndex(const GameProfile& p, const QString& name);
