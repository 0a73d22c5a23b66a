#pragma once

#include "record/incident_record.h"

#include <QFile>
#include <QString>

namespace morvex {

// "Morvex_datos.dat": fixed 4564-byte records of which only record 1 is used. The file is
// opened once and kept open; record 1 is read and written in place, and whatever follows it
// (further records, a stray tail) is never touched.
class DataFile {
public:
    static constexpr const char* kFileName = "Morvex_datos.dat";

    // The data file's path in a folder: the folder, a separator unless it already ends in one
    // (a drive or file-system root), and the file name.
    static QString pathIn(const QString& folder);

    // A report exists when the length divided by 4564, rounded half to even, is not zero:
    // that is, when the file is longer than 2282 bytes.
    static bool reportExists(qint64 length);

    // Opens for reading and writing, creating the file with length 0 when it does not exist.
    // On failure returns false and gives the system's reason; a file that writeRefusal() turns
    // down (read-only, not a regular file) is not opened.
    bool open(const QString& path, QString* error = nullptr);
    bool isOpen() const { return m_file.isOpen(); }
    QString path() const { return m_path; }
    qint64 length() const;
    bool reportExists() const { return reportExists(length()); }

    // Record 1 as far as the file goes; a missing tail reads as the blank form has it (spaces,
    // "2" in check fields, NUL in reserved fields).
    bool readRecord1(IncidentRecord& record, QString* error = nullptr);

    // Writes the record's 4564 bytes at offset 0, then flushes and syncs. On failure returns
    // false with the system's reason; the caller decides what the user is told.
    // A file of 4564 bytes or more is written in place (bytes 4564 onwards untouched). A shorter
    // file holds nothing beyond the record, so the record goes whole into a new file that takes
    // the old one's place only when complete: a failure (a full disk) leaves the old file as it
    // was instead of half old and half new.
    bool writeRecord1(const IncidentRecord& record, QString* error = nullptr);

    // The same write on a file that is not held open. A file that does not exist is created
    // only by a write that succeeds.
    static bool writeRecord1(const QString& path, const IncidentRecord& record, QString* error = nullptr);

    // The file's length for the size label: "4564 bytes".
    QString sizeText() const;
    static QString sizeText(qint64 length);

    // Record 1 of the file at path as the editor holds it after its load, without keeping the
    // file open: read when the file holds a report, the blank form otherwise. False with the
    // system's reason when the file exists but cannot be read.
    static bool readLoadedRecord(const QString& path, IncidentRecord& record, QString* error = nullptr);

private:
    bool writeInPlace(const IncidentRecord& record, QString* error);

    QString m_path;
    QFile m_file;
};

} // namespace morvex
