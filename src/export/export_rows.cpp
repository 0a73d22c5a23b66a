#include "export/export_rows.h"

#include "bundle/bundle_reader.h"
#include "record/incident_record.h"

namespace morvex::exporting {

QStringList exportColumns() {
    QStringList columns{QStringLiteral("file"), QStringLiteral("record_sha256")};
    columns.reserve(4 + kKeyedFieldCount);
    for (const FieldSpec& f : kFields)
        if (f.kind != FieldKind::Reserved) columns.append(QString::fromUtf8(f.key));
    columns << QStringLiteral("bundle") << QStringLiteral("pictures");
    return columns;
}

QStringList ExportRow::cells(const QString& file) const {
    QStringList row{file, sha256};
    row.append(values);
    // An empty text, not a null one: the database takes a null text as NULL.
    row << (bundle.isEmpty() ? QStringLiteral("") : bundle) << QString::number(pictures);
    return row;
}

ExportRow readExportRow(const QString& path) {
    ExportRow row;
    const bundle::ReceivedFile received = bundle::readReceivedFile(path);
    if (!received.ok) {
        row.reason = received.reason;
        return row;
    }
    const IncidentRecord record = IncidentRecord::fromBytes(received.incident.record);
    row.ok = true;
    row.sha256 = received.incident.recordSha256;
    row.bundle = received.incident.bundleName;
    row.pictures = int(received.incident.pictures.size());
    row.values.reserve(kKeyedFieldCount);
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (kFields[i].kind != FieldKind::Reserved) row.values.append(record.value(int(i)));
    return row;
}

} // namespace morvex::exporting
