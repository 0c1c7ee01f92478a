/*
 * Derives column names, table names, positions and numbers from a game's constants, computing each
 * afresh from the fields and storing nothing.
 */
#include "common/GameProfile.h"

#include <cmath>

// Drops empty entries only at the end; one in the middle still counts, so callers must expect
// blanks among 1..N.
int GameProfile::paramCount() const {
    int n = int(paramCode.size()) - 1;
    while (n > 0 && paramCode[n].isEmpty())
        --n;
    return n;
}

QStringList GameProfile::historyColumns() const {
    QStringList cols;
    for (int i = 1; i < paramCode.size(); ++i)
        if (!paramCode[i].isEmpty())
            cols << paramCode[i];
    cols << extraColumns;
    return cols;
}

// With 3 positions: 1D, 2D, 3D, then 2G, 3G; kind 1 has no G table.
QStringList GameProfile::formulaTables() const {
    QStringList t;
    for (int k = 1; k <= positions; ++k)
        t << kindTable(k, true);
    for (int k = 2; k <= positions; ++k)
        t << kindTable(k, false);
    return t;
}

QString GameProfile::kindTable(int k, bool direct) const {
    return QStringLiteral("Gongshi%1%2").arg(k).arg(direct ? QLatin1Char('D') : QLatin1Char('G'));
}

// With 5 positions counted from the last, kind 1 tests position 5.
int GameProfile::positionOfKind(int k) const { return kindCountsFromLast ? positions + 1 - k : k; }

std::optional<int> GameProfile::numberOf(double value) const {
    if (!std::isfinite(value) || std::fabs(value) > 2e9)
        return std::nullopt;
    // Mod works on the value rounded half to even, keeping the dividend's sign.
    const auto v = static_cast<long long>(std::nearbyint(value));
    if (mapping == ValueMapping::Mod10)
        return int(v % 10);
    // Shifting by one keeps the top number: with 33, value 33 stays 33 and 34 becomes 1.
    return int((v - 1) % maxNumber) + 1;
}

std::vector<int> GameProfile::numbers() const {
    std::vector<int> n;
    for (int i = minNumber; i <= maxNumber; ++i)
        n.push_back(i);
    return n;
}

QString GameProfile::windowCaption() const { return captionName + QStringLiteral("Quantilo"); }
