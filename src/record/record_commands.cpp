#include "record/record_commands.h"

#include "platform/cp1252.h"

#include "platform/file_rules.h"
#include "record/data_file.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QRegularExpression>
#include <QSet>

#include <cstring>
#include <optional>

namespace morvex {

// The extern declaration in the header gives this const pointer external linkage; without it the
// name would be local to this translation unit. The text has no final line break, so whoever
// prints it adds one.
const char* const kRecordCommandUsage =
    "  morvex-tool record show FILE [--json|--rows]\n"
    "      Prints record 1 of a Morvex_datos.dat file: one \"Key: value\" line per field with a\n"
    "      control, in file order, each value as the editor shows it (leading and trailing\n"
    "      spaces removed; line breaks written as \\r and \\n, other control characters as\n"
    "      \\xNN). A file of 2282 bytes or less holds no report and shows the empty form.\n"
    "      --rows prints the ten channel rows as the form shows them: row, A/D, channel,\n"
    "      level, CBER, MER, C/N, quality, observation. --json prints one JSON object of key\n"
    "      to value, plus \"reserved\": the 30 reserved bytes as 60 hexadecimal digits.\n"
    "  morvex-tool record write FILE\n"
    "      Reads a JSON object of key to text value on standard input and writes record 1 of\n"
    "      FILE (created when missing). Named fields take the new value (padded with spaces,\n"
    "      cut to the field's width); the others keep what the file held (for a new or empty\n"
    "      file: spaces, \"2\" in check fields, NUL reserved bytes). \"reserved\" takes 60\n"
    "      hexadecimal digits. Bytes from offset 4564 on are never touched.";

namespace {

QString keyOf(const RecordField& f) {
    return QString::fromUtf8(f.key);
}

// Record 1 as the editor would have it after its load: read when a report exists, the blank
// form otherwise.
bool loadRecord(const QString& path, IncidentRecord& record, QString* error) {
    return DataFile::readLoadedRecord(path, record, error);
}

// The rows as a table, columns padded to their widest cell; an empty cell shows "-" so that the
// columns stay apart. A/D: "D" digital, "A" analogue, "-" not in use.
void showRows(const IncidentRecord& record, QTextStream& out) {
    // The headings are the first row of the table, so they take part in the width calculation like
    // any other row.
    QList<QStringList> table{{QStringLiteral("Row"), QStringLiteral("A/D"), QStringLiteral("Channel"),
                              QStringLiteral("Level dBuV"), QStringLiteral("CBER"), QStringLiteral("MER dB"),
                              QStringLiteral("C/N dB"), QStringLiteral("Quality"),
                              QStringLiteral("Observation")}};
    int number = 0;
    // The rows as the form lays them out (the quality combos stand out of row order).
    for (const ChannelRowControls& row : kChannelRows) {
        const int check = fieldIndexOfControl(row.analogDigital);
        // State 2 matches neither comparison below and keeps the "-". An empty optional is equal
        // to no number, so a field holding something like "x" passes both tests too and is then
        // shown as its own text.
        const std::optional<int> state = record.checkState(check);
        QString ad = QStringLiteral("-");
        if (state == 1) ad = QStringLiteral("D");
        if (state == 0) ad = QStringLiteral("A");
        if (!state) ad = escapedLineBreaks(record.value(check));
        QStringList cells{QString::number(++number), ad};
        for (const char* control :
             {row.channel, row.level, row.cber, row.mer, row.cn, row.quality, row.observation}) {
            // Escaped before the widths are measured, so the widths fit the text that is printed
            // and a stored line break cannot split a row.
            const QString v = escapedLineBreaks(record.value(fieldIndexOfControl(control)));
            cells.append(v.isEmpty() ? QStringLiteral("-") : v);
        }
        table.append(cells);
    }
    // One width per heading. The loops index widths by cell position, so a row must not have more
    // cells than the heading row: nine here, the number and A/D plus the seven controls.
    QList<qsizetype> widths(table.first().size(), 0);
    for (const QStringList& cells : table)
        for (qsizetype c = 0; c < cells.size(); ++c)
            widths[c] = std::max(widths[c], cells[c].size());
    for (const QStringList& cells : table) {
        // Two spaces separate the columns: if "Channel" is the widest cell of its column, each
        // cell there is padded to 9 characters. The last column is left unpadded, so lines carry
        // no trailing fill.
        QString line;
        for (qsizetype c = 0; c < cells.size(); ++c)
            line += c + 1 < cells.size() ? cells[c].leftJustified(widths[c] + 2) : cells[c];
        out << line << '\n';
    }
}

int show(const QString& path, bool json, bool rows, QTextStream& out, QTextStream& err) {
    // Tested here because write uses the same loader for a file that does not exist yet. Without
    // this test a mistyped path could show an empty form instead of an error. A directory is
    // turned away as well.
    if (!QFileInfo(path).isFile()) {
        err << "morvex-tool: cannot read \"" << path << "\": no such file\n";
        return 2;
    }
    IncidentRecord record;
    QString error;
    if (!loadRecord(path, record, &error)) {
        err << "morvex-tool: cannot read \"" << path << "\": " << error << '\n';
        return 2;
    }
    if (json) {
        // Values go in without escapedLineBreaks, since the JSON writer does its own escaping and
        // a second pass would change the text. QJsonObject orders the keys itself, so they do not
        // follow file order as the plain lines do.
        QJsonObject o;
        for (std::size_t i = 0; i < kFields.size(); ++i)
            if (kFields[i].kind != FieldKind::Reserved) o.insert(keyOf(kFields[i]), record.value(int(i)));
        // Two digits per byte make 60 for the 30 bytes, the form parseRecordInput accepts under
        // the same key.
        o.insert(QStringLiteral("reserved"), QString::fromLatin1(record.reserved().toHex()));
        out << QJsonDocument(o).toJson(QJsonDocument::Indented);
        return 0;
    }
    if (rows) {
        showRows(record, out);
        return 0;
    }
    // Walking kFields by index gives file order. Reserved fields are left out here; only the JSON
    // form shows those bytes.
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (kFields[i].kind != FieldKind::Reserved)
            out << keyOf(kFields[i]) << ": " << escapedLineBreaks(record.value(int(i))) << '\n';
    return 0;
}

// The first raw control character inside a JSON string, which the JSON grammar forbids there
// (and which the parser would otherwise take as it is), or -1.
qsizetype rawControlInString(QByteArrayView json) {
    bool inString = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        // Unsigned, because a UTF-8 byte of 0x80 or more could be negative as a plain char and
        // would then pass for a control character below 0x20.
        const auto c = static_cast<unsigned char>(json[i]);
        // Outside strings control bytes are ignored: line breaks and tabs between tokens are
        // ordinary JSON white space. Only a quote matters there.
        if (!inString) {
            inString = c == '"';
        } else if (c == '\\') {
            // Stepping over the next byte keeps an escaped quote from ending the string: in "a\"b"
            // the scan stays inside until the last quote.
            ++i; // the escaped character, whatever it is, is the parser's to judge
        } else if (c == '"') {
            inString = false;
        } else if (c < 0x20) {
            return i;
        }
    }
    return -1;
}

// What the JSON grammar forbids and Qt's parser lets through: an escape JSON does not have
// (Qt takes "\v", "\a" or "\x" as the letter itself) and a key given twice in one object (Qt
// keeps one of them without a word). The first such place: its byte offset and what is wrong;
// an empty text when there is none (the parser then judges the rest of the grammar).
QString strictJsonProblem(QByteArrayView json, qsizetype* offset) {
    QList<std::optional<QSet<QString>>> levels; // per open object its keys; nullopt for an array
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '{') {
            levels.append(QSet<QString>());
        } else if (c == '[') {
            levels.append(std::nullopt);
        } else if (c == '}' || c == ']') {
            if (!levels.isEmpty()) levels.removeLast();
        } else if (c == '"') {
            const qsizetype start = i;
            QByteArray bytes; // the string's UTF-8, escapes undone (\u as UTF-16 below)
            QString text;
            for (++i; i < json.size() && json[i] != '"'; ++i) {
                if (json[i] != '\\') {
                    bytes.append(json[i]);
                    continue;
                }
                if (i + 1 >= json.size()) return QString(); // unfinished: the parser says so
                const char e = json[++i];
                if (e == 'u') {
                    bool hex = i + 4 < json.size();
                    const ushort unit = hex ? json.sliced(i + 1, 4).toByteArray().toUShort(&hex, 16) : 0;
                    if (!hex) {
                        *offset = i - 1;
                        return QStringLiteral("\\u is not followed by four hexadecimal digits");
                    }
                    text += QString::fromUtf8(bytes) + QChar(unit);
                    bytes.clear();
                    i += 4;
                    continue;
                }
                static const char kEscapes[] = "\"\\/bfnrt";
                static const char kMeant[] = "\"\\/\b\f\n\r\t";
                const char* known = e ? std::strchr(kEscapes, e) : nullptr;
                if (!known) {
                    *offset = i - 1;
                    const QString shown =
                        e >= 0x21 && e < 0x7f
                            ? QStringLiteral("\\%1").arg(QLatin1Char(e))
                            : QStringLiteral("\\ and byte 0x%1").arg(int(uchar(e)), 2, 16, QLatin1Char('0'));
                    return QStringLiteral("%1 is not an escape of JSON (only \\\", \\\\, \\/, \\b, \\f, \\n, "
                                          "\\r, \\t and \\uXXXX are)")
                        .arg(shown);
                }
                bytes.append(kMeant[known - kEscapes]);
            }
            text += QString::fromUtf8(bytes);
            // A key: a string followed by a colon, inside an object.
            qsizetype next = i + 1;
            while (next < json.size() &&
                   (json[next] == ' ' || json[next] == '\t' || json[next] == '\n' || json[next] == '\r'))
                ++next;
            if (next < json.size() && json[next] == ':' && !levels.isEmpty() && levels.last()) {
                if (levels.last()->contains(text)) {
                    *offset = start;
                    return QStringLiteral("the key \"%1\" is given twice").arg(escapedLineBreaks(text));
                }
                levels.last()->insert(text);
            }
        }
    }
    return QString();
}

