// The digit games whose year pages are the results site's digit chart and
// whose parameters are the common digit catalogue (the seven- and
// five-position games).
#pragma once

#include "model/gameProfile.h"

// Fills the column letters, the catalogue, the derivation, the entry form and
// the online source reading `chartPath` (the page's path and query, before
// the span of issues).
void fillChartDigitGame(GameProfile& profile, const QString& chartPath);
