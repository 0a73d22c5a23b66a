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
    return doc.load(file) && doc.setValue(section, key, value) && doc.save(file);
}

} // namespace ReadIniFile_MOD

bool writeIniSection(const QString& file, const QString& section, const QList<IniEntry>& entries) {
    IniDocument doc;
    return doc.load(file) && doc.replaceSection(section, entries) && doc.save(file);
}

bool writeFirstRunSection(const QString& file) {
    return writeIniSection(file, QString::fromLatin1(kFirstRunSection),
                           {{QString::fromLatin1(kFirstRunKey), QString::fromLatin1(kFirstRunValue)}});
}

} // namespace morvex
