// Glimon's draw columns: every value a formula may read about one draw of
// five numbers 1..15 drawn in order.
#pragma once

#include "history/derive.h"

#include <QHash>

// The columns that follow from the five numbers and the previous draw alone
// (all zeros when there is none), by column name.
QHash<QString, int> glimonNumberColumns(const std::vector<int>& numbers, const std::vector<int>& prevDraw);

// Every history column of `p` for the draw `numbers`, as a DrawDerivation.
// The issue's serial s gives s - 1, s and s + 1, each wrapping within the
// year, whether the draw was typed or fetched; the date gives the date
// columns.
std::vector<int> computeGlimonColumns(const GameProfile& p, const std::vector<int>& numbers,
                                      std::vector<int>& prevDraw, const QString& issue, const DrawDate& date,
                                      std::optional<std::pair<int, int>> qhSqh);
