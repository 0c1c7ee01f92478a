// The online history update run end to end, as the update button runs it,
// against the results site at `address` (the loopback server of a test).
#pragma once

#include "model/gameProfile.h"
#include "app/sharedState.h"
#include "history/onlineUpdate.h"

#include <QString>

namespace db {
class Database;
}

// Plans, fetches and stores; a plan that cannot be made fails the test and
// stores nothing.
UpdateOutcome runOnlineUpdate(db::Database& database, const GameProfile& p, int updateYears, int currentYear,
                              const QString& address, int lotteryKind = 0);
