// validate(profile) against one fault at a time: each bad profile of the
// table, made from a sound game, is refused with the fault named; the sound
// games themselves pass (tests/games/registry_test.cpp).
#include "games/registry.h"
#include "model/profileValidation.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks that validate() refuses a faulty profile and says why. Each table row starts from a
// registered game, its `spoil` function changes a copy of that profile, and its `fault` text must
// then turn up among the messages. The last test takes the limit on the size of a range from the
// other side, with a profile at the greatest size that must still be accepted.
struct BadProfile {
    const char* name;
    const char* game; // the sound game it is made from
    std::function<void(GameProfile&)> spoil;
    const char* fault; // a word of the message that names it
};

// The functions index kinds, parts and official games without a check, so the game of a row must
// have that many: kinds[2] needs three kinds, subGames[1] two official games. Keep this in mind
// when choosing the game for a new row.
const BadProfile kBadProfiles[] = {
    {"ball range over the mask", "varnel",
     [](GameProfile& p) {
         // 1 to 63 is 63 numbers, the smallest count that is refused.
         p.kinds[0].tested[0].range = {1, 63};
     },
     "more than 62"},
    {"vote range over the mask", "glimon",
     [](GameProfile& p) {
         // 0 to 99 is a hundred numbers. The vote range is held to the limit as well as the tested
         // one, so each has its own row.
         p.kinds[0].voteRange = {0, 99};
     },
     "more than 62"},
    {"tested range unset", "tarvik", [](GameProfile& p) { p.kinds[2].tested[0].range = NumberRange{}; },
     "no number range"},
    {"vote range unset", "hurvat", [](GameProfile& p) { p.kinds.back().voteRange = NumberRange{}; },
     "no number range"},
    {"table listed twice", "kosmar", [](GameProfile& p) { p.kinds[1].table = p.kinds[0].table; },
     "listed twice"},
    {"kind without a table", "brenok", [](GameProfile& p) { p.kinds[0].table.clear(); }, "no formula table"},
    {"position past the last", "oskeln",
     [](GameProfile& p) { p.kinds[0].tested[0].positions.push_back(p.positions + 1); }, "the game has 8"},
    {"position 0", "tarvik", [](GameProfile& p) { p.kinds[0].tested[0].positions = {0}; },
     "tests position 0"},
    {"kind testing nothing", "redmira", [](GameProfile& p) { p.kinds[0].tested.clear(); },
     "tests no position"},
    {"position no kind tests", "glimon", [](GameProfile& p) { ++p.positions; },
     "position 6: no kind tests it"},
    {"kind without a search number", "glimon", [](GameProfile& p) { p.kinds[1].searchNumber = 0; },
     "no search number"},
    {"search number given twice", "kosmar",
     [](GameProfile& p) { p.kinds[1].searchNumber = p.kinds[0].searchNumber; }, "given twice"},
    {"balls beyond a result cell", "hurvat",
     [](GameProfile& p) {
         // These are only 51 numbers, within the limit of 62, so it is their height that is
         // refused here and not their count.
         p.kinds[0].tested[0].range = {100, 150};
     },
     "beyond what a result column shows"},
    {"a position without a name", "brenok", [](GameProfile& p) { p.positionNames.removeLast(); },
     "4 position names"},
    {"an option without a caption", "varnel", [](GameProfile& p) { p.optionCaptions.removeLast(); },
     "2 option captions for 3"},
    {"second play without a caption", "kosmar", [](GameProfile& p) { p.playCaptions = {"单选"}; },
     "no caption for it"},
    {"no kinds", "tarvik", [](GameProfile& p) { p.kinds.clear(); }, "no kinds"},
    {"export order names no kind", "varnel", [](GameProfile& p) { p.exportKindOrder << "Gongshi9Z"; },
     "Gongshi9Z"},
    {"no draw derivation", "hurvat", [](GameProfile& p) { p.procedures.deriveDraw = {}; },
     "no draw derivation"},
    {"draw derivation set before the last column", "tarvik",
     [](GameProfile& p) { p.extraColumns.removeLast(); }, "laid out over other history columns"},
    {"trend part without a name", "hurvat", [](GameProfile& p) { p.trendParts[0].name.clear(); }, "no name"},
    {"position in two trend parts", "varnel", [](GameProfile& p) { p.trendParts[1].positions.push_back(5); },
     "position 5 is in another part"},
    {"position in no trend part", "oskeln", [](GameProfile& p) { p.trendParts.pop_back(); },
     "position 8: in no trend part"},
    {"trend part past the last position", "glimon",
     [](GameProfile& p) { p.trendParts[0].positions.push_back(6); }, "position 6, the game has 5"},
    {"trend part narrower than its balls", "hurvat",
     [](GameProfile& p) {
         // The kind still tests 1 to 16, so a drawn 13 would find no column in a part that ends at
         // 12.
         p.trendParts[1].range = {1, 12};
     },
     "draws 1..16, beyond the part's 1..12"},
    {"special ball drawn in its own columns", "redmira",
     [](GameProfile& p) { p.trendParts[1].drawnInPart = 1; }, "no columns of its own"},
    {"special ball wider than the columns it is drawn in", "oskeln",
     [](GameProfile& p) {
         // The special ball is drawn in the columns of this part, so cutting the part to 20 leaves
         // the ball's higher numbers without a column.
         p.trendParts[0].range = {1, 20};
     },
     "numbers beyond the columns of 平码"},
    {"bet part set by no kind of its range", "hurvat",
     [](GameProfile& p) {
         // The kinds keep their own ranges, so none of them matches this part in both positions
         // and range any more.
         p.bets.parts[1].range = {1, 12};
     },
     "bet part 蓝球: set by no kind of its positions and range"},
    {"bet position in two parts", "varnel",
     [](GameProfile& p) {
         // Position 5 already belongs to the part before this one, and a position may be bet in
         // one part only.
         p.bets.parts[1].positions = {5, 6};
     },
     "position 5 is no position of its own"},
    {"digit bet of more than ten numbers a position", "brenok",
     [](GameProfile& p) {
         // 0 to 10 is eleven numbers, one over what a digit bet allows.
         p.bets.parts[0].range = {0, 10};
     },
     "one of ten numbers at most"},
    {"two official games in one database", "kosmar",
     [](GameProfile& p) { p.subGames[1].databaseFile = p.subGames[0].databaseFile.toUpper(); },
     "database file FORMULA.MDB given twice"},
    {"official game's database in another folder", "kosmar",
     [](GameProfile& p) { p.subGames[1].databaseFile = QStringLiteral("../formula.mdb"); },
     "is no plain file name"},
    {"other codes served by no official game", "kosmar", [](GameProfile& p) { p.otherCodesGame = 2; },
     "the game of other codes, 2"},
};

