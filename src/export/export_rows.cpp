#include "export/export_rows.h"

#include "bundle/bundle_reader.h"
#include "record/field_catalogue.h"
#include "record/incident_record.h"

namespace morvex::exporting {

QStringList csvColumns() {
    return exportColumns() << QStringLiteral("bundle") << QStringLiteral("pictures");
}

QStringList exportColumns() {
    QStringList columns{QStringLiteral("file"), QStringLiteral("record_sha256")};
    columns.reserve(2 + kKeyedFieldCount);
    for (const RecordField& f : kFields)
        if (f.kind != FieldKind::Reserved) columns.append(QString::fromUtf8(f.key));
    return columns;
}

int exportValueIndex(const char* utf8Key) {
    return keyedValueIndexOfKey(utf8Key);
}

int exportValueIndexOfControl(const char* control) {
    return keyedValueIndexOfControl(control);
}

QStringList ExportRow::values() const {
    QStringList values;
    values.reserve(kKeyedFieldCount);
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (kFields[i].kind != FieldKind::Reserved) values.append(record.value(int(i)));
    return values;
}

// The order must stay that of exportColumns(), because IncidentDatabase::add() binds these cells
// by position.
QStringList ExportRow::cells(const QString& file) const {
    QStringList row;
    row.reserve(2 + kKeyedFieldCount);
    row << file << sha256;
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (kFields[i].kind != FieldKind::Reserved) row.append(record.value(int(i)));
    return row;
}

QStringList ExportRow::csvCells(const QString& file) const {
    // An empty text, not a null one: a null text would be NULL to a database.
    return cells(file) << (bundle.isEmpty() ? QStringLiteral("") : bundle)
                       << QString::number(pictures.size());
}

namespace {

// Keeps every picture's bytes: the rows that carry them to the database.
class KeepingSink final : public bundle::PictureSink {
public:
    explicit KeepingSink(ExportRow* row) : m_row(row) {}
    Wanted incident(const bundle::ReceivedIncident&, QString*) override { return Wanted::Pictures; }
    bool picture(const bundle::ReceivedPicture& p, QByteArrayView bytes, QString*) override {
        m_row->pictures.append({p.name, bytes.toByteArray()});
        return true;
    }

private:
    ExportRow* m_row;
};

} // namespace

ExportRow readExportRow(const bundle::ReceivedPath& path, bool pictureBytes) {
    ExportRow row;
    KeepingSink keep(&row);
    const bundle::ReceivedFile received = bundle::readReceivedFile(path, pictureBytes ? &keep : nullptr);
    if (!received.ok) {
        row = ExportRow();
        row.reason = received.reason;
        return row;
    }
    row.ok = true;
    row.record = IncidentRecord::fromBytes(received.incident.record);
    row.sha256 = received.incident.recordSha256;
    row.bundle = received.incident.bundleName;
    if (!pictureBytes)
        for (const bundle::ReceivedPicture& p : received.incident.pictures)
            row.pictures.append({p.name, {}});
    return row;
}

ExportRow readExportRow(const QString& path, bool pictureBytes) {
    return readExportRow(bundle::ReceivedPath{path, QString()}, pictureBytes);
}

} // namespace morvex::exporting
