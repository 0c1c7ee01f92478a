// The game model's own check: a profile the shared code could not serve
// soundly is refused before anything runs on it, with every fault named.
#pragma once

#include <QStringList>

struct GameProfile;

// The faults of `profile`, one message each; empty when it is sound. Refused:
// a range unset, of more than kMaxNumbers numbers or naming numbers a result
// column cannot show (kinds' tested sets and vote ranges), a kind without a
// table, tested set or search number, a table or search number two kinds
// share, a tested position the game lacks, a position no kind tests (its
// numbers would have no range), names or captions missing for positions,
// kind options or the second play, a formula table of the export order that
// is no kind's, a procedure every game needs left unset (the draw
// derivation) or a derivation laid out over other columns than the game's,
// and trend parts that leave a position out, share one, lack a
// name or a range holding their positions' numbers, or are drawn in the
// columns of a part that has none of its own or too few.
QStringList validate(const GameProfile& profile);