TEST(profile_validation, RefusesEachBadProfile) {
    for (const BadProfile& bad : kBadProfiles) {
        SCOPED_TRACE(bad.name);
        const GameProfile* sound = profileByName(QString::fromLatin1(bad.game));
        // A game name missing from the registry stops the test here, before the pointer is used.
        ASSERT_NE(sound, nullptr);
        // The registry's profile is shared with the other tests of the program, so only a copy is
        // changed.
        GameProfile p = *sound;
        bad.spoil(p);
        const QStringList faults = validate(p);
        ASSERT_FALSE(faults.isEmpty());
        // One change can break several rules, so the text is looked for in all messages joined
        // together, and its place in the list does not matter.
        EXPECT_TRUE(faults.join(QLatin1Char('\n')).contains(QString::fromUtf8(bad.fault)))
            << faults.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(profile_validation, SixtyTwoNumbersStillFit) {
    GameProfile p = *profileByName(QStringLiteral("varnel"));
    // 1 to 62 is exactly 62 numbers, one fewer than the first row of the table has. All four
    // ranges are widened together because validate() compares them: a trend part narrower than the
    // tested balls, or a bet part that no kind matches, would be refused for that reason and the
    // limit itself would go untested.
    p.kinds[0].tested[0].range = {1, 62};
    p.kinds[0].voteRange = {1, 62};
    p.trendParts[0].range = {1, 62};
    p.bets.parts[0].range = {1, 62};
    EXPECT_TRUE(validate(p).isEmpty()) << validate(p).join(QLatin1Char('\n')).toStdString();
}

} // namespace
