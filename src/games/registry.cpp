/*
 * Holds one table of profile functions, which both the lookup by id and the list of names walk in
 * the same order.
 */
#include "games/registry.h"

namespace {

using ProfileOf = const GameProfile& (*)();

// Functions are stored, not profiles, so building the table calls none of them.
constexpr ProfileOf kGames[] = {
    tarvikProfile,
    brenokProfile,
    kosmarProfile,
    varnelProfile,
    hurvatProfile,
    oskelnProfile,
    redmiraProfile,
    glimonProfile,
};

} // namespace

const GameProfile* profileByName(const QString& id) {
    for (const ProfileOf game : kGames)
        if (game().id == id) return &game();
    return nullptr;
}

QStringList profileNames() {
    QStringList names;
    for (const ProfileOf game : kGames)
        names << game().id;
    return names;
}
