#pragma once

// Sending the incident: "Preparar envío" and "Enviar de nuevo" of the outbox. The working
// group's address is asked for (and kept), the pictures go only with the incident they were
// packed for (or when the user says so), the bundle is kept in the outbox with the pictures
// that went in it, and the mail program gets it with a summary of the incident as its text.

#include "lang/lang.h"
#include "platform/services.h"
#include "record/incident_identity.h"
#include "record/incident_record.h"

#include <QObject>

#include <functional>

namespace morvex {

class IncidentSending final : public QObject {
    Q_OBJECT
public:
    // What sending asks of the form.
    struct Form {
        std::function<void()> focusAway;            // before the address is asked
        std::function<bool()> save;                 // the form into the data file; false: given up
        std::function<IncidentRecord()> record;     // the form's record as it stands
        std::function<QString()> report;            // the report of what the form shows
        std::function<void(const QString&)> status; // a text for the host's status line
    };
    // The data file, the pictures and the outbox are in the services' program folder.
    IncidentSending(Lang lang, const Services& services, Form form, QObject* parent);

    // The incident of the form as one file in the outbox, handed to the mail program. Returns
    // the bundle's path; empty when none was made (a box said why, or the user cancelled).
    QString prepare();
    // A bundle of the outbox handed to the mail program once more, unchanged.
    void sendAgain(const QString& bundlePath);

    // Whether the incident of this record went out: its very record is in the outbox (or the
    // record holds no incident at all).
    bool wentOut(const IncidentRecord& record) const;

    // The incident in the form: when it was started, its date and company.
    IncidentIdentity currentIdentity() const;
    // "Empezar" starts an incident now; the clearing button leaves none.
    void incidentStarted();
    void incidentCleared();

private:
    // The address to send to, asked for with the kept one offered; empty when cancelled.
    QString askAddress();
    void handOver(const MailDraft& draft);

    QString folder() const;

    Lang m_lang;
    Services m_services;
    Form m_form;
};

} // namespace morvex
