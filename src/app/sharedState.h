// State that the windows of one program share: the evaluation options read
// at start-up (their values are evaluation/evalSettings.h), and the current
// formula kind.
#pragma once

#include "evaluation/evalSettings.h"
#include "evaluation/verify.h"

#include <QString>
#include <QtGlobal>

class SettingsStore;
struct GameProfile;

// "GsZl" as start-up reads it: the code of the official game chosen, which
// also says whose database the program opens (GameProfile::servedGame); 0
// for a program of one game.
int storedLotteryKind(const SettingsStore& store, const GameProfile& profile);

// Reads the evaluation options at start-up; an absent or unreadable value
// reads as its default. A program serving several official games writes
// its "GsZl" back at once (the first game's code when none is stored), and a game
// that counts its starts stores "Usetimes" plus one. `firstIssue` and
// `lastIssue`, the oldest and newest stored issues, are the interval's
// defaults (0 for none).
EvalSettings readStartupSettings(SettingsStore& store, const GameProfile& profile, qint64 firstIssue = 0,
                                 qint64 lastIssue = 0);
// The same options as stored, writing nothing back (a tool that reads a
// program's settings beside it).
EvalSettings readEvalSettings(const SettingsStore& store, const GameProfile& profile, qint64 firstIssue = 0,
                              qint64 lastIssue = 0);
// The verification's options under `settings`: the look-back, the weighting
// and, where it is in force, the issue interval.
VerifyOptions verifyOptionsOf(const EvalSettings& settings, const GameProfile& profile);

// The current formula kind: a position option with a play option.
struct FormulaKind {
    int position = 1;   // optXing index k (CurPosition)
    bool direct = true; // opTDG(0) chosen (DirectPlay)
    QString table;      // CurTable
    QString caption;    // CurKindCaption
};

// The kind of position option k with the chosen play; position option 1
// always goes with the first play, which has no group table.
FormulaKind formulaKind(const GameProfile& profile, int k, bool direct);
