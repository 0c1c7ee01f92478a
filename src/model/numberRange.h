// The numbers a position, a ball or a zone of a draw can hold.
#pragma once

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
