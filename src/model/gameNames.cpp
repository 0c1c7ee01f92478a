#include "model/gameNames.h"

GameProfile namedProfile(const GameNames& names, const QStringList& positionNames,
                         const QStringList& optionCaptions) {
    GameProfile p;
    p.id = names.id;
    p.captionName = names.captionName;
    p.textName = names.textName;
    p.settingsApp = names.settingsApp;
    p.procedures.formulaUpdateFile = names.formulaUpdateFile;
    setPositionNames(p, positionNames);
    p.optionCaptions = optionCaptions;
    return p;
}

void setPositionNames(GameProfile& p, const QStringList& positionNames) {
    p.positionNames = positionNames;
    p.positions = int(positionNames.size());
}
