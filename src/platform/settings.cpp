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

QString keyPath(const QString& section, const QString& key) {
    return section.isEmpty() ? key : section + u'/' + key;
}

std::optional<QString> stored(const QString& appName, const QString& section, const QString& key) {
    const QSettings settings = openSettings(appName);
    const QVariant value = settings.value(keyPath(section, key));
    if (!value.isValid()) return std::nullopt;
    // An unquoted comma in a hand-edited file makes QSettings split the value.
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(u',');
    return value.toString();
}

void store(const QString& appName, const QString& section, const QString& key, const QString& value) {
    QSettings settings = openSettings(appName);
    settings.setValue(keyPath(section, key), value);
    settings.sync();
}

} // namespace

SettingsStore::SettingsStore(const QString& appName) : mAppName(appName) {}

QString SettingsStore::fileName() const {
    return openSettings(mAppName).fileName();
}

QString SettingsStore::text(const QString& section, const QString& key, const QString& def) const {
    return stored(mAppName, section, key).value_or(def);
}

int SettingsStore::integer(const QString& section, const QString& key, int def) const {
    const std::optional<QString> value = stored(mAppName, section, key);
    if (!value) return def;
    bool ok = false;
    const int number = value->toInt(&ok);
    return ok ? number : def;
}

bool SettingsStore::boolean(const QString& section, const QString& key, bool def) const {
    const std::optional<QString> value = stored(mAppName, section, key);
    if (!value) return def;
    const QString word = value->trimmed();
    if (word.compare(u"True", Qt::CaseInsensitive) == 0) return true;
    if (word.compare(u"False", Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const int number = word.toInt(&ok);
    return ok ? number != 0 : def;
}

void SettingsStore::setText(const QString& section, const QString& key, const QString& value) {
    store(mAppName, section, key, value);
}

void SettingsStore::setInteger(const QString& section, const QString& key, int value) {
    store(mAppName, section, key, QString::number(value));
}

void SettingsStore::setBoolean(const QString& section, const QString& key, bool value) {
    store(mAppName, section, key, value ? QStringLiteral("True") : QStringLiteral("False"));
}
