// What the bets window keeps between openings: every number's mode, the
// conditions (ticked or not, with their values) and the draws the rates and
// the backtest look back over, as plain key/values of the program's
// settings (section "TouZhu").
#pragma once

#include "bets/betCondition.h"
#include "bets/betNumbers.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

class SettingsStore;

struct BetSettings {
    BetNumbers numbers;
    std::vector<ConditionInput> conditions; // offeredConditions() order
    int draws = 100;                        // N of 历史符合率 and the backtest
    bool kill = true;                       // the votes' mode of 按计算结果 and the backtest

    bool operator==(const BetSettings&) const = default;
};

// The window's opening state: every number chosen, the offered conditions
// off and empty, N = 100, the kill mode.
BetSettings defaultBetSettings(const BetForm& form);

inline const QString kBetSettingsSection = QStringLiteral("TouZhu");
// The settings as key/values.
std::vector<std::pair<QString, QString>> betSettingsValues(const BetForm& form, const BetSettings& settings);
// The settings from key/values (`value` gives a key's text, empty when
// absent); anything missing or unreadable keeps its default.
BetSettings betSettingsFrom(const BetForm& form, const std::function<QString(const QString& key)>& value);

void saveBetSettings(SettingsStore& store, const BetForm& form, const BetSettings& settings);
BetSettings loadBetSettings(const SettingsStore& store, const BetForm& form);
