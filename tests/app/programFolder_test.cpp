// The program folder held by one program at a time: a second is refused with
// the first one named, the hold ends with its holder, and a killed holder
// leaves nothing that refuses the next. Opened as the program opens it, the
// folder is held with the database of the game its settings choose.
#include "app/programFolder.h"
#include "app/schema.h"
#include "evaluation/evalSettings.h"
#include "games/registry.h"
#include "platform/settings.h"
#include "support/tempSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(ProgramFolder, HeldByOneProgramAtATime) {
    QTemporaryDir dir;
    auto first = holdProgramFolder(dir.path(), tarvikProfile());
    ASSERT_TRUE(first) << first.error().toStdString();

    for (const GameProfile* second : {&tarvikProfile(), &kosmarProfile()}) {
        SCOPED_TRACE(second->id.toStdString());
        const auto refused = holdProgramFolder(dir.path(), *second);
        ASSERT_FALSE(refused);
        const QString& message = refused.error();
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(dir.path()))) << message.toStdString();
        EXPECT_TRUE(message.contains(tarvikProfile().windowCaption())) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::number(QCoreApplication::applicationPid())))
            << message.toStdString();
    }

    first->reset();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList()) << "the lock file goes with its holder";
    const auto next = holdProgramFolder(dir.path(), kosmarProfile());
    EXPECT_TRUE(next) << next.error().toStdString();
}

TEST(ProgramFolder, KilledHolderDoesNotBlockTheNextStart) {
    QTemporaryDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const auto held = holdProgramFolder(dir.path(), brenokProfile());
        if (!held) ::_exit(1);
        ::raise(SIGKILL);
        ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the holder did not get the folder";
    EXPECT_FALSE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "the killed holder left its lock file";

    const auto next = holdProgramFolder(dir.path(), tarvikProfile());
    EXPECT_TRUE(next) << next.error().toStdString();
}

// Kosmar serves two official games: the stored "GsZl" says whose database
// opens, made and marked with that game's code; a code of neither game opens
// the game of other codes. A folder another holds opens nothing.
TEST(ProgramFolder, OpensTheDatabaseOfTheGameTheSettingsChoose) {
    TempSettings settings;
    ASSERT_TRUE(settings.isValid());
    const GameProfile& p = kosmarProfile();
    const struct {
        const char* stored; // none: absent
        const char* file;
        int mark;
    } cases[] = {{nullptr, "formula.mdb", 53}, {"3", "formulaP3.mdb", 3}, {"99", "formulaP3.mdb", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        SettingsStore store(p.settingsApp);
        QFile::remove(store.fileName());
        if (c.stored) store.setText(kIniSetting, QStringLiteral("GsZl"), QString::fromLatin1(c.stored));
        QTemporaryDir dir;
        const Expected<HeldFolder> held = openProgramFolder(dir.path(), p);
        ASSERT_TRUE(held) << held.error().toStdString();
        EXPECT_EQ(QFileInfo(held->database->path()).fileName(), QString::fromLatin1(c.file));
        EXPECT_EQ(markedGame(held->database->db()), c.mark);
        EXPECT_FALSE(holdProgramFolder(dir.path(), p)) << "the folder is held while its database is open";
    }

    QTemporaryDir dir;
    const auto first = holdProgramFolder(dir.path(), tarvikProfile());
    ASSERT_TRUE(first);
    EXPECT_FALSE(openProgramFolder(dir.path(), p));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"formula.mdb.lock"});
}

} // namespace
