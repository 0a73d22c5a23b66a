#pragma once

#include <QMap>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <map>
#include <set>

namespace morvex {

// Per-user store of text values addressed by application, section and key. Each application
// name is a file of its own under the store's folder (on Windows a key of its own in the
// current user's registry), so the values of "Sorvek" and those kept under the program file's
// name live apart. Reads never fail: a missing value gives the default.
//
// The files are INI files in QSettings' format (read with QSettings, so values edited by hand
// read as they always did), written whole through ReplacingFile: a write that fails (a full
// disk) keeps the earlier file as it was, never an empty or half-written one.
class SettingsStore {
public:
    // IniFiles: one INI file per application in a folder. Registry: one key per application
    // under HKEY_CURRENT_USER\Software\Morvex, its sections as subkeys (Windows only).
    enum class Backing { IniFiles, Registry };

    // folder: where the store keeps its files (created on first write), or the registry key
    // that holds the applications' keys.
    explicit SettingsStore(QString folder, Backing backing = Backing::IniFiles);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The per-user location used by the real program, and how it is kept there: the registry
    // on Windows, INI files under the user's configuration folder elsewhere.
    static QString defaultFolder();
    static Backing defaultBacking();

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

    // The writes made while a batch is open reach the files together, one file write per
    // application, when the outermost batch closes (a language choice writes ten values).
    // write() then answers for the value taken, not for the file.
    class Batch {
    public:
        explicit Batch(SettingsStore& store) : m_store(store) { ++m_store.m_batchDepth; }
        ~Batch() {
            if (--m_store.m_batchDepth == 0) m_store.flush();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SettingsStore& m_store;
    };

    // Why the store could not be written the first time it failed in this run, once: the
    // next call gives an empty text, so the user is told about it once, not at every write.
    QString takeUnreportedFailure();

    // The text of one application's file for these values ("Section/Key" -> value), as
    // QSettings reads it back: every value comes back as it was given.
    static QByteArray iniText(const QMap<QString, QVariant>& values);
    // Whether a key read from a file is kept: not "=x" (no key) and no empty section or name
    // ("/", "S/", "/k", "S//k"), which nothing reads and no file line can give back.
    static bool keptKey(const QString& key);

    static QString boolText(bool value);
    // Interprets a stored truth text; *ok is false when it is neither a truth word nor a number.
    static bool parseBool(const QString& text, bool* ok);

private:
    QString fileFor(const QString& application) const;
    QSettings::Format format() const {
        return m_backing == Backing::Registry ? QSettings::NativeFormat : QSettings::IniFormat;
    }
    // Each application's file is read once and kept for the run; writes change the values held
    // here and write the whole file again, so reads never parse the file twice.
    QMap<QString, QVariant>& valuesFor(const QString& application) const;
    bool save(const QString& application);
    bool flush();

    QString m_folder;
    Backing m_backing;
    mutable std::map<QString, QMap<QString, QVariant>> m_values;
    bool m_folderMade = false;
    int m_batchDepth = 0;
    std::set<QString> m_unwritten; // applications written to during the open batch
    QString m_failure;
    bool m_failureReported = false;
};

} // namespace morvex
