#include "model/numberRange.h"

std::optional<int> mapValue(const NumberRange& range, double value) {
    if (!range.isSet()) return std::nullopt;
    const ValueLanding landing = landingOf(value, range.low, range.count());
    return landing.valid ? std::optional<int>(landing.remainder + range.low) : std::nullopt;
}
