#pragma once

// ReadIniFile_MOD: the program's access to its INI files, one value or one section at a time.
// Each call reads the file and, for the writers, writes it back whole through ReplacingFile. To
// change many values at once (the form's 118), load an IniDocument, change it and save it: one
// read, one write, and the same file as the same calls made one by one.

#include "transfer/ini_document.h"

#include <QList>
#include <QString>

namespace morvex {

inline constexpr auto kStartIniName = "Start.ini";
inline constexpr auto kEdicionIniName = "Edicion.ini";

// The section the first run writes into both INI files; nothing reads it.
inline constexpr auto kFirstRunSection = "PrimeraVEZ";
inline constexpr auto kFirstRunKey = "Nuevo";
inline constexpr auto kFirstRunValue = "StartINI";

namespace ReadIniFile_MOD {

// The key's value in that section of that file, at most 999 characters; the default (cut to
// the same length) when the file, the section or the key is missing or the file cannot be read.
QString ReadIniValue(const QString& file, const QString& section, const QString& key,
                     const QString& defaultValue);

// Stores the value under the key in that section, creating the file, section or entry as
// needed. True when the file was written; false when it could not be (an unreadable or
// read-only file, a missing or read-only folder, a name that cannot be written), in which case
// the file is left as it was.
bool WriteIniValue(const QString& file, const QString& section, const QString& key, const QString& value);

} // namespace ReadIniFile_MOD

// Many values with one read and one write, in the given order; the file ends up as the same
// WriteIniValue calls made one by one would leave it. A value whose names cannot be written is
// left out and the others are still written. True when the file was written with every value;
// otherwise error (when given) says why.
struct IniValue {
    QString section;
    QString key;
    QString value;
};
bool writeIniValues(const QString& file, const QList<IniValue>& values, QString* error = nullptr);

// Replaces the whole section's entries (creating the file or the section as needed) and leaves
// every other section as it was. True when the file was written.
bool writeIniSection(const QString& file, const QString& section, const QList<IniEntry>& entries);

// The first run's mark: "PrimeraVEZ" holding the single entry "Nuevo=StartINI".
bool writeFirstRunSection(const QString& file);

} // namespace morvex
