/*
 * Runs tables of expected entries and mappings against the games' profiles and mapValue(), with a
 * trace that names the failing case.
 */
#include "support/catalogueChecks.h"

#include "games/registry.h"

#include <gtest/gtest.h>

#include <string>

void expectCatalogueEntries(std::span<const CatalogueEntry> entries) {
    for (const CatalogueEntry& e : entries) {
        const GameProfile* p = profileByName(QString::fromLatin1(e.game));
        // ASSERT_NE returns from this function, so an unknown game ends the check before p is
        // dereferenced and the entries after it are not looked at.
        ASSERT_NE(p, nullptr) << e.game;
        SCOPED_TRACE(std::string(e.game) + " #" + std::to_string(e.index));
        EXPECT_EQ(p->paramCode.value(e.index), QString::fromLatin1(e.code));
        EXPECT_EQ(p->paramName.value(e.index), QString::fromUtf8(e.name));
    }
}

void expectMappings(std::span<const MappingCase> cases) {
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.range.high) + " " + std::to_string(c.value));
        const std::optional<int> mapped = mapValue(c.range, c.value);
        EXPECT_EQ(mapped, c.mapped);
        // An empty result counts as naming nothing and is not dereferenced.
        EXPECT_EQ(mapped && c.range.contains(*mapped), c.names);
    }
}
