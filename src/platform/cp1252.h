#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace morvex {

// Windows-1252, the 8-bit code page of the Spanish and Catalan systems the files come from.
// Every byte decodes; the five bytes the code page leaves unassigned map to the C1 controls
// U+0081, U+008D, U+008F, U+0090 and U+009D and back, so any byte survives a round trip.
// A character the code page lacks is written as '?' (one '?' per character, also for a
// character outside the Basic Multilingual Plane).
QString decodeCp1252(QByteArrayView bytes);
QByteArray encodeCp1252(const QString& text);
// The same text as decodeCp1252(bytes), appended to *utf8 as UTF-8 (no QString on the way).
void appendCp1252AsUtf8(QByteArrayView bytes, QByteArray* utf8);

} // namespace morvex
