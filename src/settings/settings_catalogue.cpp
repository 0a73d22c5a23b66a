#include "settings/settings_catalogue.h"

#include "platform/settings_store.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace morvex {

QString programFileTitle() {
    // Only the last extension is removed: "morvex.1.exe" gives "morvex.1". The fallback keeps the
    // application name from being empty.
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return name.isEmpty() ? QStringLiteral("morvex") : name;
}

QString settingApplication(const SettingEntry& entry) {
    if (entry.application) return QString::fromUtf8(entry.application);
    return programFileTitle();
}

QString readSetting(const SettingsStore& store, const SettingEntry& entry) {
    return store.read(settingApplication(entry), QString::fromUtf8(entry.section),
                      QString::fromUtf8(entry.key), QString::fromUtf8(entry.defaultValue));
}

bool readSettingBool(const SettingsStore& store, const SettingEntry& entry) {
    return store.readBool(settingApplication(entry), QString::fromUtf8(entry.section),
                          QString::fromUtf8(entry.key), QString::fromUtf8(entry.defaultValue));
}

bool writeSetting(SettingsStore& store, const SettingEntry& entry, const QString& value) {
    return store.write(settingApplication(entry), QString::fromUtf8(entry.section),
                       QString::fromUtf8(entry.key), value);
}

bool writeSettingBool(SettingsStore& store, const SettingEntry& entry, bool value) {
    return writeSetting(store, entry, SettingsStore::boolText(value));
}

int readNumTimes(const SettingsStore& store) {
    bool ok = false;
    // Parsed wider than int so that a larger count can be clamped: 3000000000 becomes 2147483647.
    const qlonglong n = readSetting(store, setting::NumTimes).trimmed().toLongLong(&ok);
    if (!ok) return 0;
    // A count beyond what the counter holds (edited by hand) stays at its end.
    return int(std::clamp<qlonglong>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int nextRunCount(int numTimes) {
    // Adding 1 to the largest int would overflow, which is undefined.
    return numTimes < std::numeric_limits<int>::max() ? numTimes + 1 : numTimes;
}

QDateTime readLastTime(const SettingsStore& store, const QDateTime& now) {
    const QDateTime t =
        QDateTime::fromString(readSetting(store, setting::LastTime), QLatin1String(kLastTimeFormat));
    // The empty default does not parse, so a first run also gets now.
    return t.isValid() ? t : now;
}

QString formatLastTime(const QDateTime& time) {
    return time.toString(QLatin1String(kLastTimeFormat));
}

} // namespace morvex
