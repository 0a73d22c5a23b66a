/*
 * Keeps each application's settings in a map in memory and carries changes out to an INI file or
 * the Windows registry. valuesFor() loads an application at its first use; read() answers from
 * that map, and write() changes the map first and then calls save(). While a batch is open,
 * write() only notes the application in m_unwritten, and flush() saves it when the outermost batch
 * closes. For INI files iniText() builds the whole text, escaped by the helpers below in the
 * syntax QSettings expects, since QSettings does the reading at the next start.
 */
#include "platform/settings_store.h"

#include "platform/file_rules.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>

namespace morvex {

namespace {

// Half of a UTF-16 pair standing alone: UTF-8 cannot hold it, so it is written as an escape.
bool loneSurrogate(const QString& text, qsizetype i) {
    const QChar c = text.at(i);
    // The length is tested before the neighbour is read, so a high half at the very end counts as
    // alone. D83D followed by DE00 is a pair and neither half is reported; D83D followed by "a"
    // is.
    if (c.isHighSurrogate()) return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    if (c.isLowSurrogate()) return i == 0 || !text.at(i - 1).isHighSurrogate();
    return false;
}

bool isHexDigit(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// A section or key as QSettings reads it: letters, digits and "_-." as they are, "/" (a
// subkey) as "\", every other character as %XX or %UXXXX.
QString iniKey(const QString& key) {
    QString out;
    for (const QChar c : key) {
        // A blank (0x20) becomes %20, é (0xE9) becomes %E9 and the euro sign (0x20AC) becomes
        // %U20AC. The fixed widths of two and four digits show where an escape ends, whatever
        // character follows it.
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' ||
            u == u'-' || u == u'.')
            out += c;
        else if (u <= 0xFF)
            out += QStringLiteral("%%1").arg(uint(u), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += QStringLiteral("%U%1").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

// One text value as QSettings reads it: in quotes, with backslash escapes, whenever it holds
// anything that the plain form would change (blanks at its ends, the separators ",", ";" and
// "=", quotes, backslashes, control characters); a leading "@" doubled, as QSettings does.
QString iniString(QString value, bool variant = false) {
    // QSettings takes a leading "@" as the start of a typed value such as @ByteArray(...). Text
    // "@home" is therefore written "@@home", while a caller passing variant has built such a typed
    // value on purpose and keeps the single "@".
    if (!variant && value.startsWith(QLatin1Char('@'))) value.prepend(QLatin1Char('@'));
    bool plain = !value.isEmpty() && !value.front().isSpace() && !value.back().isSpace();
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u',' || c == u';' || c == u'=' || c == u'"' || c == u'\\' || c.unicode() < 0x20 ||
            c.unicode() == 0x7F || loneSurrogate(value, i))
            plain = false;
    }
    // An empty value leaves nothing after the "=", which reads back as empty text and needs no
    // quotes.
    if (value.isEmpty() || plain) return value;
    QString out = QStringLiteral("\"");
    bool afterHex = false; // a hex escape goes on as long as hex digits follow
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        const char16_t u = c.unicode();
        // The digits of \x have no fixed length, so a hex digit right after an escape would be
        // read as part of it. U+0001 followed by "ab" is written \x1\x61\x62: "a" is escaped
        // because of \x1, then "b" because of \x61. A following "g" could not be mistaken and
        // stays as it is.
        const bool hexNeeded =
            u < 0x20 || u == 0x7F || loneSurrogate(value, i) || (afterHex && isHexDigit(c));
        afterHex = false;
        switch (u) {
        case u'"':
            out += QStringLiteral("\\\"");
            continue;
        case u'\\':
            out += QStringLiteral("\\\\");
            continue;
        case u'\n':
            out += QStringLiteral("\\n");
            continue;
        case u'\r':
            out += QStringLiteral("\\r");
            continue;
        case u'\t':
            out += QStringLiteral("\\t");
            continue;
        default:
            break;
        }
        if (hexNeeded) {
            out += QStringLiteral("\\x") + QString::number(uint(u), 16);
            afterHex = true;
        } else {
            out += c;
        }
    }
    return out + QLatin1Char('"');
}

QString iniValue(const QVariant& value) {
    if (!value.isValid()) return QStringLiteral("@Invalid()");
    if (value.typeId() == QMetaType::QStringList) {
        const QStringList items = value.toStringList();
        // An empty list joined would look the same as an empty text, so it gets the marker for no
        // value; read() then gives the caller's default.
        if (items.isEmpty()) return QStringLiteral("@Invalid()");
        QStringList out;
        for (const QString& item : items)
            out.append(iniString(item));
        return out.join(QStringLiteral(", ")); // a list of one is its text, as QSettings writes it
    }
    // Bytes written by hand ("@ByteArray(...)") stay bytes.
    if (value.typeId() == QMetaType::QByteArray)
        return iniString(QStringLiteral("@ByteArray(") + QString::fromLatin1(value.toByteArray()) +
                             QLatin1Char(')'),
                         true);
    return iniString(value.toString());
}

} // namespace

bool SettingsStore::keptKey(const QString& key) {
    if (key.isEmpty()) return false;
    // split() keeps empty parts, which is what the test relies on: "S//k" gives "S", "" and "k"
    // and is turned away.
    for (const QStringView part : QStringView(key).split(QLatin1Char('/')))
        if (part.isEmpty()) return false;
    return true;
}

QByteArray SettingsStore::iniText(const QMap<QString, QVariant>& values) {
    // Section -> its lines; "General" holds the keys without a section, as in QSettings.
    std::map<QString, QStringList> sections;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Only the first slash parts section from key: "S/a/b" is key "a/b" in section "S".
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        const QString section = slash < 0 ? QStringLiteral("General") : it.key().left(slash);
        const QString key = slash < 0 ? it.key() : it.key().mid(slash + 1);
        // QSettings reads [General] as the keys without a section, so a section really named
        // "General" needs the header %General. No other section can end up with that header,
        // because iniKey() writes a "%" in a name as %25.
        const QString header = slash < 0                             ? QStringLiteral("General")
                               : section == QLatin1String("General") ? QStringLiteral("%General")
                                                                     : iniKey(section);
        sections[header].append(iniKey(key) + QLatin1Char('=') + iniValue(it.value()));
    }
    QString text;
    auto add = [&](const QString& header, const QStringList& lines) {
        if (!text.isEmpty()) text += QLatin1Char('\n');
        text += QLatin1Char('[') + header + QStringLiteral("]\n") + lines.join(QLatin1Char('\n')) +
                QLatin1Char('\n');
    };
    // General goes first, ahead of the map's sorted order, and is erased so that the loop below
    // does not write it a second time.
    if (const auto general = sections.find(QStringLiteral("General")); general != sections.end()) {
        add(general->first, general->second);
        sections.erase(general);
    }
    for (const auto& [header, lines] : sections)
        add(header, lines);
    return text.toUtf8();
}

