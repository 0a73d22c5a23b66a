/*
 * Turns catalogue entries into SettingsStore calls, so callers pass a spec instead of its
 * application, section, key and default. The run count and last time are also parsed here, with a
 * fallback for unreadable text.
 */
#include "app/settings_catalogue.h"

#include "platform/settings_store.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace morvex {

// A spec without its own application name goes under the executable's base name, so renaming the
// executable changes where those settings are looked up.
QString settingApplication(const SettingSpec& spec) {
    if (spec.application) return QString::fromUtf8(spec.application);
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return name.isEmpty() ? QStringLiteral("morvex") : name;
}

QString readSetting(const SettingsStore& store, const SettingSpec& spec) {
    return store.read(settingApplication(spec), QString::fromUtf8(spec.section), QString::fromUtf8(spec.key),
                      QString::fromUtf8(spec.defaultValue));
}

bool readSettingBool(const SettingsStore& store, const SettingSpec& spec) {
    return store.readBool(settingApplication(spec), QString::fromUtf8(spec.section),
                          QString::fromUtf8(spec.key), QString::fromUtf8(spec.defaultValue));
}

bool writeSetting(SettingsStore& store, const SettingSpec& spec, const QString& value) {
    return store.write(settingApplication(spec), QString::fromUtf8(spec.section), QString::fromUtf8(spec.key),
                       value);
}

bool writeSettingBool(SettingsStore& store, const SettingSpec& spec, bool value) {
    return writeSetting(store, spec, SettingsStore::boolText(value));
}

int readNumTimes(const SettingsStore& store) {
    bool ok = false;
    const int n = readSetting(store, setting::NumTimes).trimmed().toInt(&ok);
    // Empty text, non-numbers and values beyond int all give 0.
    return ok ? n : 0;
}

QDateTime readLastTime(const SettingsStore& store, const QDateTime& now) {
    const QDateTime t =
        QDateTime::fromString(readSetting(store, setting::LastTime), QLatin1String(kLastTimeFormat));
    return t.isValid() ? t : now;
}

// Shares its format with readLastTime, which must be able to parse the result; an invalid time
// gives empty text.
QString formatLastTime(const QDateTime& time) {
    return time.toString(QLatin1String(kLastTimeFormat));
}

} // namespace morvex
