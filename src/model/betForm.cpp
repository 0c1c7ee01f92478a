#include "model/betForm.h"

#include "model/gameProfile.h"

#include <algorithm>

std::vector<int> BetForm::partsOfZone(int zone) const {
    std::vector<int> out;
    if (byPosition) {
        if (zone == 0)
            for (int i = 0; i < int(parts.size()); ++i)
                out.push_back(i);
    } else if (zone >= 0 && zone < int(parts.size())) {
        out.push_back(zone);
    }
    return out;
}

int BetForm::zonePicks(int zone) const {
    int picks = 0;
    for (const int part : partsOfZone(zone))
        picks += parts[size_t(part)].picks;
    return picks;
}

NumberRange BetForm::zoneRange(int zone) const {
    const std::vector<int> held = partsOfZone(zone);
    return held.empty() ? NumberRange{} : parts[size_t(held.front())].range;
}

namespace {

// The kind whose one tested set is exactly `positions` in `range`; the
// direct play's first where several are.
QString kindTesting(const GameProfile& profile, const std::vector<int>& positions, const NumberRange& range) {
    for (const KindSpec& kind : profile.kinds)
        if (kind.tested.size() == 1 && kind.tested.front().positions == positions &&
            kind.tested.front().range == range)
            return kind.table;
    return {};
}

} // namespace

BetForm digitBetForm(const GameProfile& profile) {
    BetForm form;
    form.byPosition = true;
    for (int p = 1; p <= profile.positions; ++p) {
        BetPart part;
        part.name = profile.positionNames.value(p - 1);
        part.positions = {p};
        part.range = profile.rangeOfPosition(p);
        part.kindTable = kindTesting(profile, part.positions, part.range);
        form.parts.push_back(part);
    }
    return form;
}

BetForm zoneBetForm(const GameProfile& profile, const std::vector<BetZoneOf>& zones) {
    BetForm form;
    for (const BetZoneOf& zone : zones) {
        BetPart part;
        part.name = zone.name;
        part.positions = zone.positions;
        part.range = zone.range;
        part.picks = int(zone.positions.size());
        part.kindTable = kindTesting(profile, part.positions, part.range);
        form.parts.push_back(part);
    }
    return form;
}
