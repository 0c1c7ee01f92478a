/*
 * Shifts landingOf's remainder back up by the range's low end, once an unset range, whose count of
 * 0 would be the divisor, is ruled out.
 */
#include "model/numberRange.h"

std::optional<int> mapValue(const NumberRange& range, double value) {
    if (!range.isSet()) return std::nullopt;
    const std::optional<int> remainder = landingOf(value, range.low, range.count());
    return remainder ? std::optional<int>(*remainder + range.low) : std::nullopt;
}