int write(const QString& path, QTextStream& in, QTextStream& out, QTextStream& err) {
    // The bytes as they come: a decoding text stream would turn invalid UTF-8 into U+FFFD.
    const QByteArray input = in.device() ? in.device()->readAll() : in.readAll().toUtf8();
    // Parsed completely before the path is looked at, so bad input leaves the target unopened.
    RecordInput parsed;
    QString message;
    if (!parseRecordInput(input, &parsed, &message)) {
        err << "morvex-tool: " << message << '\n';
        return 2;
    }
    // Refused targets are not even read: opening a pipe would wait for a writer.
    if (const QString refusal = writeRefusal(path); !refusal.isEmpty()) {
        err << "morvex-tool: cannot write \"" << path << "\": " << refusal << '\n';
        return 2;
    }
    // The current record is the base for the change: fields missing from the input keep what was
    // loaded, and a new file starts from the blank form.
    IncidentRecord record;
    QString error;
    if (!loadRecord(path, record, &error)) {
        err << "morvex-tool: cannot read \"" << path << "\": " << error << '\n';
        return 2;
    }
    // Changes only the copy in memory. The file is first written by writeRecord1 below.
    applyRecordInput(parsed, record);
    if (!DataFile::writeRecord1(path, record, &error)) {
        err << "morvex-tool: cannot write \"" << path << "\": " << error << '\n';
        return 2;
    }
    // Said once, naming the fields: the file holds Windows-1252, and "Ω" or an emoji became "?".
    QStringList lossy;
    // A value that survives encoding and decoding unchanged loses nothing. A question mark typed
    // by the user comes back as itself and is not reported.
    for (const auto& [index, v] : parsed.values)
        if (decodeCp1252(encodeCp1252(v)) != v)
            lossy.append(QString::fromUtf8(kFields[std::size_t(index)].key));
    // A warning only: the record is already written and the status stays 0.
    if (!lossy.isEmpty())
        err << "morvex-tool: Windows-1252 cannot hold every character of " << lossy.join(QStringLiteral(", "))
            << "; those characters are stored as \"?\"\n";
    // The count covers parsed.values only; a given "reserved" is not part of it.
    out << "Record 1 of " << path << " written (" << parsed.values.size() << " fields given).\n";
    return 0;
}

} // namespace

