#pragma once

// "Morvex_enviadas": the folder beside the data file that keeps every bundle "Preparar envío"
// made, and what the list of sent incidents reads. Reading it changes nothing: every file is
// opened for reading only, through the bundle reader.

#include "lang/lang.h"
#include "record/incident_record.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace morvex::outbox {

inline constexpr const char* kOutboxFolderName = "Morvex_enviadas";

QString outboxPathIn(const QString& programFolder);

// Makes the folder when it is missing. Empty when bundles can be written into it; otherwise
// the reason (a link or a file in its place, or the system's).
QString prepareOutbox(const QString& programFolder);

struct SentIncident {
    QString path;
    QString fileName;
    bool ok = false;
    QString problem; // why the file is no bundle of ours (damaged, foreign), in English
    QByteArray record;
    QString date, company, town;
    QStringList channels; // the channel numbers of the rows in use
    int pictures = 0;
    QDateTime sentAt; // when the bundle was written
};

// Every file of the outbox (hidden ones and folders left out), the newest first.
QList<SentIncident> listOutbox(const QString& programFolder);

// A new incident that keeps the company's section (section 1: the installer's contact data)
// of `from`, and the blank form everywhere else.
IncidentRecord newIncidentFrom(const IncidentRecord& from);

// The channel numbers of the rows in use.
QStringList channelsOf(const IncidentRecord& record);

// The mail's text: company, place, date, the channel rows, how many pictures, the bundle's name.
QString mailBody(Lang lang, const IncidentRecord& record, int pictures, const QString& bundleName);

} // namespace morvex::outbox
