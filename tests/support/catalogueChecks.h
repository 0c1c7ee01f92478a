// Checks shared by the catalogue tests of every game: entries of a catalogue
// spot-checked by number, and values mapped onto a range of numbers.
#pragma once

#include "model/gameProfile.h"

#include <optional>
#include <span>

// Entry `index` of game `game`'s catalogue: its code and its name.
struct CatalogueEntry {
    const char* game;
    int index;
    const char* code;
    const char* name;
};

// Each entry stands in its game's catalogue as listed.
void expectCatalogueEntries(std::span<const CatalogueEntry> entries);

// A value, the number it maps to in `range`, and whether that number is one
// of the range's.
struct MappingCase {
    NumberRange range;
    double value;
    std::optional<int> mapped;
    bool names;
};

// mapValue() gives each case's number, and names one of the range's where
// the case says so.
void expectMappings(std::span<const MappingCase> cases);
