#pragma once

#include <QString>

#include <map>
#include <memory>

class QSettings;

namespace morvex {

// Per-user store of text values addressed by application, section and key. Each application
// name is a file of its own under the store's folder, so the values of "Sorvek" and those kept
// under the program file's name live apart. Reads never fail: a missing value gives the default.
class SettingsStore {
public:
    // folder: where the store keeps its files (created on first write).
    explicit SettingsStore(QString folder);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The per-user location used by the real program.
    static QString defaultFolder();

    QString folder() const { return m_folder; }

    QString read(const QString& application, const QString& section, const QString& key,
                 const QString& defaultValue) const;
    // Creates what is missing and replaces an earlier value. False when the store could not be
    // written (a read-only folder, say).
    bool write(const QString& application, const QString& section, const QString& key, const QString& value);

    // Truth values: written "True"/"False"; read back from those two texts or from any decimal
    // number (zero is false). Anything else falls back to the default's own truth value.
    bool readBool(const QString& application, const QString& section, const QString& key,
                  const QString& defaultValue) const;
    bool writeBool(const QString& application, const QString& section, const QString& key, bool value);

    static QString boolText(bool value);
    // Interprets a stored truth text; *ok is false when it is neither a truth word nor a number.
    static bool parseBool(const QString& text, bool* ok);

private:
    QString fileFor(const QString& application) const;
    // Each application's file is read once and kept open for the run; writes go through the
    // same object, so reads never parse the file again.
    QSettings& settingsFor(const QString& application) const;

    QString m_folder;
    mutable std::map<QString, std::unique_ptr<QSettings>> m_open;
    bool m_folderMade = false;
};

} // namespace morvex
