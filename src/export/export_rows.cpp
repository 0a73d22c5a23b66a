#include "export/export_rows.h"

#include "record/data_file.h"
#include "record/field_catalogue.h"
#include "record/incident_record.h"

#include <QCryptographicHash>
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

QStringList ExportRow::cells(const QString& file) const {
    QStringList row{file, sha256};
    row.append(values);
    return row;
}

ExportRow readExportRow(const QString& path) {
    ExportRow row;
    const QFileInfo info(path);
    if (!info.exists()) {
        row.reason = QStringLiteral("no such file");
        return row;
    }
    if (!info.isFile()) {
        row.reason =
            info.isDir() ? QStringLiteral("a folder, not a file") : QStringLiteral("not a regular file");
        return row;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        row.status = ExportRow::Status::Unreadable;
        row.reason = file.errorString();
        return row;
    }
    const qint64 size = file.size();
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
    const IncidentRecord record = IncidentRecord::fromBytes(bytes);
    row.status = ExportRow::Status::Ok;
    row.sha256 =
        QString::fromLatin1(QCryptographicHash::hash(record.bytes(), QCryptographicHash::Sha256).toHex());
    row.values.reserve(kKeyedFieldCount);
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (kFields[i].kind != FieldKind::Reserved) row.values.append(record.value(int(i)));
    return row;
}

} // namespace morvex::exporting
