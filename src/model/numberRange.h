// The numbers a position, a ball or a zone of a draw can hold, and the number
// a formula's value names among them.
#pragma once

#include <cmath>
#include <optional>

// The numbers a position or ball of a draw can hold: digits 0..9, balls 1..N.
// A range no profile named holds no number (validate() refuses it), so a
// forgotten range never passes for digits.
struct NumberRange {
    int low = 0;
    int high = -1;

    bool isSet() const { return high >= low; }
    int count() const { return isSet() ? high - low + 1 : 0; }
    bool contains(int n) const { return n >= low && n <= high; }
    bool operator==(const NumberRange&) const = default;
};

// The most numbers a range may hold: the drawn numbers of a draw are one
// 64-bit mask, whose two highest bits mark a prediction that names no number
// and no prediction at all.
inline constexpr int kMaxNumbers = 62;

// The number a formula's value names in `range`: the value rounded half to
// even, then ((r - low) Mod count) + low with the dividend's sign, as Mod
// does. For digits that is r Mod 10, for balls ((r - 1) Mod N) + 1. The
// result may lie outside the range (a negative remainder, a ball 0): it then
// names no number of the range. nullopt for an empty value (NaN), one
// beyond 32 bits, or an unset range.
std::optional<int> mapValue(const NumberRange& range, double value);

// Where a value lands among `count` numbers from `low`, the one mapping both
// mapValue and the verification's bit scoring use: (r - low) Mod count with
// the dividend's sign (a negative one names no number); nullopt for NaN or
// a value beyond 32 bits. Without a branch on the value, for the
// verification's inner loop.
inline std::optional<int> landingOf(double value, int low, int count) {
    // rint rounds half to even in the default rounding mode; NaN fails both
    // comparisons.
    const double r = std::rint(value);
    const bool fits = r >= -2147483648.0 && r <= 2147483647.0;
    const int remainder = int((static_cast<long long>(fits ? r : 0.0) - low) % count);
    return fits ? std::optional<int>(remainder) : std::nullopt;
}
