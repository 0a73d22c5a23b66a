/*
 * Gives the program INI access through an IniDocument that lives for one call: load, look up or
 * change, save. No state is kept between calls.
 */
#include "transfer/read_ini_file_mod.h"

namespace morvex {

namespace ReadIniFile_MOD {

QString ReadIniValue(const QString& file, const QString& section, const QString& key,
                     const QString& defaultValue) {
    IniDocument doc;
    if (!doc.load(file)) return defaultValue.left(IniDocument::kReadLimit);
    return doc.readValue(section, key, defaultValue);
}

bool WriteIniValue(const QString& file, const QString& section, const QString& key, const QString& value) {
    IniDocument doc;
    // The order matters: a failed load or a refused name ends the chain before save, so the file
    // is not written.
    return doc.load(file) && doc.setValue(section, key, value) && doc.save(file);
}

} // namespace ReadIniFile_MOD

bool writeIniValues(const QString& file, const QList<IniValue>& values, QString* error) {
    IniDocument doc;
    // A file that exists but cannot be read must not be replaced by one holding only these values.
    if (!doc.load(file, error)) return false;
    // setValue stands left of the && so that it still runs for the values after a refused one.
    bool all = true;
    for (const IniValue& v : values)
        all = doc.setValue(v.section, v.key, v.value) && all;
    // Saves even when a name was refused; a save error is reported in preference to the name
    // error.
    if (!doc.save(file, error)) return false;
    if (!all && error) *error = QStringLiteral("a section or key name cannot be written");
    return all;
}

bool writeIniSection(const QString& file, const QString& section, const QList<IniEntry>& entries) {
    IniDocument doc;
    return doc.load(file) && doc.replaceSection(section, entries) && doc.save(file);
}

bool writeFirstRunSection(const QString& file) {
    return writeIniSection(file, QString::fromLatin1(kFirstRunSection),
                           {{QString::fromLatin1(kFirstRunKey), QString::fromLatin1(kFirstRunValue)}});
}

} // namespace morvex
