// The zone games derive a draw's columns by name; the history stores them in
// the profile's column order.
#pragma once

#include "common/GameProfile.h"

#include <QHash>
#include <QString>
#include <vector>

// The values of `byName` (upper-case column names) aligned with
// p.historyColumns(); 0 for a column it does not name.
std::vector<int> historyRow(const GameProfile& p, const QHash<QString, int>& byName);
