// The bets window's settings survive a save and a load through the program's
// settings file, and whatever a file holds that does not fit the game keeps
// its default rather than reaching the window.
#include "bets/betSettings.h"

#include "games/registry.h"
#include "platform/settings.h"
#include "support/tempSettings.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The first test changes a default set of choices, writes it through one store and compares it
// with what a second store reads back. The second skips the file and hands betSettingsFrom a
// lookup over a map, which makes malformed text easy to feed in. Both start from
// defaultBetSettings, so they follow the game's own defaults.
TEST(BetSettings, WhatTheWindowHoldsIsRestored) {
    const TempSettings temp;
    const GameProfile& p = *profileByName(QStringLiteral("varnel"));
    BetSettings s = defaultBetSettings(p.bets);
    s.numbers.setMode(0, 3, p.bets, NumberMode::Killed);
    s.numbers.setMode(0, 35, p.bets, NumberMode::Dan);
    s.numbers.setMode(1, 12, p.bets, NumberMode::Killed);
    s.conditions[0].on = true;
    s.conditions[0].values = QStringLiteral("60-120");
    // Searched by statistic, so the order of the conditions can change without breaking the test.
    for (ConditionInput& c : s.conditions)
        if (c.stat == BetStat::DanHits) {
            c.numbers = QStringLiteral("05 17 33");
            c.values = QStringLiteral("1-5");
        }
    s.conditions.back().values = QStringLiteral("1:1");
    s.draws = 250;
    s.kill = false;
    {
        // The inner scope destroys the writing store before the file is reopened, so the
        // comparison reads what was stored.
        SettingsStore store(p.settingsApp);
        saveBetSettings(store, p.bets, s);
    }
    const SettingsStore reopened(p.settingsApp);
    EXPECT_EQ(loadBetSettings(reopened, p.bets), s);
    // Pins the key itself: a renamed key would still pass the round trip but lose the values in
    // existing files.
    EXPECT_EQ(reopened.text(kBetSettingsSection, QStringLiteral("Sum1Values"), QString()),
              QStringLiteral("60-120"));
}

TEST(BetSettings, AnythingThatDoesNotFitKeepsItsDefault) {
    const GameProfile& p = *profileByName(QStringLiteral("kosmar"));
    // One character per number, 0 to 9: in Haoma3 a 1 reads back as killed and the final 0 as
    // chosen.
    const std::map<QString, QString> stored{{"Haoma1", "0120000000"}, // a 胆 at a digit position
                                            {"Haoma2", "01"},         // too short
                                            {"Haoma3", "1111111110"}, {"QiShu", "-5"},
                                            {"Kill", "whatever"},     {"Sum1On", "True"},
                                            {"Sum1Values", "10-20"}};
    const BetSettings s = betSettingsFrom(p.bets, [&](const QString& key) {
        const auto it = stored.find(key);
        return it == stored.end() ? QString() : it->second;
    });
    const BetSettings defaults = defaultBetSettings(p.bets);
    EXPECT_EQ(s.numbers.modes[0], defaults.numbers.modes[0]);
    EXPECT_EQ(s.numbers.modes[1], defaults.numbers.modes[1]);
    EXPECT_EQ(s.numbers.mode(2, 0, p.bets), NumberMode::Killed);
    EXPECT_EQ(s.numbers.mode(2, 9, p.bets), NumberMode::Chosen);
    EXPECT_EQ(s.draws, 100);
    EXPECT_TRUE(s.kill);
    // The capitalised "True" counts as on.
    EXPECT_TRUE(s.conditions[0].on);
    EXPECT_EQ(s.conditions[0].values, QStringLiteral("10-20"));
    EXPECT_FALSE(s.conditions[1].on);
}

} // namespace
