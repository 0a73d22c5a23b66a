/*
 * Parses an INI file into a list of lines, looks values up in that list, edits it and turns it
 * back into bytes. parseLine keeps a line's full text beside the kind and name it finds, so
 * untouched lines go back out with their own spelling and blanks. Lookups and changes go through
 * findSection, which gives a section's index range, and findEntry, which searches that range; the
 * indexes are positions in m_lines and go stale once lines are inserted or removed. Values stay
 * encoded in the line text: encodeValue runs when an entry line is built, decodeValue when a value
 * is asked for.
 */
#include "transfer/ini_document.h"

#include "platform/file_rules.h"

#include "platform/cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace morvex {
namespace {

// CR and LF are not blanks here, so trimming never hides a line break from the name checks.
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f';
}

// Returns a view into the caller's text, which must outlive it. All-blank input ends the first
// loop at the end of the text and gives an empty view.
QStringView trimBlanks(QStringView s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.sliced(begin, end - begin);
}

// Gives -1 for an empty text as well as an all-blank one; findSection relies on this to recognise
// blank lines.
qsizetype firstNonBlank(QStringView s) {
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!isBlank(s[i])) return i;
    return -1;
}

// Compares without regard to locale, as the toCaseFolded sets in sectionNames and keys do, so
// listing and lookup agree on which names are the same.
bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isQuote(QChar c) {
    return c == u'"' || c == u'\'';
}

// The length check keeps a lone quote from counting as its own pair: a value of one " is read as
// it stands, while "" is read as empty.
bool inMatchingQuotes(QStringView s) {
    return s.size() >= 2 && isQuote(s.front()) && s.front() == s.back();
}

// Undoes the four escapes of a quoted value's inside; nothing when the text is not one that
// encodeValue could have written.
std::optional<QString> unescape(QStringView inside) {
    QString out;
    out.reserve(inside.size());
    for (qsizetype i = 0; i < inside.size(); ++i) {
        const QChar c = inside[i];
        // An unescaped quote means the text was not escaped: for "a"b" the inside a"b gives
        // nothing, and decodeValue falls back to that inside unchanged.
        if (c == u'"') return std::nullopt;
        if (c != u'\\') {
            out.append(c);
            continue;
        }
        // Steps onto the character after the backslash. A backslash at the very end has none, as
        // in "C:\", whose inside is then read as it stands.
        if (++i == inside.size()) return std::nullopt;
        switch (inside[i].unicode()) {
        case u'\\':
            out.append(u'\\');
            break;
        case u'"':
            out.append(u'"');
            break;
        case u'r':
            out.append(u'\r');
            break;
        case u'n':
            out.append(u'\n');
            break;
        default:
            // One unknown escape rejects the whole text, so "C:\temp" keeps its backslash instead
            // of coming back half converted.
            return std::nullopt;
        }
    }
    return out;
}

// Tests by round trip: text that the encoding cannot hold comes back different and is refused.
bool isCodePageText(QStringView s) {
    const QString text = s.toString();
    return decodeCp1252(encodeCp1252(text)) == text;
}

} // namespace

// --- lines ------------------------------------------------------------------------------------

IniDocument::Line IniDocument::parseLine(QString text) {
    Line line;
    const qsizetype start = firstNonBlank(text);
    if (start >= 0) {
        const QChar c = text[start];
        // The first character decides before any '=' is looked for, so ;a=b is a comment and [a=b]
        // a section.
        if (c == u';') {
            line.kind = Kind::Comment;
        } else if (c == u'[') {
            const qsizetype close = text.lastIndexOf(u']');
            // Without a ']' the search gives -1 and the line stays Other. With [] the slice is
            // empty: a section without a name, which still ends the one before it.
            if (close > start) {
                line.kind = Kind::Section;
                line.name = trimBlanks(QStringView(text).sliced(start + 1, close - start - 1)).toString();
            }
        } else if (const qsizetype eq = text.indexOf(u'=', start); eq >= 0) {
            // A line such as =5 becomes an entry with an empty name.
            line.kind = Kind::Entry;
            line.name = trimBlanks(QStringView(text).sliced(start, eq - start)).toString();
        }
    }
    // Moved last, because the names above are cut from views onto this text.
    line.text = std::move(text);
    return line;
}

// Writes the key as given, so callers pass it trimmed and without '='; value() later splits the
// line at its first '='.
IniDocument::Line IniDocument::entryLine(const QString& key, const QString& value) {
    Line line;
    line.kind = Kind::Entry;
    line.name = key;
    line.text = key + u'=' + encodeValue(value);
    return line;
}

