/*
 * Fills a digit game in two parts, kinds with bets and columns with entry; the builders take the
 * profile itself, so each field is stored before the call that follows it.
 */
#include "games/shared/digitGame.h"

#include "history/derive.h"
#include "model/catalogue.h"

void fillDigitKinds(GameProfile& p, const QStringList& playCaptions) {
    p.playCaptions = playCaptions;
    buildDigitKinds(p, kDigits, OptionOrder::FromLast);
    p.bets = digitBetForm(p);
}

void fillDigitColumns(GameProfile& p, const DigitLetters& letters, int repeatBase) {
    p.letters = letters;
    p.repeatBase = repeatBase;
    buildDigitCatalogue(p);
    p.procedures.deriveDraw = digitDerivation(p);
    p.procedures.entry = {1, true};
}
