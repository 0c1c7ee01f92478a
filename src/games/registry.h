// The games this body of code builds. Each game's folder holds its profile
// and main.cpp; adding a game is its folder and its line here and in
// registry.cpp.
#pragma once

#include "model/gameProfile.h"

#include <QString>
#include <QStringList>

// Each game's profile, built by its folder.
const GameProfile& tarvikProfile();
const GameProfile& brenokProfile();
const GameProfile& kosmarProfile();
const GameProfile& varnelProfile();
const GameProfile& hurvatProfile();
const GameProfile& oskelnProfile();
const GameProfile& redmiraProfile();
const GameProfile& glimonProfile();

// The profile of a program by its name; nullptr for an unknown name.
const GameProfile* profileByName(const QString& id);
// Names of every program, in registry order.
QStringList profileNames();
