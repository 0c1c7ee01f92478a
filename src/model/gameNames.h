// The names a game is known by, which every profile starts from: its
// program's, the words its windows and texts call it by, and what it keeps
// under its own name.
#pragma once

#include "model/gameProfile.h"

#include <QString>
#include <QStringList>

struct GameNames {
    QString id;                // program name, as the registry lists it
    QString captionName;       // game word that begins the main window caption
    QString textName;          // game word in export texts and messages
    QString settingsApp;       // per-user settings application name
    QString formulaUpdateFile; // kept in the program folder; empty: no online formula update
};

// A profile of `names` with a position for each of `positionNames` (none
// where a form several games share sets them) and the captions of the kind
// options optXing(1), ...
GameProfile namedProfile(const GameNames& names, const QStringList& positionNames = {},
                         const QStringList& optionCaptions = {});

// Sets the positions of `profile`: one for each name, position 1 first, so
// that their count and their names never part.
void setPositionNames(GameProfile& profile, const QStringList& positionNames);
