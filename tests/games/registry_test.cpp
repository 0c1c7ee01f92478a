// The registry against the build: every game folder with a main.cpp is a
// listed program, found by its own name, with the procedures the shared code
// calls in place of asking which game it is.
#include "games/registry.h"
#include "history/derive.h"

#include <QDir>
#include <gtest/gtest.h>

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
        const GameProcedures& g = p->procedures;
        ASSERT_NE(g.deriveDraw, nullptr);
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

} // namespace
