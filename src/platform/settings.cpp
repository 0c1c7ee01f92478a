// A QSettings is opened for each access rather than kept, so the store stays
// a plain value; Qt caches the parsed file between openings anyway. Values
// are always written as QString so that the file holds bare texts ("True",
// "12") that read back as texts.
#include "platform/settings.h"

#include <QSettings>
#include <QStringList>
#include <optional>

namespace {

QSettings openSettings(const QString& appName) {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("FormulaDesk"), appName);
}

// An empty section leaves the key bare, while section "View" and key "Width" give "View/Width".
// Reads and writes both build their path here, so a value is found again where it was put.
QString keyPath(const QString& section, const QString& key) {
    return section.isEmpty() ? key : section + u'/' + key;
}

// With a batch open the value comes from the batch's own QSettings, so a read sees what the same
// batch has just set, before any sync.
std::optional<QString> stored(const QString& appName, const QSettings* batch, const QString& section,
                              const QString& key) {
    const QVariant value =
        batch ? batch->value(keyPath(section, key)) : openSettings(appName).value(keyPath(section, key));
    // Only a missing key gives nullopt and so the caller's default; a key stored with an empty
    // text is returned as that empty text.
    if (!value.isValid()) return std::nullopt;
    // An unquoted comma in a hand-edited file makes QSettings split the value.
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(u',');
    return value.toString();
}

void store(const QString& appName, QSettings* batch, const QString& section, const QString& key,
           const QString& value) {
    // Within a batch the value is only set here, and the sync is left to the end of the batch, so
    // many writes share one.
    if (batch) {
        batch->setValue(keyPath(section, key), value);
        return;
    }
    QSettings settings = openSettings(appName);
    settings.setValue(keyPath(section, key), value);
    settings.sync();
}

} // namespace

SettingsStore::SettingsStore(const QString& appName) : mAppName(appName) {}

QString SettingsStore::fileName() const {
    return batch() ? batch()->fileName() : openSettings(mAppName).fileName();
}

QString SettingsStore::text(const QString& section, const QString& key, const QString& def) const {
    return stored(mAppName, batch(), section, key).value_or(def);
}

int SettingsStore::integer(const QString& section, const QString& key, int def) const {
    const std::optional<QString> value = stored(mAppName, batch(), section, key);
    if (!value) return def;
    bool ok = false;
    const int number = value->toInt(&ok);
    // A text that is no whole number, such as "12.5", or one beyond the range of int gives the
    // default, not 0.
    return ok ? number : def;
}

bool SettingsStore::boolean(const QString& section, const QString& key, bool def) const {
    const std::optional<QString> value = stored(mAppName, batch(), section, key);
    if (!value) return def;
    const QString word = value->trimmed();
    if (word.compare(u"True", Qt::CaseInsensitive) == 0) return true;
    if (word.compare(u"False", Qt::CaseInsensitive) == 0) return false;
    // Any other word is tried as a number: "0" is false, "2" or "-1" true, and "yes" falls back to
    // the default.
    bool ok = false;
    const int number = word.toInt(&ok);
    return ok ? number != 0 : def;
}

void SettingsStore::setText(const QString& section, const QString& key, const QString& value) {
    store(mAppName, batch(), section, key, value);
}

void SettingsStore::setInteger(const QString& section, const QString& key, int value) {
    store(mAppName, batch(), section, key, QString::number(value));
}

void SettingsStore::setBoolean(const QString& section, const QString& key, bool value) {
    store(mAppName, batch(), section, key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

// Only the batch that finds none open becomes the owner; one nested inside it shares the same
// QSettings. The store is held by reference and must outlive the batch.
SettingsBatch::SettingsBatch(SettingsStore& store) : mStore(store), mOwner(!store.mBatch) {
    if (mOwner)
        store.mBatch = std::make_shared<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                   QStringLiteral("FormulaDesk"), store.mAppName);
}

SettingsBatch::~SettingsBatch() {
    // A nested batch leaves the shared QSettings open, as the outer one still writes through it.
    if (!mOwner) return;
    mStore.mBatch->sync();
    mStore.mBatch.reset();
}
