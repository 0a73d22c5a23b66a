#include "export/export_rows.h"

#include "platform/sha256.h"
#include "record/data_file.h"
#include "record/field_catalogue.h"
#include "record/incident_record.h"

#include <QFile>
#include <QFileInfo>

namespace morvex::exporting {

QStringList exportColumns() {
    QStringList columns{QStringLiteral("file"), QStringLiteral("record_sha256")};
    columns.reserve(2 + kKeyedFieldCount);
    for (const FieldSpec& f : kFields)
        if (f.kind != FieldKind::Reserved) columns.append(QString::fromUtf8(f.key));
    return columns;
}

namespace {

int valueIndexOfField(int field) {
    if (field < 0 || kFields[std::size_t(field)].kind == FieldKind::Reserved) return -1;
    int reservedBefore = 0;
    for (int i = 0; i < field; ++i)
        if (kFields[std::size_t(i)].kind == FieldKind::Reserved) ++reservedBefore;
    return field - reservedBefore;
}

} // namespace

int exportValueIndex(const char* utf8Key) {
    return valueIndexOfField(fieldIndexOfKey(utf8Key));
}

int exportValueIndexOfControl(const char* control) {
    return valueIndexOfField(fieldIndexOfControl(control));
}

QStringList ExportRow::values() const {
    QStringList values;
    values.reserve(kKeyedFieldCount);
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (kFields[i].kind != FieldKind::Reserved) values.append(record.value(int(i)));
    return values;
}

QStringList ExportRow::cells(const QString& file) const {
    QStringList row;
    row.reserve(2 + kKeyedFieldCount);
    row << file << sha256;
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (kFields[i].kind != FieldKind::Reserved) row.append(record.value(int(i)));
    return row;
}

ExportRow readExportRow(const QString& path) {
    ExportRow row;
    // One stat and one read per file: an export reads thousands of them.
    const QFileInfo info(path);
    if (!info.isFile()) {
        row.reason = !info.exists() ? QStringLiteral("no such file")
                     : info.isDir() ? QStringLiteral("a folder, not a file")
                                    : QStringLiteral("not a regular file");
        return row;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        row.status = ExportRow::Status::Unreadable;
        row.reason = file.errorString();
        return row;
    }
    const qint64 size = info.size();
    if (!DataFile::reportExists(size)) {
        row.status = ExportRow::Status::NoReport;
        row.reason = QStringLiteral("holds no report (%1 bytes)").arg(size);
        return row;
    }
    const QByteArray bytes = file.read(kRecordSize);
    if (file.error() != QFileDevice::NoError) {
        row.status = ExportRow::Status::Unreadable;
        row.reason = file.errorString();
        return row;
    }
    row.record = IncidentRecord::fromBytes(bytes);
    row.status = ExportRow::Status::Ok;
    row.sha256 = QString::fromLatin1(sha256(row.record.bytes()).toHex());
    return row;
}

} // namespace morvex::exporting
