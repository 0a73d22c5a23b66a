#pragma once

#include "record/incident_record.h"

#include <QString>
#include <QStringList>

namespace morvex::exporting {

// The columns of one exported incident: "file", "record_sha256", the 118 keys of the record in
// catalogue order, then "bundle" (the bundle's file name, empty for a loose data file) and
// "pictures" (the number of pictures the bundle carries).
QStringList exportColumns();

// One received file read for export: a bundle or a loose data file.
struct ExportRow {
    bool ok = false;
    QString reason;        // why it was skipped, for the message on standard error
    QString sha256;        // of the 4564 bytes of record 1, lowercase hexadecimal
    IncidentRecord record; // record 1 as the editor reads it
    QString bundle;        // the bundle's file name; empty for a loose data file
    int pictures = 0;

    // The 118 values as the editor shows them (spaces stripped). Decoded when asked for, so
    // a record already in the database costs no decoding.
    QStringList values() const;
    // file, sha256, the values, bundle, pictures: one row of exportColumns().
    QStringList cells(const QString& file) const;
};

// Reads record 1 of a data file (only its first 4564 bytes, whatever the file's size; a file of
// 2283 to 4563 bytes has its missing tail read as the blank form), or the incident a bundle
// carries, checked against its incidencia.json. A picture archive is skipped as such.
ExportRow readExportRow(const QString& path);

} // namespace morvex::exporting
