// How a game works out the history columns of a draw: a function that writes
// each value into a slot of its own, and where each slot lies among the
// game's history columns. The slots are laid out once, when the profile is
// built, so that deriving a draw looks no column up by its name: the typed
// entry, the online update and the history import derive thousands of draws
// through here.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <span>
#include <utility>
#include <vector>

struct GameProfile;

// A draw date as three numbers; zeros when unknown.
struct DrawDate {
    int year = 0, month = 0, day = 0;
};

// One draw's history columns as a derivation fills them: a value set by slot
// lands in that slot's column, and a column no slot names stays 0.
class DrawRow {
public:
    DrawRow(const std::vector<int>& columnOf, int columns)
        : m_columnOf(columnOf), m_values(size_t(columns), 0) {}

    // A slot the game keeps no column for, or beyond the layout, is dropped.
    void set(int slot, int value) {
        if (size_t(slot) >= m_columnOf.size()) return;
        if (const int c = m_columnOf[size_t(slot)]; c >= 0) m_values[size_t(c)] = value;
    }
    std::vector<int> take() { return std::move(m_values); }

private:
    const std::vector<int>& m_columnOf;
    std::vector<int> m_values;
};

// The slots of a derivation that works out the same values for every
// position of a draw, then values of the whole draw: position i's (from 0)
// value v at i * perPosition + v, the whole draw's value w after every
// position's.
struct PositionSlots {
    int positions = 0;
    int perPosition = 0;

    constexpr int position(int i, int value) const { return i * perPosition + value; }
    constexpr int whole(int value) const { return positions * perPosition + value; }
    // Slot names in slot order: L{i}{letter} of every position i from 1, a
    // letter (perPosition of them) a value, then `whole`.
    QStringList names(QStringView letters, std::span<const char* const> whole = {}) const;
};

// Sets the values every ball game gives ball `n` at position i of `layout`,
// whose values run in the letter order of the ball's columns from A: the
// number (A), big when above `bigAbove` (B), odd (C), its remainders by 5 and
// 3 (D, E), its square (G) and its cube (J). F, H and I are each game's own.
void setBallClasses(DrawRow& row, const PositionSlots& layout, int i, int n, int bigAbove);

// Writes the values of the draw `numbers` (position 1 first) into `row` by
// slot. `prevDraw` holds the previous draw on entry and this draw on return.
// `qhSqh` (QH, SQH), when given, replaces the serial columns taken from the
// issue.
using DeriveValues = void (*)(const GameProfile& p, const std::vector<int>& numbers,
                              std::vector<int>& prevDraw, const QString& issue, const DrawDate& date,
                              std::optional<std::pair<int, int>> qhSqh, DrawRow& row);

// A game's draw derivation with its slots laid out over the game's history
// columns.
class DrawDerivation {
public:
    DrawDerivation() = default;
    // `derive`, whose slot k is named slotNames[k], writing into `columns`:
    // each slot into the column of its name, matched without regard to case,
    // a slot the game has no column for into none. Where two slots name one
    // column, the one `derive` sets last gives its value.
    DrawDerivation(DeriveValues derive, const QStringList& slotNames, const QStringList& columns);

    explicit operator bool() const { return m_derive != nullptr; }

    // Values of every history column (aligned with the columns it was laid
    // out over) for the draw `numbers`, as DeriveValues says.
    std::vector<int> operator()(const GameProfile& p, const std::vector<int>& numbers,
                                std::vector<int>& prevDraw, const QString& issue, const DrawDate& date,
                                std::optional<std::pair<int, int>> qhSqh = std::nullopt) const;

    // Whether its slots were laid out over `columns` (a profile whose
    // columns changed after its derivation was set has them elsewhere).
    bool laidOutOver(const QStringList& columns) const { return m_columns == columns; }

private:
    DeriveValues m_derive = nullptr;
    QStringList m_columns;
    std::vector<int> m_columnOf; // by slot: the index in m_columns, -1 for none
};
