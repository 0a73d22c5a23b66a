#pragma once

// Which incident a record holds, across its edits. Not the record's hash: every edit changes
// that. An incident is the moment it was started (the click of "Empezar", or a new incident
// begun from the outbox) together with its measurement date and company as the form shows
// them. A record from an older release has no start; its date and company alone stand for it.

#include <QDateTime>
#include <QString>

namespace morvex {

class IncidentRecord;

struct IncidentIdentity {
    QDateTime started; // invalid when unknown (an older release's record, or none started yet)
    QString date;      // "Ubicacion_Fecha", "DD/MM/YYYY"
    QString company;   // "Instaladora_empresa"

    bool isEmpty() const { return !started.isValid() && date.isEmpty() && company.isEmpty(); }
};

IncidentIdentity identityOf(const IncidentRecord& record, const QDateTime& started);

// The same incident: the same date and company and, where both know it, the same start.
bool sameIncident(const IncidentIdentity& a, const IncidentIdentity& b);

// Times as the small files beside the data file keep them: UTC, ISO 8601 with milliseconds.
QString stampText(const QDateTime& time);
QDateTime stampFromText(const QString& text);

} // namespace morvex