SettingsStore::SettingsStore(QString folder, Backing backing)
    : m_folder(std::move(folder)), m_backing(backing) {
    // A registry key needs no folder made for it.
    m_folderMade = m_backing == Backing::Registry;
}

SettingsStore::~SettingsStore() = default;

// Goes together with defaultBacking(): the Windows text is a registry path and has a meaning only
// for a store with Backing::Registry.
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

// Const because read() needs it, yet it fills the mutable m_values on first use. The reference
// stays good while other applications are loaded, since a std::map does not move its elements;
// write() counts on that when save() calls here again. An INI file changed by someone else after
// this first load is not noticed, and the next save() writes over it.
QMap<QString, QVariant>& SettingsStore::valuesFor(const QString& application) const {
    auto it = m_values.find(application);
    if (it == m_values.end()) {
        QMap<QString, QVariant> values;
        // Read only: nothing is changed through this object, so it never writes the file.
        const QSettings file(fileFor(application), format());
        for (const QString& key : file.allKeys())
            if (keptKey(key)) values.insert(key, file.value(key));
        it = m_values.emplace(application, std::move(values)).first;
    }
    return it->second;
}

QString SettingsStore::read(const QString& application, const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const QVariant v = valuesFor(application).value(section + QLatin1Char('/') + key);
    // Only a missing or invalid value gives the default; a stored empty text is a value and is
    // returned as such.
    if (!v.isValid()) return defaultValue;
    return v.toString();
}