IniDocument IniDocument::fromBytes(QByteArrayView bytes) {
    IniDocument doc;
    const QString text = decodeCp1252(bytes);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        doc.m_lines.append(parseLine(text.sliced(start, i - start)));
        // Takes CR LF as one break. For a CR LF CR b the lines are a, an empty one and b.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // Keeps a last line that has no break after it. A file ending in a break gets no extra empty
    // line, so saving does not make it grow.
    if (start < text.size()) doc.m_lines.append(parseLine(text.sliced(start)));
    return doc;
}

QByteArray IniDocument::toBytes() const {
    qsizetype total = 0;
    for (const Line& line : m_lines)
        total += line.text.size() + 2;
    QString text;
    text.reserve(total);
    for (const Line& line : m_lines) {
        text.append(line.text);
        text.append(QLatin1String("\r\n"));
    }
    return encodeCp1252(text);
}

// --- files ------------------------------------------------------------------------------------

bool IniDocument::load(const QString& path, QString* error) {
    // Emptied before the first check, so each failure below leaves an empty document.
    m_lines.clear();
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QFileInfo info(path);
    if (!info.exists()) return true;
    if (!info.isFile()) return fail(QStringLiteral("not a file: %1").arg(path));
    if (info.size() > kMaxFileSize) return fail(QStringLiteral("file too large: %1").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fail(file.errorString());
    // Read one byte past the limit: the file may have grown since it was measured.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize) return fail(QStringLiteral("file too large: %1").arg(path));
    // A failed read can still return bytes, so the error state is checked before they are parsed.
    if (file.error() != QFileDevice::NoError) return fail(file.errorString());
    *this = fromBytes(bytes);
    return true;
}

bool IniDocument::save(const QString& path, QString* error) const {
    QString why;
    ReplacingFile file(path);
    // The chain stops at the first step that fails, so commit is reached only after a complete
    // write.
    if (file.open(&why) && file.write(toBytes(), &why) && file.commit(&why)) return true;
    if (error) *error = QStringLiteral("%1: %2").arg(why, path);
    return false;
}

// --- lookup -----------------------------------------------------------------------------------

IniDocument::Span IniDocument::findSection(QStringView name) const {
    // For the lines [A], x=1, a blank one and [B], section A gets header 0, bodyEnd 2 and next 3.
    // The name must come in already trimmed.
    Span span;
    const qsizetype count = m_lines.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (m_lines[i].kind == Kind::Section && sameName(m_lines[i].name, name)) {
            span.header = i;
            break;
        }
    }
    if (span.header < 0) {
        span.bodyEnd = span.next = count;
        return span;
    }
    span.next = span.header + 1;
    while (span.next < count && m_lines[span.next].kind != Kind::Section)
        ++span.next;
    span.bodyEnd = span.next;
    // Stops right after the header, so a section holding nothing but blank lines gets its first
    // entry directly below the header.
    while (span.bodyEnd > span.header + 1 && firstNonBlank(m_lines[span.bodyEnd - 1].text) < 0)
        --span.bodyEnd;
    return span;
}

qsizetype IniDocument::findEntry(const Span& span, QStringView key) const {
    if (span.header < 0) return -1;
    for (qsizetype i = span.header + 1; i < span.next; ++i)
        if (m_lines[i].kind == Kind::Entry && sameName(m_lines[i].name, key)) return i;
    return -1;
}

std::optional<QString> IniDocument::value(QStringView section, QStringView key) const {
    const qsizetype i = findEntry(findSection(trimBlanks(section)), trimBlanks(key));
    if (i < 0) return std::nullopt;
    // The first '=' here is the one parseLine split at, since only blanks can stand before the
    // key.
    const QString& text = m_lines[i].text;
    return decodeValue(QStringView(text).sliced(text.indexOf(u'=') + 1));
}

QString IniDocument::readValue(QStringView section, QStringView key, const QString& defaultValue) const {
    return value(section, key).value_or(defaultValue).left(kReadLimit);
}

QStringList IniDocument::sectionNames() const {
    QStringList names;
    QSet<QString> seen;
    for (const Line& line : m_lines) {
        if (line.kind != Kind::Section) continue;
        // The folded name serves for comparison only; the list gets the spelling found first, so
        // [Start] and [START] give Start.
        const QString folded = line.name.toCaseFolded();
        if (seen.contains(folded)) continue;
        seen.insert(folded);
        names.append(line.name);
    }
    return names;
}

QStringList IniDocument::keys(QStringView section) const {
    QStringList names;
    const Span span = findSection(trimBlanks(section));
    // A missing section and one without entries both give an empty list.
    if (span.header < 0) return names;
    QSet<QString> seen;
    for (qsizetype i = span.header + 1; i < span.next; ++i) {
        const Line& line = m_lines[i];
        if (line.kind != Kind::Entry) continue;
        const QString folded = line.name.toCaseFolded();
        if (seen.contains(folded)) continue;
        seen.insert(folded);
        names.append(line.name);
    }
    return names;
}

