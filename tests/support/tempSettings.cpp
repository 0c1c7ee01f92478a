/*
 * Points the settings location at a scratch folder and puts it back on destruction.
 */
#include "support/tempSettings.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

TempSettings::TempSettings()
    : m_hadXdg(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")), m_oldXdg(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
}

TempSettings::~TempSettings() {
    // A variable that was unset is removed again, since set but empty is a different state.
    if (m_hadXdg)
        qputenv("XDG_CONFIG_HOME", m_oldXdg);
    else
        qunsetenv("XDG_CONFIG_HOME");
    // Must follow the restored variable, because writableLocation() reads XDG_CONFIG_HOME to find
    // the folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}
