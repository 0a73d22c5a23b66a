#pragma once

#include "bundle/bundle_reader.h"
#include "record/incident_record.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace morvex::exporting {

// The columns of one exported incident: "file", "record_sha256", then the 118 keys of the
// record in catalogue order.
QStringList exportColumns();

// Where the value of the field with this INI key stands among the 118 values of ExportRow
// (catalogue order without the reserved fields); -1 for an unknown key. The record's own
// keyedValueIndexOfKey/keyedValueIndexOfControl, under the export's name.
int exportValueIndex(const char* utf8Key);
int exportValueIndexOfControl(const char* control);

// The columns of export --csv: exportColumns(), then "bundle" (the bundle's file name, empty for
// a loose data file) and "pictures" (how many pictures the bundle carries).
QStringList csvColumns();

// One received file read for export: a loose data file, or the incident a bundle carries.
struct ExportRow {
    bool ok = false;
    QString reason;        // why it was skipped, for the message on standard error
    QString sha256;        // of the 4564 bytes of record 1, lowercase hexadecimal
    IncidentRecord record; // record 1 as the editor reads it
    QString bundle;        // the bundle's file name; empty for a loose data file
    struct Picture {
        QString name;
        QByteArray bytes; // only when read with pictureBytes
    };
    QList<Picture> pictures; // the bundle's pictures, in archive order

    // The 118 values as the editor shows them (spaces stripped). Decoded when asked for, so
    // a record already in the database costs no decoding.
    QStringList values() const;
    // file, sha256, then the values: one row of exportColumns().
    QStringList cells(const QString& file) const;
    // cells() plus bundle and pictures: one row of csvColumns().
    QStringList csvCells(const QString& file) const;
};

// Reads record 1 of a loose data file (its first 4564 bytes, whatever the file's size; a shorter
// file is skipped as incomplete), or the incident of a bundle, checked against its
// incidencia.json. A picture archive is skipped as such. With pictureBytes the bundle's
// pictures come with their bytes (each within the reader's limits).
ExportRow readExportRow(const bundle::ReceivedPath& path, bool pictureBytes = false);
ExportRow readExportRow(const QString& path, bool pictureBytes = false);

} // namespace morvex::exporting
