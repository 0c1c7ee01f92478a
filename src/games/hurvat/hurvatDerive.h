// Hurvat's draw columns: every value a formula may read about one draw of
// six red balls (1..33) and one blue ball (1..16). No date is stored.
#pragma once

#include "history/derive.h"

// Every history column of `p` for the draw `numbers`, as a DrawDerivation:
// the issue gives the year (L1N) and the serial slots; the date is not read.
std::vector<int> computeHurvatColumns(const GameProfile& p, const std::vector<int>& numbers,
                                      std::vector<int>& prevDraw, const QString& issue, const DrawDate& date,
                                      std::optional<std::pair<int, int>> qhSqh);
