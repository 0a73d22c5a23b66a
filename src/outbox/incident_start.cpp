#include "outbox/incident_start.h"

#include "record/incident_identity.h"
#include "transfer/ini_document.h"

#include <QDir>
#include <QFile>

namespace morvex::outbox {

namespace {
const QString kSection = QStringLiteral("Incidencia");
const QString kKey = QStringLiteral("Inicio");
} // namespace

QString incidentStartPathIn(const QString& programFolder) {
    return QDir(programFolder).filePath(QString::fromLatin1(kIncidentStartFileName));
}

QDateTime readIncidentStart(const QString& programFolder) {
    IniDocument ini;
    if (!ini.load(incidentStartPathIn(programFolder))) return {};
    return stampFromText(ini.value(kSection, kKey).value_or(QString()));
}

bool writeIncidentStart(const QString& programFolder, const QDateTime& started, QString* error) {
    IniDocument ini;
    ini.replaceSection(kSection, {{kKey, stampText(started)}});
    return ini.save(incidentStartPathIn(programFolder), error);
}

void clearIncidentStart(const QString& programFolder) {
    QFile::remove(incidentStartPathIn(programFolder));
}

} // namespace morvex::outbox