// --- changes ----------------------------------------------------------------------------------

bool IniDocument::setValue(QStringView section, QStringView key, const QString& value) {
    // Both names are checked before a line is touched, which is what lets false mean nothing
    // changed.
    if (!isValidSectionName(section) || !isValidKeyName(key)) return false;
    const QString sectionName = trimBlanks(section).toString();
    const QString keyName = trimBlanks(key).toString();
    const Span span = findSection(sectionName);
    if (span.header < 0) {
        // Built by parseLine so that the new header carries the same kind and name it would have
        // after a reload.
        m_lines.append(parseLine(u'[' + sectionName + u']'));
        m_lines.append(entryLine(keyName, value));
        return true;
    }
    if (const qsizetype i = findEntry(span, keyName); i >= 0) {
        // The rest of the old line goes: blanks around the '=' and the old quoting are not kept.
        m_lines[i] = entryLine(m_lines[i].name, value);
        return true;
    }
    m_lines.insert(span.bodyEnd, entryLine(keyName, value));
    return true;
}

bool IniDocument::replaceSection(QStringView section, const QList<IniEntry>& entries) {
    if (!isValidSectionName(section)) return false;
    // A separate pass over all keys, so a bad one late in the list cannot leave the section half
    // replaced.
    for (const IniEntry& entry : entries)
        if (!isValidKeyName(entry.key)) return false;
    const QString sectionName = trimBlanks(section).toString();
    Span span = findSection(sectionName);
    if (span.header < 0) {
        m_lines.append(parseLine(u'[' + sectionName + u']'));
        // Describes the header just appended with an empty body, so the removal below takes zero
        // lines.
        span.header = m_lines.size() - 1;
        span.bodyEnd = m_lines.size();
    }
    // Comments inside the body go too; the blank lines from bodyEnd on stay. Repeated keys in the
    // list are all written, and lookups then find the first.
    m_lines.remove(span.header + 1, span.bodyEnd - span.header - 1);
    qsizetype at = span.header + 1;
    for (const IniEntry& entry : entries)
        m_lines.insert(at++, entryLine(trimBlanks(entry.key).toString(), entry.value));
    return true;
}

// --- names and values -------------------------------------------------------------------------

bool IniDocument::isValidSectionName(QStringView name) {
    // A ']' in the name is allowed, because parseLine closes the header at the last one.
    const QStringView t = trimBlanks(name);
    return !t.isEmpty() && !t.contains(u'\r') && !t.contains(u'\n') && isCodePageText(t);
}

bool IniDocument::isValidKeyName(QStringView name) {
    // Also guarantees that the trimmed name is not empty, which the front() calls below need.
    if (!isValidSectionName(name)) return false;
    const QStringView t = trimBlanks(name);
    return !t.contains(u'=') && t.front() != u';' && t.front() != u'[';
}

QString IniDocument::encodeValue(const QString& value) {
    // Other quotes and backslashes need nothing: C:\new goes out bare, and escapes are undone only
    // inside double quotes. The value 'a' is written as "'a'", because its own quotes would
    // otherwise be stripped on reading.
    const bool needsQuotes = value.contains(u'\r') || value.contains(u'\n') ||
                             (!value.isEmpty() && (isBlank(value.front()) || isBlank(value.back()))) ||
                             inMatchingQuotes(value);
    if (!needsQuotes) return value;
    QString out;
    out.reserve(value.size() + 8);
    out.append(u'"');
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            out.append(QLatin1String("\\\\"));
            break;
        case u'"':
            out.append(QLatin1String("\\\""));
            break;
        case u'\r':
            out.append(QLatin1String("\\r"));
            break;
        case u'\n':
            out.append(QLatin1String("\\n"));
            break;
        default:
            out.append(c);
        }
    }
    out.append(u'"');
    return out;
}

QString IniDocument::decodeValue(QStringView raw) {
    const QStringView v = trimBlanks(raw);
    // Blanks outside the quotes are already gone and those inside stay, so " x " keeps one blank
    // on either side of the x.
    if (!inMatchingQuotes(v)) return v.toString();
    const QStringView inside = v.sliced(1, v.size() - 2);
    // Single-quoted text skips unescape, so 'a\nb' keeps its backslash and its n.
    if (v.front() == u'"')
        if (std::optional<QString> text = unescape(inside)) return *text;
    return inside.toString();
}

} // namespace morvex
