// Varnel's draw columns: every value a formula may read about one draw of
// five front numbers (1..35) and two back numbers (1..12).
#pragma once

#include "history/derive.h"

// The columns that follow from the seven numbers and the previous draw alone
// (all zeros when there is none), by column name.
QHash<QString, int> varnelNumberColumns(const std::vector<int>& numbers, const std::vector<int>& prevDraw);

// Every history column of `p` for the draw `numbers`, as a DrawDerivation:
// the issue gives the serial slots and the year, the date the date columns.
std::vector<int> computeVarnelColumns(const GameProfile& p, const std::vector<int>& numbers,
                                      std::vector<int>& prevDraw, const QString& issue, const DrawDate& date,
                                      std::optional<std::pair<int, int>> qhSqh);