QString escapedLineBreaks(const QString& value) {
    QString out;
    // A lower bound, since each escape is longer than the character it replaces.
    out.reserve(value.size());
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u == '\r')
            out += QStringLiteral("\\r");
        else if (u == '\n')
            out += QStringLiteral("\\n");
        else if ((u < 0x20 && u != '\t') || (u >= 0x7f && u <= 0x9f))
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else if (u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// Walks one sequence at a time and returns the offset of the lead byte, even if a later byte is
// the bad one. For the bytes 61 E2 82 the answer is 1: the sequence at 1 needs three bytes and
// only two are left.
qsizetype invalidUtf8Offset(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length;
        unsigned char low = 0x80, high = 0xBF; // the range of the second byte
        // C0 and C1 are left out because they could only start overlong forms of ASCII. They end
        // in the last branch, together with stray continuation bytes (80 to BF) and leads from F5
        // up.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;  // overlong
            // For example, ED A0 80 would be U+D800; its second byte A0 is above 9F, so it is
            // refused.
            if (c == 0xED) high = 0x9F; // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;  // overlong
            if (c == 0xF4) high = 0x8F; // beyond U+10FFFF
        } else {
            return i;
        }
        // The length test must come first: it keeps p[i + 1] and the loop below inside the buffer
        // when the input stops in the middle of a sequence.
        if (i + length > n || p[i + 1] < low || p[i + 1] > high) return i;
        // Continuation bytes have 10 as their top two bits. From the third byte on the full range
        // 80 to BF is allowed.
        for (int k = 2; k < length; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return i;
        i += length;
    }
    return -1;
}

