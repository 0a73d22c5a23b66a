#pragma once

#include "record/field_catalogue.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace morvex {

// One incident as the 4564 bytes it has on disk: 128 fixed-width text fields in Windows-1252,
// space padded. A new record is all NUL bytes (what the editor holds before any read); the
// reserved bytes keep whatever a read brought in, so a read followed by a write leaves them as
// they were.
class IncidentRecord {
public:
    IncidentRecord();

    // What an untouched, empty editor writes: spaces in every text field, "2" in every check
    // field, NUL bytes in the reserved fields.
    static IncidentRecord blankForm();

    // Record from the first bytes of a file. Bytes beyond the end of `bytes` read as the blank
    // form has them (see blankForm()); bytes beyond 4564 are ignored.
    static IncidentRecord fromBytes(const QByteArray& bytes);

    const QByteArray& bytes() const { return m_bytes; }

    // The field's text as stored, padding included.
    QString field(int index) const;
    // The field's text as a control shows it: leading and trailing spaces removed (spaces only;
    // NUL bytes, tabs and line breaks stay).
    QString value(int index) const;
    // Stores text left-aligned, padded with spaces and cut to the field's width in bytes.
    // Characters outside Windows-1252 are stored as '?'.
    void setField(int index, const QString& text);

    // A check field's state, 0, 1 or 2; nullopt when the stripped field holds anything else.
    std::optional<int> checkState(int index) const;

    // The 30 reserved bytes at offsets 1175 to 1204.
    QByteArray reserved() const;
    // Shorter input is completed with NUL bytes, longer input cut.
    void setReserved(const QByteArray& thirtyBytes);

    // Spaces-only trimming, as done on every field read into a control.
    static QString stripSpaces(const QString& text);

private:
    QByteArray m_bytes;
};

} // namespace morvex