bool SettingsStore::write(const QString& application, const QString& section, const QString& key,
                          const QString& value) {
    QMap<QString, QVariant>& values = valuesFor(application);
    // The map changes before the file does, so after a failed save() later reads in this run still
    // see the new value, and the next save() for this application tries it again.
    values.insert(section + QLatin1Char('/') + key, value);
    if (m_batchDepth > 0) {
        m_unwritten.insert(application);
        return true;
    }
    return save(application);
}

bool SettingsStore::save(const QString& application) {
    QString error;
    if (!m_folderMade) {
        // Both texts go in with a single arg() call, so a "%2" inside a folder name is not taken
        // for a place to fill.
        if (const QString refusal = folderRefusal(m_folder); !refusal.isEmpty())
            error = QStringLiteral("%1 %2").arg(m_folder, refusal);
        else if (!QDir().mkpath(m_folder))
            error = QStringLiteral("the folder %1 cannot be created").arg(m_folder);
        // Set only on success: a folder that could not be made is tried again at the next save.
        m_folderMade = error.isEmpty();
    }
    if (error.isEmpty() && m_backing == Backing::Registry) {
        // The registry replaces each value on its own; there is no file to keep whole.
        QSettings registry(fileFor(application), QSettings::NativeFormat);
        // Every held value is set again, not just the changed one; keys that are not in the map
        // are left alone in the registry.
        const QMap<QString, QVariant>& values = valuesFor(application);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            registry.setValue(it.key(), it.value());
        registry.sync();
        if (registry.status() != QSettings::NoError)
            error = QStringLiteral("%1: the registry could not be written").arg(fileFor(application));
    } else if (error.isEmpty()) {
        const QString path = fileFor(application);
        ReplacingFile file(path);
        // Each step runs only if the one before it succeeded, so commit() is not reached after a
        // failed write. The message gets the path in front, which also keeps it from being empty,
        // and an empty error is what counts as success below.
        if (!(file.open(&error) && file.write(iniText(valuesFor(application)), &error) &&
              file.commit(&error)))
            error = QStringLiteral("%1: %2").arg(path, error);
    }
    if (error.isEmpty()) return true;
    // The first failure is the one kept for takeUnreportedFailure(); later ones show only in the
    // return value.
    if (m_failure.isEmpty()) m_failure = error;
    return false;
}

bool SettingsStore::flush() {
    bool ok = true;
    // save() stands before "&& ok" so that one application's failure does not keep the rest from
    // being written. The set is emptied either way; values that failed stay in m_values and go out
    // with that application's next save.
    for (const QString& application : m_unwritten)
        ok = save(application) && ok;
    m_unwritten.clear();
    return ok;
}

QString SettingsStore::takeUnreportedFailure() {
    // The flag is not reset, so at most one failure is handed out in the life of the store.
    if (m_failureReported || m_failure.isEmpty()) return QString();
    m_failureReported = true;
    return m_failure;
}

QString SettingsStore::boolText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// ok must not be null. " true " and "-1" give true, "0.0" gives false, and "maybe" gives false
// with *ok false. The C locale keeps the decimal point a "." whatever the user's language.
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
    // A missing value arrives here as defaultValue itself. With "maybe" stored and "True" as the
    // default the answer is true; if the default cannot be read as a truth value either, it is
    // false.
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
