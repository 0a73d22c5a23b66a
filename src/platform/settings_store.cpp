#include "platform/settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>

namespace morvex {

SettingsStore::SettingsStore(QString folder, Backing backing)
    : m_folder(std::move(folder)), m_backing(backing) {
    // A registry key needs no folder made for it.
    m_folderMade = m_backing == Backing::Registry;
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::defaultFolder() {
#ifdef Q_OS_WIN
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvex");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Morvex");
#endif
}

SettingsStore::Backing SettingsStore::defaultBacking() {
#ifdef Q_OS_WIN
    return Backing::Registry;
#else
    return Backing::IniFiles;
#endif
}

QString SettingsStore::fileFor(const QString& application) const {
    if (m_backing == Backing::Registry) return m_folder + QLatin1Char('\\') + application;
    return QDir(m_folder).filePath(application + QStringLiteral(".ini"));
}

QSettings& SettingsStore::settingsFor(const QString& application) const {
    auto it = m_open.find(application);
    if (it == m_open.end())
        it = m_open
                 .emplace(application,
                          std::make_unique<QSettings>(fileFor(application), m_backing == Backing::Registry
                                                                                ? QSettings::NativeFormat
                                                                                : QSettings::IniFormat))
                 .first;
    return *it->second;
}

QString SettingsStore::read(const QString& application, const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const QVariant v = settingsFor(application).value(section + QLatin1Char('/') + key);
    if (!v.isValid()) return defaultValue;
    return v.toString();
}

bool SettingsStore::write(const QString& application, const QString& section, const QString& key,
                          const QString& value) {
    if (!m_folderMade && !QDir().mkpath(m_folder)) return false;
    m_folderMade = true;
    QSettings& s = settingsFor(application);
    s.setValue(section + QLatin1Char('/') + key, value);
    if (m_batchDepth > 0) {
        m_unwritten.insert(application);
        return true;
    }
    s.sync();
    return s.status() == QSettings::NoError;
}

bool SettingsStore::flush() {
    bool ok = true;
    for (const QString& application : m_unwritten) {
        QSettings& s = settingsFor(application);
        s.sync();
        ok = ok && s.status() == QSettings::NoError;
    }
    m_unwritten.clear();
    return ok;
}

QString SettingsStore::boolText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool SettingsStore::parseBool(const QString& text, bool* ok) {
    const QString t = text.trimmed();
    *ok = true;
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    bool numeric = false;
    const double n = QLocale::c().toDouble(t, &numeric);
    if (numeric) return n != 0.0;
    *ok = false;
    return false;
}

bool SettingsStore::readBool(const QString& application, const QString& section, const QString& key,
                             const QString& defaultValue) const {
    bool ok = false;
    const bool stored = parseBool(read(application, section, key, defaultValue), &ok);
    if (ok) return stored;
    const bool fallback = parseBool(defaultValue, &ok);
    return ok && fallback;
}

bool SettingsStore::writeBool(const QString& application, const QString& section, const QString& key,
                              bool value) {
    return write(application, section, key, boolText(value));
}

} // namespace morvex
