// The per-user settings of one program: an INI file under the user's
// configuration folder, FormulaDesk/<application>.ini. Sections and keys are
// the programs' own names, used as given. Every change is written at once,
// or, inside a SettingsBatch, once when the batch ends; nothing waits for the
// program to exit.
#pragma once

#include <QString>
#include <memory>

class QSettings;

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
    friend class SettingsBatch;
    QSettings* batch() const { return mBatch.get(); }

    QString mAppName;
    // The open file of a running batch, which holds its writes.
    std::shared_ptr<QSettings> mBatch;
};

// The store's writes while it lives go to the file in one rewrite when it
// ends (a tuning sets hundreds of keys); reads through the store see them at
// once. Batches do not nest: an inner one leaves the outer in charge. Any
// other opening of the same file while a batch runs writes what it holds.
class SettingsBatch {
public:
    explicit SettingsBatch(SettingsStore& store);
    ~SettingsBatch();
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;

private:
    SettingsStore& mStore;
    bool mOwner = false;
};
