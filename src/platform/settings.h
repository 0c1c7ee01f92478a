// The per-user settings of one program: an INI file under the user's
// configuration folder, FormulaDesk/<application>.ini. Sections and keys are
// the programs' own names, used as given. Every change is written at once;
// nothing waits for the program to exit.
#pragma once

#include <QString>

// Reads and writes the settings file of one application name ("ZUDOZ", ...).
class SettingsStore {
public:
    explicit SettingsStore(const QString& appName);

    const QString& appName() const { return mAppName; }
    // Full path of the INI file.
    QString fileName() const;

    // The stored text, def when the key is absent.
    QString text(const QString& section, const QString& key, const QString& def) const;
    // The stored whole number, def when absent or not wholly an integer.
    int integer(const QString& section, const QString& key, int def) const;
    // "True"/"False" in any case, or an integer (nonzero is true) as CBool
    // reads it; def for anything else.
    bool boolean(const QString& section, const QString& key, bool def) const;

    void setText(const QString& section, const QString& key, const QString& value);
    void setInteger(const QString& section, const QString& key, int value);
    // Stores "True" or "False".
    void setBoolean(const QString& section, const QString& key, bool value);

private:
    QString mAppName;
};
