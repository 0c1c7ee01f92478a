// The numbers the bets are made of: every number of every part of a bet is
// chosen (选), killed (杀) or, in a ball zone, in every bet (胆, the 胆拖
// form). The numbers come from the player, or from the chosen formulas'
// verdicts as the ranking gives them: in the kill mode a number the ranking
// marks 滤杀 is 杀, in the keep mode every number without keep votes is.
#pragma once

#include "model/betForm.h"

#include <QString>
#include <vector>

struct NumberTally;

enum class NumberMode : char { Chosen, Killed, Dan };

// The mode of every number of every part: modes[part][n - range.low].
struct BetNumbers {
    std::vector<std::vector<NumberMode>> modes;

    NumberMode mode(int part, int number, const BetForm& form) const;
    void setMode(int part, int number, const BetForm& form, NumberMode mode);
    bool operator==(const BetNumbers&) const = default;
};

// Every number of every part chosen (全选 over the whole bet).
BetNumbers allChosen(const BetForm& form);
// Every number of part `part` given `mode`: 选 for 全选, 杀 for 清空.
void setPart(BetNumbers& numbers, const BetForm& form, int part, NumberMode mode);

// What a click on a number's button makes of `mode`: 选 → 杀 → 胆 → 选 in a
// ball zone, 选 → 杀 → 选 at a digit position.
NumberMode nextMode(const BetForm& form, NumberMode mode);
// "选", "杀" or "胆".
QString modeText(NumberMode mode);

// The modes the votes `votes` (one a number of `range`, low first) give: 杀
// where the calculate command's ranking marks the number 滤杀, 选 elsewhere.
std::vector<NumberMode> modesFromVotes(const NumberRange& range, const int* votes, bool kill);
// Part `part`'s numbers set from a ranking list (按计算结果 of a ranking
// window): 杀 where the list marks a number 滤杀, 选 elsewhere, 胆 dropped.
// Numbers the list does not hold keep their mode.
void applyRanking(BetNumbers& numbers, const BetForm& form, int part, const std::vector<NumberTally>& list,
                  bool kill);
// The part whose numbers the votes of `kindTable` set; -1 for none.
int partOfKind(const BetForm& form, const QString& kindTable);

// Why no bet can be made of `numbers`, naming the part ("红球：选了 5 个号码，
// 一注要 6 个"); empty when every part has enough numbers and no more 胆
// than a bet names.
QString numbersProblem(const BetForm& form, const BetNumbers& numbers);
