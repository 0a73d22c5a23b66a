#include "record/incident_identity.h"

#include "record/field_catalogue.h"
#include "record/incident_record.h"

namespace morvex {

namespace {
QString shown(const IncidentRecord& record, const char* key) {
    const QString value = record.value(fieldIndexOfKey(key));
    // A field that was never written holds NUL bytes; the form shows it empty.
    const qsizetype nul = value.indexOf(QChar(0));
    return nul < 0 ? value : IncidentRecord::stripSpaces(value.left(nul));
}
} // namespace

IncidentIdentity identityOf(const IncidentRecord& record, const QDateTime& started) {
    return {started, shown(record, "Ubicacion_Fecha"), shown(record, "Instaladora_empresa")};
}

bool sameIncident(const IncidentIdentity& a, const IncidentIdentity& b) {
    if (a.date != b.date || a.company != b.company) return false;
    if (a.started.isValid() && b.started.isValid()) return a.started == b.started;
    return true;
}

QString stampText(const QDateTime& time) {
    return time.isValid() ? time.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QDateTime stampFromText(const QString& text) {
    QDateTime time = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!time.isValid()) time = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    // Only the four-digit years this program writes (and reads back).
    const int year = time.toUTC().date().year();
    if (!time.isValid() || year < 1 || year > 9999) return {};
    return time;
}

} // namespace morvex
