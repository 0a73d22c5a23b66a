#pragma once

// The values one incident is stored with, made once for whichever engine writes them: its row
// of "incidents" (the columns of incidentColumns()) and its rows of "channels" (the columns of
// channelColumns() after "incident", whose id is the database's). IncidentStore binds them to
// its prepared statements; a writer of batches (COPY, multi-row inserts) reads them as they are.
//
// Texts are UTF-8, one after the other in one buffer: an incident read from a data file is
// decoded from its Windows-1252 bytes straight into it, without a QString per value.

#include "norm/norm.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <vector>

namespace morvex::exporting {

struct ImportRow {
    enum class Kind : quint8 { Null, Integer, Real, Text };
    struct Value {
        Kind kind = Kind::Null;
        qint64 integer = 0;
        double real = 0;
        qsizetype at = 0, size = 0; // a text: these bytes of texts
    };
    // "row_number", "channel", "ad_state", then per measure its number and kind.
    static constexpr std::size_t kChannelValues = 9;
    using ChannelValues = std::array<Value, kChannelValues>;

    QByteArray texts;
    std::vector<Value> incident;         // incidentColumns(), in order
    std::vector<ChannelValues> channels; // the incident's channel rows, top to bottom

    QByteArrayView text(const Value& v) const { return QByteArrayView(texts).sliced(v.at, v.size); }
    // The value as QtSql binds it: a typed null, a number or a QString.
    QVariant variant(const Value& v) const;
};

// The columns of ImportRow::incident: exportColumns(), "imported_at", then the values derived on
// import (see incident_store.h).
const QStringList& incidentColumns();
// The columns of a channel row, "incident" first (the id, bound by the writer).
const QStringList& channelColumns();

// The incident's values from the cells of exportColumns() (file, record_sha256, the 118 values).
// postgres: a NUL character becomes U+FFFD (PostgreSQL's texts cannot hold U+0000). The cells
// must be exportColumns().size() long.
ImportRow importRow(const QStringList& cells, const QString& importedAt, int pictureCount,
                    const norm::NormLimits& limits, bool postgres);
// The same from the bytes of record 1 (kRecordSize of them) as a data file holds them: the
// values are those ExportRow::cells() would give.
ImportRow importRow(const QString& file, const QString& recordSha256, QByteArrayView record,
                    const QString& importedAt, int pictureCount, const norm::NormLimits& limits,
                    bool postgres);

// The fields the desk's text search looks in, with the file: one column to search instead of
// six, lowercased, with the same case folding in both engines (SQLite's LIKE folds ASCII only).
inline constexpr const char* kSearchedFields[] = {"Instaladora_empresa", "Instaladora_localidad",
                                                  "Instaladora_provincia", "Ubicacion_SeñalRecibe",
                                                  "Ubicacion_NombreCentro"};

// What the desk's text search looks in (the "search_text" column): the searched fields of the
// 118 values and the file, lowercased, one per line.
QString searchTextOf(const QString& file, const QStringList& values);

} // namespace morvex::exporting
