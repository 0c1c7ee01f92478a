/*
 * Resolves the folder afresh on each call; an empty FORMULA_HOME counts as unset.
 */
#include "common/programFolder.h"

#include <QCoreApplication>
#include <QDir>

QString programFolder() {
    const QString env = qEnvironmentVariable("FORMULA_HOME");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    return QCoreApplication::applicationDirPath();
}
