// The program folder held by one program at a time: a second is refused with
// the first one named, the hold ends with its holder, and a killed holder
// leaves nothing that refuses the next.
#include "app/programFolder.h"
#include "games/registry.h"

#include <QCoreApplication>
#include <QDir>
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

} // namespace
