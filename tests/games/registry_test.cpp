// The registry against the build: every game folder with a main.cpp is a
// listed program, found by its own name, with the procedures the shared code
// calls in place of asking which game it is.
#include "games/registry.h"
#include "history/derive.h"
#include "model/profileValidation.h"

#include <QDir>
#include <gtest/gtest.h>

#include <set>

namespace {

QStringList gameFolders() {
    QStringList names;
    const QDir games(QStringLiteral(FIXTURES_DIR "/../../src/games"));
    for (const QString& name : games.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (QFileInfo::exists(games.filePath(name + QStringLiteral("/main.cpp")))) names << name;
    return names;
}

TEST(Registry, ListsEveryProgramTheBuildMakes) {
    QStringList listed = profileNames();
    listed.sort();
    EXPECT_EQ(listed.join(QLatin1Char(' ')).toStdString(),
              gameFolders().join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(profileByName(QStringLiteral("lotto")), nullptr);
}

TEST(Registry, EveryProfileSetsItsProcedures) {
    for (const QString& name : profileNames()) {
        SCOPED_TRACE(name.toStdString());
        const GameProfile* p = profileByName(name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->id, name);
        EXPECT_EQ(validate(*p).join(QLatin1Char('\n')).toStdString(), "");
        const GameProcedures& g = p->procedures;
        ASSERT_TRUE(g.deriveDraw);
        std::vector<int> prev(size_t(p->positions), 0);
        const std::vector<int> row =
            g.deriveDraw(*p, std::vector<int>(size_t(p->positions), 1), prev, QStringLiteral("2016001"),
                         DrawDate{2016, 1, 1}, std::nullopt);
        EXPECT_EQ(qsizetype(row.size()), p->historyColumns().size());
        ASSERT_TRUE(g.online);
        EXPECT_TRUE(g.online->yearPath || !g.online->pathAndQuery.isEmpty());
        EXPECT_FALSE(g.wordTable.empty());
        EXPECT_FALSE(g.formulaUpdateFile.isEmpty());
    }
}

// Kinds are values the windows and the search look up: each has a search
// number of its own, and the games that choose kinds by play are the digit
// games and Glimon, each with the captions of two plays.
TEST(Registry, KindsNumberAndPlayAsListed) {
    const QStringList withPlays{"tarvik", "brenok", "kosmar", "glimon"};
    for (const QString& name : profileNames()) {
        SCOPED_TRACE(name.toStdString());
        const GameProfile& p = *profileByName(name);
        EXPECT_EQ(p.hasPlays(), withPlays.contains(name));
        EXPECT_EQ(p.playCaptions.size(), p.hasPlays() ? 2 : 0);
        std::set<int> numbers;
        for (const KindSpec& kind : p.kinds) {
            EXPECT_GE(kind.searchNumber, 1) << kind.table.toStdString();
            EXPECT_TRUE(numbers.insert(kind.searchNumber).second) << kind.table.toStdString();
            EXPECT_EQ(p.tableOfKind(p.kindIndex(kind.table)), kind.table);
        }
    }
}

} // namespace
