#include "editor/core/incident_session.h"

#include "lang/file_reasons.h"
#include "lang/startup_texts.h"
#include "platform/settings_store.h"
#include "settings/settings_catalogue.h"
#include "transfer/read_ini_file_mod.h"

#include <QDir>

namespace morvex {

namespace st = texts::startup;

IncidentSession::IncidentSession(Lang lang, const Services& services, RecordSource form)
    : m_lang(lang), m_services(services), m_form(std::move(form)) {}

QString IncidentSession::folder() const {
    return m_services.folders->programFolder();
}

bool IncidentSession::openDataFile(QString* error) {
    return m_dataFile.open(DataFile::pathIn(folder()), error) && m_dataFile.reportExists();
}

bool IncidentSession::readRecord(IncidentRecord& into, QString* error) {
    return m_dataFile.readRecord1(into, error);
}

bool IncidentSession::writeRecord(QString* error) {
    return m_dataFile.writeRecord1(m_form(), error);
}

bool IncidentSession::writeRecordOrAsk(WriteMoment moment) {
    // "Guardar" writes the record as well, so the data file holds the saved incident while the
    // program stays open (and a later "No" at the close loses only what changed after it).
    const BiText& failed = moment == WriteMoment::Save ? st::writeFailedAtSave : st::writeFailed;
    for (;;) {
        QString error;
        if (writeRecord(&error)) return true;
        const QString text =
            failed.in(m_lang).arg(DataFile::pathIn(folder()), texts::reasonIn(error, m_lang));
        if (m_services.dialogs->message(text, MsgIcon::Critical, MsgButtons::RetryCancel,
                                        st::writeFailedTitle.in(m_lang)) != MsgAnswer::Retry)
            return false;
    }
}

void IncidentSession::beginRun() {
    const SettingsStore& settings = *m_services.settings;
    m_runCount = nextRunCount(readNumTimes(settings));
    m_previousRun = readLastTime(settings, m_services.clock->now());
}

// Nothing reads the mark back.
void IncidentSession::writeFirstRunSection() const {
    const QDir dir(folder());
    morvex::writeFirstRunSection(dir.filePath(QString::fromLatin1(kStartIniName)));
    morvex::writeFirstRunSection(dir.filePath(QString::fromLatin1(kEdicionIniName)));
}

QString IncidentSession::runCounterCaption() const {
    return st::runCounterPrefix.in(m_lang) + QString::number(m_runCount) + st::runCounterSuffix.in(m_lang);
}

QString IncidentSession::previousRunTip() const {
    return st::lastRunTooltip.in(m_lang) + formatLastTime(m_previousRun);
}

void IncidentSession::storeRunCounter() {
    SettingsStore& settings = *m_services.settings;
    writeSetting(settings, setting::NumTimes, QString::number(m_runCount));
    writeSetting(settings, setting::LastTime, formatLastTime(m_services.clock->now()));
    // The earlier settings stay when they cannot be written; the user hears of it once a run.
    if (const QString failure = settings.takeUnreportedFailure(); !failure.isEmpty())
        m_services.dialogs->message(st::settingsNotSaved.in(m_lang).arg(texts::reasonIn(failure, m_lang)),
                                    MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("Morvex"));
}

IncidentSession::CloseOutcome IncidentSession::close(bool editing) {
    if (m_closed) return CloseOutcome::AlreadyClosed;
    if (!editing) {
        // Giving up on a failed write lets the close go on.
        writeRecordOrAsk(WriteMoment::Close);
        storeRunCounter();
        m_closed = true;
        return CloseOutcome::Written;
    }
    const QString text =
        st::closeLine1.in(m_lang) + QStringLiteral("\r\n\r\n\r\n") + st::closeLine2.in(m_lang);
    const MsgAnswer answer =
        m_services.dialogs->message(text, MsgIcon::None, MsgButtons::YesNoOnly, st::closeTitle.in(m_lang));
    storeRunCounter();
    if (answer == MsgAnswer::Yes) writeRecordOrAsk(WriteMoment::Close);
    m_closed = true;
    return answer == MsgAnswer::Yes ? CloseOutcome::EditsKept : CloseOutcome::EditsDropped;
}

} // namespace morvex
