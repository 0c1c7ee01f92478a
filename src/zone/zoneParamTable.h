// The parameter window's table of a zone game, read off its catalogue: one
// row per per-ball letter across the balls, then one "总位" row per column of
// the whole draw, in catalogue order.
#pragma once

#include "model/paramTable.h"

#include <QString>
#include <QStringList>

struct GameProfile;

// `perBallLetters` are the letters of the per-ball rows, in row order, and
// `lastBallLabel` the label of the last of them. The "总位" rows take their
// column's catalogue name, except the window's own wording of the sums of
// each zone word in `sumWords` ("前区和个位" for "前区和尾", "合数合" for
// "合数和", "质数合", "最大跨度" for "最大振幅"). Call once the catalogue is built.
ParamTable zoneParamTable(const GameProfile& profile, const QString& perBallLetters,
                          const QString& lastBallLabel, const QStringList& sumWords);
