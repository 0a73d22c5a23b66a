#include "record/record_commands.h"

#include "record/data_file.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <optional>

namespace morvex {

const char* const kRecordCommandUsage =
    "  morvex-tool record show FILE [--json]\n"
    "      Prints record 1 of a Morvex_datos.dat file: one \"Key: value\" line per field with a\n"
    "      control, in file order, each value as the editor shows it (leading and trailing\n"
    "      spaces removed). A file of 2282 bytes or less holds no report and shows the empty\n"
    "      form. --json prints one JSON object of key to value, plus \"reserved\": the 30\n"
    "      reserved bytes as 60 hexadecimal digits.\n"
    "  morvex-tool record write FILE\n"
    "      Reads a JSON object of key to text value on standard input and writes record 1 of\n"
    "      FILE (created when missing). Named fields take the new value (padded with spaces,\n"
    "      cut to the field's width); the others keep what the file held (for a new or empty\n"
    "      file: spaces, \"2\" in check fields, NUL reserved bytes). \"reserved\" takes 60\n"
    "      hexadecimal digits. Bytes from offset 4564 on are never touched.";

namespace {

QString keyOf(const FieldSpec& f) {
    return QString::fromUtf8(f.key);
}

// Record 1 as the editor would have it after its load: read when a report exists, the blank
// form otherwise.
bool loadRecord(const QString& path, IncidentRecord& record, QString* error) {
    return DataFile::readLoadedRecord(path, record, error);
}

int show(const QString& path, bool json, QTextStream& out, QTextStream& err) {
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
        QJsonObject o;
        for (std::size_t i = 0; i < kFields.size(); ++i)
            if (kFields[i].kind != FieldKind::Reserved) o.insert(keyOf(kFields[i]), record.value(int(i)));
        o.insert(QStringLiteral("reserved"), QString::fromLatin1(record.reserved().toHex()));
        out << QJsonDocument(o).toJson(QJsonDocument::Indented);
        return 0;
    }
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (kFields[i].kind != FieldKind::Reserved)
            out << keyOf(kFields[i]) << ": " << record.value(int(i)) << '\n';
    return 0;
}

int write(const QString& path, QTextStream& in, QTextStream& out, QTextStream& err) {
    const QByteArray input = in.readAll().toUtf8();
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(input, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        err << "morvex-tool: malformed JSON on standard input at offset " << parseError.offset << ": "
            << parseError.errorString() << '\n';
        return 2;
    }
    if (!doc.isObject()) {
        err << "morvex-tool: standard input must hold one JSON object of key to value\n";
        return 2;
    }

    // Check everything before touching the file.
    const QJsonObject o = doc.object();
    QList<QPair<int, QString>> values;
    std::optional<QByteArray> reserved;
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!it.value().isString()) {
            err << "morvex-tool: the value of \"" << it.key() << "\" is not a string\n";
            return 2;
        }
        const QString v = it.value().toString();
        if (it.key() == QLatin1String("reserved")) {
            const QByteArray hex = v.toLatin1();
            static const QRegularExpression hexDigits(QStringLiteral("^[0-9A-Fa-f]{60}$"));
            if (!hexDigits.match(v).hasMatch()) {
                err << "morvex-tool: \"reserved\" must be 60 hexadecimal digits\n";
                return 2;
            }
            reserved = QByteArray::fromHex(hex);
            continue;
        }
        const int index = fieldIndexOfKey(it.key().toUtf8().constData());
        if (index < 0 || kFields[std::size_t(index)].kind == FieldKind::Reserved) {
            err << "morvex-tool: unknown key \"" << it.key() << "\"\n";
            return 2;
        }
        if (kFields[std::size_t(index)].kind == FieldKind::Check && v != QLatin1String("0") &&
            v != QLatin1String("1") && v != QLatin1String("2")) {
            err << "morvex-tool: the check field \"" << it.key() << "\" takes \"0\", \"1\" or \"2\", not \""
                << v << "\"\n";
            return 2;
        }
        values.append({index, v});
    }

    IncidentRecord record;
    QString error;
    if (!loadRecord(path, record, &error)) {
        err << "morvex-tool: cannot read \"" << path << "\": " << error << '\n';
        return 2;
    }
    for (const auto& [index, v] : values)
        record.setField(index, v);
    if (reserved) record.setReserved(*reserved);

    DataFile file;
    if (!file.open(path, &error) || !file.writeRecord1(record, &error)) {
        err << "morvex-tool: cannot write \"" << path << "\": " << error << '\n';
        return 2;
    }
    out << "Record 1 of " << path << " written (" << values.size() << " fields given).\n";
    return 0;
}

} // namespace

int runRecordCommand(const QStringList& args, QTextStream& in, QTextStream& out, QTextStream& err) {
    const auto usage = [&] {
        err << "usage:\n" << kRecordCommandUsage << '\n';
        return 2;
    };
    if (args.isEmpty()) return usage();
    if (args[0] == QLatin1String("show")) {
        QStringList rest = args.mid(1);
        const bool json = rest.removeAll(QStringLiteral("--json")) > 0;
        if (rest.size() != 1) return usage();
        return show(rest[0], json, out, err);
    }
    if (args[0] == QLatin1String("write")) {
        if (args.size() != 2) return usage();
        return write(args[1], in, out, err);
    }
    return usage();
}

} // namespace morvex
