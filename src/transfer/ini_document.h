#pragma once

// An INI file held in memory, read and changed with the rules of the Windows profile functions
// (GetPrivateProfileString, WritePrivateProfileString, WritePrivateProfileSection), so that
// "Start.ini" and "Edicion.ini" read the same here and in any other tool that opens them.
//
// On disk: Windows-1252, CR LF line ends. The document keeps every line of the file as it was
// read; a change touches only the lines it has to, and saving writes the whole file again
// through ReplacingFile, so a failed save leaves the old file whole.
//
// Reading rules:
// - Lines end at CR LF, LF or a lone CR.
// - Blanks are space, tab, vertical tab and form feed.
// - A line whose first non-blank character is ';' is a comment.
// - A line whose first non-blank character is '[' and that holds a ']' opens a section; its
//   name is what stands between the '[' and the last ']', without blanks around it. A line
//   starting with '[' but without ']' is neither a section nor an entry.
// - Any other line with an '=' is an entry: the key is what stands before the first '=', the
//   value what follows it, both without blanks around them. A line without '=' is no entry.
// - Entries before the first section belong to no section and are never found.
// - Section and key names are compared without regard to letter case (ñ matches Ñ); the names
//   asked for are taken without blanks around them.
// - The first section of a name is the section: later sections of the same name are ignored
//   (and never changed). Within it the first entry of a key wins.
// - A value in a matching pair of quotes ('...' or "...") is read without them. A value in
//   double quotes whose inside is a well-formed escaped text (every '\' followed by '\', '"',
//   'r' or 'n', and every '"' escaped) is read with those four escapes undone; this is how
//   values the profile rules would not bring back whole are stored (see encodeValue).
//
// Writing rules:
// - A value set on an existing key replaces that key's line in place as key=value, keeping the
//   key's spelling from the file.
// - A new key goes at the end of its section: after the section's last non-blank line, so
//   blank lines that separate it from what follows stay where they are.
// - A new section goes at the end of the file.
// - Replacing a section replaces its body (every line after its header up to its last
//   non-blank line) with the given entries; the header and everything else stay.
// - Names that could not be read back as written (see isValidSectionName/isValidKeyName) are
//   refused.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace morvex {

struct IniEntry {
    QString key;
    QString value;
};

class IniDocument {
public:
    // What ReadIniValue hands back at most: the profile reader's 1000-character buffer less
    // its terminating NUL.
    static constexpr qsizetype kReadLimit = 999;
    // Larger files are not INI files this program wrote or could use: they are neither read
    // nor rewritten (a write into one fails and leaves it alone).
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

    IniDocument() = default;

    // Bytes of an INI file (Windows-1252, any line ends).
    static IniDocument fromBytes(QByteArrayView bytes);
    // The document as it is written to disk: Windows-1252, every line ended by CR LF.
    QByteArray toBytes() const;

    // Reads the file into this document. A missing file gives an empty document and true, as
    // the profile functions treat it; false (with the document emptied) when the file exists
    // but cannot be read: a folder, no read permission, larger than kMaxFileSize. After a
    // false, do not save the document over that file: it would replace what could not be read.
    bool load(const QString& path, QString* error = nullptr);
    // Writes the whole document atomically. False when the file is read-only, its folder is
    // missing or not writable, or writing fails midway; the old file is then left as it was.
    bool save(const QString& path, QString* error = nullptr) const;

    // The whole value of the key, or nothing when the section or key is missing.
    std::optional<QString> value(QStringView section, QStringView key) const;
    // What the profile reader returns: the value, or the default when the section or key is
    // missing, cut to kReadLimit characters either way.
    QString readValue(QStringView section, QStringView key, const QString& defaultValue) const;

    // False (and nothing changed) when a name is not valid.
    bool setValue(QStringView section, QStringView key, const QString& value);
    // Replaces the section's entries with the given ones, in their order; creates the section
    // at the end when missing. False (and nothing changed) when a name is not valid.
    bool replaceSection(QStringView section, const QList<IniEntry>& entries);

    // Names of the sections in file order, the first of each name only, as spelled in the file.
    QStringList sectionNames() const;
    // Keys of the section in file order, the first of each name only, as spelled in the file.
    QStringList keys(QStringView section) const;
    bool isEmpty() const { return m_lines.isEmpty(); }

    // A section name can be written when it is not empty (without blanks around it), holds no
    // line break and is made of Windows-1252 characters.
    static bool isValidSectionName(QStringView name);
    // A key name also must not hold '=' nor start with ';' or '[' (it would read as a comment
    // or a section).
    static bool isValidKeyName(QStringView name);

    // The value's text on disk. Bare when the profile rules bring it back whole; otherwise
    // (a CR or LF in it, a blank at its start or end, or a matching pair of quotes around it)
    // in double quotes with '\' '"' CR LF written as \\ \" \r \n.
    static QString encodeValue(const QString& value);
    // The value read from an entry's text after the '=' (blanks around it included).
    static QString decodeValue(QStringView raw);

private:
    enum class Kind { Other, Comment, Section, Entry };
    struct Line {
        QString text;
        Kind kind = Kind::Other;
        QString name; // section or key name, without blanks around it
    };
    struct Span {
        qsizetype header = -1; // index of the section's header line, -1 when missing
        qsizetype bodyEnd = 0; // one past the section's last non-blank line
        qsizetype next = 0;    // index of the next section's header (or the line count)
    };

    static Line parseLine(QString text);
    static Line entryLine(const QString& key, const QString& value);
    Span findSection(QStringView name) const;
    qsizetype findEntry(const Span& span, QStringView key) const;

    QList<Line> m_lines;
};

} // namespace morvex
