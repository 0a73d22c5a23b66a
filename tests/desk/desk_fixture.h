/*
 * Derives the varying cells of an incident from its number through remainders, so tests can work
 * out expected counts without asking a database. fixtureRecord fills a blank form and the
 * functions after it build on that record: one flattens it into the cells a store takes, one puts
 * its bytes on disk, and one adds a run of them in a single import. Nothing is kept between calls.
 * Changing a divisor or a table's length moves traits to other incidents, and the desk tests name
 * some by number, such as 22 and 26.
 */
#pragma once

// Made-up received incidents for the desk's tests and benchmark: varied companies, provinces,
// dates, channel rows (some below norm, some typed in ways that do not parse) and coordinates in
// the common forms (and some addresses). Deterministic: incident i is always the same.

#include "export/export_rows.h"
#include "export/incident_store.h"
#include "record/field_catalogue.h"
#include "record/incident_record.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QString>
#include <QStringList>

#include <array>

namespace morvex::test {

struct FixtureTown {
    const char* town;
    const char* province;
    double lat, lon;
};

inline constexpr std::array<FixtureTown, 12> kFixtureTowns = {{
    {"Barcelona", "Barcelona", 41.38, 2.17},
    {"Girona", "Girona", 41.98, 2.82},
    {"Lleida", "Lleida", 41.61, 0.62},
    {"Reus", "Tarragona", 41.15, 1.11},
    {"Madrid", "Madrid", 40.42, -3.70},
    {"Valencia", "Valencia", 39.47, -0.38},
    {"Sevilla", "Sevilla", 37.39, -5.98},
    {"Málaga", "Málaga", 36.72, -4.42},
    {"A Coruña", "A Coruña", 43.36, -8.41},
    {"Zaragoza", "Zaragoza", 41.65, -0.88},
    {"Palma", "Illes Balears", 39.57, 2.65},
    {"Las Palmas", "Las Palmas", 28.12, -15.43},
}};

// The length equals the divisor that picks the form of the coordinates in fixtureRecord, so the
// two are tied: entry 0 always comes with an address, entry 1 with the N/S, E/W form.
inline constexpr std::array<const char*, 7> kFixtureCompanies = {
    "Antenas Martí",   "Telecom Sur",   "Instalaciones Pérez", "Senyal Nord",
    "Digital Levante", "Parabólicas Ñ", "Antenistes 100%"};

inline void setKey(IncidentRecord& r, const char* key, const QString& value) {
    r.setField(fieldIndexOfKey(key), value);
}

// Incident i. Every 7th has an address instead of coordinates, every 11th a MER row below the
// norm's 21 dB, every 13th a level that does not parse.
inline IncidentRecord fixtureRecord(int i) {
    IncidentRecord r = IncidentRecord::blankForm();
    const FixtureTown& town = kFixtureTowns[std::size_t(i) % kFixtureTowns.size()];
    setKey(r, "Instaladora_empresa",
           QString::fromUtf8(kFixtureCompanies[std::size_t(i) % kFixtureCompanies.size()]));
    setKey(r, "Instaladora_persona", QStringLiteral("Técnico %1").arg(i));
    setKey(r, "Instaladora_fijo", QStringLiteral("93%1").arg(1000000 + i));
    setKey(r, "Instaladora_localidad", QString::fromUtf8(town.town));
    setKey(r, "Instaladora_provincia", QString::fromUtf8(town.province));
    setKey(r, "Instaladora_Cpostal", QStringLiteral("%1").arg(8000 + i % 900, 5, 10, QLatin1Char('0')));
    // Spreads a town's incidents by up to 0.16 degrees north and 0.18 west; no table entry is near
    // enough to zero to change sign. Incident 22 is in Palma: 22 % 17 = 5 and 22 % 19 = 3 give
    // 39.62 and 2.62.
    const double lat = town.lat + (i % 17) * 0.01, lon = town.lon - (i % 19) * 0.01;
    QString coordinates;
    switch (i % 7) {
    case 0:
        coordinates = QStringLiteral("Calle Mayor %1, bajos").arg(i % 90 + 1);
        break;
    case 1:
        coordinates = QStringLiteral("%1 %2, %3 %4")
                          .arg(std::abs(lat), 0, 'f', 4)
                          .arg(lat >= 0 ? "N" : "S")
                          .arg(std::abs(lon), 0, 'f', 4)
                          .arg(lon >= 0 ? "E" : "W");
        break;
    default:
        coordinates = QStringLiteral("%1,%2").arg(lat, 0, 'f', 4).arg(lon, 0, 'f', 4);
        break;
    }
    setKey(r, "Instaladora_observaciones", coordinates);
    // Runs from 1 January 2012 to 30 November 2013, then repeats: incident 852 has the date of
    // 152, 1 June 2012.
    const QDate date = QDate(2012, 1, 1).addDays(i % 700);
    setKey(r, "Ubicacion_Fecha", date.toString(QStringLiteral("dd/MM/yyyy")));
    setKey(r, "Ubicacion_SeñalRecibe",
           i % 5 == 0 ? QStringLiteral("Satélite") : QStringLiteral("Digital (TDT)"));
    setKey(r, "Ubicacion_NombreCentro", i % 2 ? QStringLiteral("Collserola") : QStringLiteral("Torrespaña"));
    setKey(r, "Tecnicos_Comentario", QStringLiteral("Pixelado en horas punta.\r\nIncidencia %1.").arg(i));
    const int rows = 1 + i % 5;
    for (int row = 1; row <= rows; ++row) {
        const QByteArray n = QByteArray::number(row);
        // Channel keys count from 11 while the row's other keys count from 1. The joined key is a
        // temporary that lives until setKey returns, so its constData stays valid for the call.
        setKey(r, ("Frecuencias_Canal" + QByteArray::number(10 + row)).constData(),
               QString::number(21 + (i + row * 7) % 48));
        setKey(r, ("Frecuencias_Check" + n).constData(), QStringLiteral("1"));
        const bool badLevel = i % 13 == 0 && row == 1;
        setKey(r, ("Frecuencias_Tension" + n).constData(),
               badLevel ? QStringLiteral("n/d")
                        : QString::number(50 + (i + row) % 18) + QStringLiteral(".5"));
        setKey(r, ("Frecuencias_Ber" + n).constData(),
               row % 2 ? QStringLiteral("1E-5") : QStringLiteral("<1E-8"));
        // The low MER goes in the last row and the unreadable level in the first. Incident 143 has
        // both, in rows 4 and 1 of its four; incident 0 has a single row that carries both.
        const bool lowMer = i % 11 == 0 && row == rows;
        setKey(r, ("Frecuencias_Mer" + n).constData(),
               lowMer ? QStringLiteral("18.2") : QString::number(24 + (i + row) % 9) + QStringLiteral(".0"));
        setKey(r, ("Frecuencias_Cn" + n).constData(), QStringLiteral("30"));
    }
    return r;
}

// The incident as morvex-tool export reads it from a data file named `file`.
inline exporting::IncidentStore::Incoming fixtureIncoming(int i, const QString& file) {
    const IncidentRecord r = fixtureRecord(i);
    exporting::IncidentStore::Incoming in;
    // The order matters: file name, hash, then the field values in catalogue order without the
    // reserved ones, so values start at index 2. The hash covers the record and not the name, so
    // one incident under two names gives the same hash.
    in.cells = QStringList{
        file, QString::fromLatin1(QCryptographicHash::hash(r.bytes(), QCryptographicHash::Sha256).toHex())};
    for (std::size_t f = 0; f < kFields.size(); ++f)
        if (kFields[f].kind != FieldKind::Reserved) in.cells.append(r.value(int(f)));
    return in;
}

// Writes incident i as a data file (record 1 only).
inline bool writeFixtureFile(int i, const QString& path) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(fixtureRecord(i).bytes()) == kRecordSize;
}

// Fills a store with incidents 0 to count - 1 in one import.
inline bool fillFixtureStore(exporting::IncidentStore& store, int count, QString* error) {
    if (!store.beginImport(error)) return false;
    // An answer other than Added, a duplicate included, returns before the commit, so true means
    // that all the incidents went in as new ones.
    for (int i = 0; i < count; ++i) {
        QString storedAs;
        if (store.add(fixtureIncoming(i, QStringLiteral("inbox/incidencia_%1.dat").arg(i)),
                      QStringLiteral("2012-03-05T10:30:00Z"), &storedAs,
                      error) != exporting::IncidentStore::Added::Added)
            return false;
    }
    return store.commitImport(error);
}

} // namespace morvex::test
