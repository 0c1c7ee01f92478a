// Per-user settings redirected to a scratch folder for the life of the
// object. QSettings keeps the folder it found first for the whole process,
// so the path is set besides the environment variable, and both are restored.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TempSettings {
public:
    TempSettings();
    ~TempSettings();
    TempSettings(const TempSettings&) = delete;
    TempSettings& operator=(const TempSettings&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_hadXdg = false;
    QByteArray m_oldXdg;
};
