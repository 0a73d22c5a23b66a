#pragma once

// When the incident in record 1 was started, kept beside the data file in
// "Morvex_incidencia.ini" ([Incidencia] Inicio=<UTC, ISO 8601>): the record's format has no
// room for it. "Empezar" and a new incident from the outbox write it; the clearing button
// removes it. A data file from an older release has none: its incident's start is unknown.

#include <QDateTime>
#include <QString>

namespace morvex::outbox {

inline constexpr const char* kIncidentStartFileName = "Morvex_incidencia.ini";

QString incidentStartPathIn(const QString& programFolder);
// Invalid when there is none (or it cannot be read).
QDateTime readIncidentStart(const QString& programFolder);
bool writeIncidentStart(const QString& programFolder, const QDateTime& started, QString* error = nullptr);
void clearIncidentStart(const QString& programFolder);

} // namespace morvex::outbox
