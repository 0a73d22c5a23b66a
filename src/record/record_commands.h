#pragma once

#include "record/incident_record.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QTextStream>

#include <optional>

namespace morvex {

// A value on one line of text output: CR and LF as \r and \n, other control characters (and
// the Unicode line and paragraph separators) as \xNN or \uNNNN, so that no value can end a line
// or forge the next one. Everything else, backslashes included, stays as it is.
QString escapedLineBreaks(const QString& value);

// morvex-tool record show FILE [--json|--rows] | record write FILE (JSON object on standard input).
// Returns the exit status: 0 on success, 2 on bad input, in which case nothing was written.
int runRecordCommand(const QStringList& args, QTextStream& in, QTextStream& out, QTextStream& err);

extern const char* const kRecordCommandUsage;

// What record write takes from its standard input, checked: fields by index with their new
// text, and the reserved bytes when given.
struct RecordInput {
    QList<QPair<int, QString>> values;
    std::optional<QByteArray> reserved;
};

// Checks record write's input: valid UTF-8 (a byte-order mark may come first), strict JSON
// (control characters inside strings only as escapes), one object of known keys, compared
// whole, to text values. On bad input returns false with the message, naming the byte offset
// where the input goes wrong.
bool parseRecordInput(const QByteArray& input, RecordInput* parsed, QString* error);
void applyRecordInput(const RecordInput& input, IncidentRecord& record);

// The offset of the first byte where bytes stop being valid UTF-8 (overlong forms, surrogates
// and code points beyond U+10FFFF are invalid), or -1 when all of it is.
qsizetype invalidUtf8Offset(QByteArrayView bytes);

} // namespace morvex
