#pragma once

#include "record/incident_record.h"

#include <QString>
#include <QStringList>

namespace morvex::exporting {

// The columns of one exported incident: "file", "record_sha256", then the 118 keys of the
// record in catalogue order.
QStringList exportColumns();

// Where the value of the field with this INI key stands among the 118 values of ExportRow
// (catalogue order without the reserved fields); -1 for an unknown key.
int exportValueIndex(const char* utf8Key);
int exportValueIndexOfControl(const char* control);

// One data file read for export.
struct ExportRow {
    enum class Status {
        Ok,
        NotAFile,   // missing, a folder, a device
        Unreadable, // the system refused to read it
        NoReport,   // 2282 bytes or less: the editor would show an empty form
    };
    Status status = Status::NotAFile;
    QString reason;        // why it was skipped, for the message on standard error
    QString sha256;        // of the 4564 bytes of record 1, lowercase hexadecimal
    IncidentRecord record; // record 1 as the editor reads it

    // The 118 values as the editor shows them (spaces stripped). Decoded when asked for, so
    // a record already in the database costs no decoding.
    QStringList values() const;
    // file, sha256, then the values: one row of exportColumns().
    QStringList cells(const QString& file) const;
};

// Reads record 1 of a data file. Only the first 4564 bytes are read, whatever the file's size;
// a file of 2283 to 4563 bytes has its missing tail read as the blank form.
ExportRow readExportRow(const QString& path);

} // namespace morvex::exporting