bool parseRecordInput(const QByteArray& input, RecordInput* parsed, QString* error) {
    auto fail = [&](const QString& why) {
        *error = why;
        return false;
    };
    if (const qsizetype at = invalidUtf8Offset(input); at >= 0)
        return fail(QStringLiteral("standard input is not valid UTF-8 at byte offset %1").arg(at));
    if (const qsizetype at = rawControlInString(input); at >= 0)
        return fail(QStringLiteral("malformed JSON on standard input at byte offset %1: control character "
                                   "0x%2 inside a string (write it as an escape, such as \\u%3)")
                        .arg(at)
                        .arg(int(static_cast<unsigned char>(input[at])), 2, 16, QLatin1Char('0'))
                        .arg(int(static_cast<unsigned char>(input[at])), 4, 16, QLatin1Char('0')));
    qsizetype strictAt = -1;
    if (const QString problem = strictJsonProblem(input, &strictAt); !problem.isEmpty())
        return fail(QStringLiteral("malformed JSON on standard input at byte offset %1: %2")
                        .arg(strictAt)
                        .arg(problem));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(input, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(QStringLiteral("malformed JSON on standard input at byte offset %1: %2")
                        .arg(parseError.offset)
                        .arg(parseError.errorString()));
    if (!doc.isObject())
        return fail(QStringLiteral("standard input must hold one JSON object of key to value"));

    const QJsonObject o = doc.object();
    RecordInput result;
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString key = it.key();
        if (!it.value().isString())
            return fail(QStringLiteral("the value of \"%1\" is not a string").arg(key));
        const QString v = it.value().toString();
        // JSON may escape what no field can hold: U+0000 (the field would end there when read
        // back) and a surrogate without its pair (no character at all).
        for (qsizetype i = 0; i < v.size(); ++i) {
            const QChar c = v.at(i);
            if (c.unicode() == 0)
                return fail(QStringLiteral("the value of \"%1\" holds the character U+0000, which a field "
                                           "cannot keep")
                                .arg(key));
            const bool paired = c.isHighSurrogate()  ? i + 1 < v.size() && v.at(i + 1).isLowSurrogate()
                                : c.isLowSurrogate() ? i > 0 && v.at(i - 1).isHighSurrogate()
                                                     : true;
            if (!paired)
                return fail(QStringLiteral("the value of \"%1\" holds a lone surrogate (\\u%2), which is no "
                                           "character")
                                .arg(key)
                                .arg(c.unicode(), 4, 16, QLatin1Char('0')));
        }
        if (key == QLatin1String("reserved")) {
            static const QRegularExpression hexDigits(QStringLiteral("^[0-9A-Fa-f]{60}$"));
            if (!hexDigits.match(v).hasMatch())
                return fail(QStringLiteral("\"reserved\" must be 60 hexadecimal digits"));
            result.reserved = QByteArray::fromHex(v.toLatin1());
            continue;
        }
        // The whole key counts: "Instaladora_empresa\u0000x" is not "Instaladora_empresa".
        const int index = fieldIndexOfKey(QByteArrayView(key.toUtf8()));
        if (index < 0 || kFields[std::size_t(index)].kind == FieldKind::Reserved)
            return fail(QStringLiteral("unknown key \"%1\"").arg(key));
        if (kFields[std::size_t(index)].kind == FieldKind::Check && v != QLatin1String("0") &&
            v != QLatin1String("1") && v != QLatin1String("2"))
            return fail(
                QStringLiteral("the check field \"%1\" takes \"0\", \"1\" or \"2\", not \"%2\"").arg(key, v));
        result.values.append({index, v});
    }
    *parsed = std::move(result);
    return true;
}

