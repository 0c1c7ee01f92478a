/*
 * Settles which folder the program works in, claims it with a lock file and only then opens the
 * database inside. openProgramFolder runs those steps in order and hands lock and database back
 * together; when either step fails, the caller gets a message for the user instead.
 */
#include "app/programFolder.h"

#include "app/sharedState.h"
#include "model/gameProfile.h"
#include "platform/settings.h"

#include <QCoreApplication>
#include <QDir>

QString programFolder() {
    const QString env = qEnvironmentVariable("FORMULA_HOME");
    // An empty variable counts as unset, and a relative path is resolved against the current
    // directory at the time of the call.
    if (!env.isEmpty()) return QDir(env).absolutePath();
    return QCoreApplication::applicationDirPath();
}

Expected<std::unique_ptr<FileLock>> holdProgramFolder(const QString& folder, const GameProfile& profile) {
    Expected<FileLock::Taken> taken =
        FileLock::acquire(QDir(folder).filePath(QStringLiteral("formula.mdb.lock")), profile.windowCaption());
    const QString shown = QDir::toNativeSeparators(folder);
    if (!taken)
        return failure(
            QStringLiteral("无法锁定程序文件夹 %1，程序没有改动它。\n%2").arg(shown, taken.error()));
    if (auto* lock = std::get_if<std::unique_ptr<FileLock>>(&*taken)) return std::move(*lock);
    // Being held by another program is not an error of acquire but its second regular result, so
    // it gets a message of its own.
    const FileLock::Holder& holder = std::get<FileLock::Holder>(*taken);
    QString who = holder.name.isEmpty() ? QStringLiteral("另一个程序") : holder.name;
    if (holder.pid > 0) who += QStringLiteral("（进程号 %1）").arg(holder.pid);
    return failure(
        QStringLiteral(
            "程序文件夹 %1 正由 %2 使用。一个文件夹同时只能由一个程序使用，本程序没有改动它，将退出。")
            .arg(shown, who));
}

Expected<HeldFolder> openProgramFolder(const QString& folder, const GameProfile& profile) {
    Expected<std::unique_ptr<FileLock>> lock = holdProgramFolder(folder, profile);
    if (!lock) return failure(lock.error());
    // The game chosen when the program last ran says whose database opens.
    const int game = profile.servedGame(storedLotteryKind(SettingsStore(profile.settingsApp), profile));
    // The lock is still a local here, so a failed open gives it up on return.
    Expected<std::unique_ptr<FormulaDb>> database = FormulaDb::open(folder, profile, game);
    if (!database) return failure(database.error());
    return HeldFolder{std::move(*lock), std::move(*database)};
}
