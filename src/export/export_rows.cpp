#include "export/export_rows.h"

#include "bundle/bundle_reader.h"

namespace morvex::exporting {

QStringList exportColumns() {
    QStringList columns{QStringLiteral("file"), QStringLiteral("record_sha256")};
    columns.reserve(4 + kKeyedFieldCount);
    for (const FieldSpec& f : kFields)
        if (f.kind != FieldKind::Reserved) columns.append(QString::fromUtf8(f.key));
    columns << QStringLiteral("bundle") << QStringLiteral("pictures");
    return columns;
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
    row.reserve(4 + kKeyedFieldCount);
    row << file << sha256;
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (kFields[i].kind != FieldKind::Reserved) row.append(record.value(int(i)));
    // An empty text, not a null one: the database takes a null text as NULL.
    row << (bundle.isEmpty() ? QStringLiteral("") : bundle) << QString::number(pictures);
    return row;
}

ExportRow readExportRow(const QString& path) {
    ExportRow row;
    bundle::ReceivedFile received = bundle::readReceivedFile(path);
    if (!received.ok) {
        row.reason = received.reason;
        return row;
    }
    row.ok = true;
    row.record = IncidentRecord::fromBytes(received.incident.record);
    row.sha256 = received.incident.recordSha256;
    row.bundle = received.incident.bundleName;
    row.pictures = int(received.incident.pictures.size());
    return row;
}

} // namespace morvex::exporting