void applyRecordInput(const RecordInput& input, IncidentRecord& record) {
    // The indexes come from the key lookup in parseRecordInput, which lets no negative or reserved
    // one through. A list filled in any other way must keep to that.
    for (const auto& [index, v] : input.values)
        record.setField(index, v);
    // An empty optional means the key was not given, which differs from 60 zeros: those overwrite
    // the bytes with NUL.
    if (input.reserved) record.setReserved(*input.reserved);
}

int runRecordCommand(const QStringList& args, QTextStream& in, QTextStream& out, QTextStream& err) {
    // Returns the status as well as printing, so each wrong call can end with a single return.
    const auto usage = [&] {
        err << "usage:\n" << kRecordCommandUsage << '\n';
        return 2;
    };
    if (args.isEmpty()) return usage();
    if (args[0] == QLatin1String("show")) {
        // removeAll takes the options out wherever they stand, so "--json FILE" and "FILE --json"
        // are the same and a repeated option counts once. What remains must be the one path; a
        // second word, such as an unknown option beside it, leads to the usage text.
        QStringList rest = args.mid(1);
        const bool json = rest.removeAll(QStringLiteral("--json")) > 0;
        const bool rows = rest.removeAll(QStringLiteral("--rows")) > 0;
        if (rest.size() != 1 || (json && rows)) return usage();
        return show(rest[0], json, rows, out, err);
    }
    if (args[0] == QLatin1String("write")) {
        // Exactly the word and one path; write has no options.
        if (args.size() != 2) return usage();
        return write(args[1], in, out, err);
    }
    return usage();
}

} // namespace morvex
