#include "editor/incident_sending.h"

#include "bundle/bundle_reader.h"
#include "bundle/bundle_writer.h"
#include "lang/file_reasons.h"
#include "lang/outbox_texts.h"
#include "lang/report_texts.h"
#include "outbox/incident_start.h"
#include "outbox/operator_address.h"
#include "outbox/outbox.h"
#include "pictures/picture_archive.h"
#include "pictures/picture_provenance.h"
#include "record/data_file.h"
#include "report/report_printing.h"

#include <QDir>
#include <QFileInfo>

namespace morvex {

namespace rt = texts::report;
namespace ot = texts::outbox;

namespace {

QString bundleProblemText(const bundle::BundleOutcome& outcome, Lang lang) {
    const QString file = QDir::toNativeSeparators(outcome.file);
    switch (outcome.problem) {
    case bundle::BundleProblem::None:
        break;
    case bundle::BundleProblem::Unreadable:
        return rt::sendUnreadable.in(lang).arg(file, texts::reasonIn(outcome.reason, lang));
    case bundle::BundleProblem::NotRegular:
        return rt::sendNotRegular.in(lang).arg(file);
    case bundle::BundleProblem::TooLarge:
        return rt::sendTooLarge.in(lang).arg(file);
    case bundle::BundleProblem::NoReport:
        return rt::sendNoReport.in(lang).arg(file).arg(outcome.size);
    case bundle::BundleProblem::NotWritten:
        return rt::sendNotWritten.in(lang).arg(file, texts::reasonIn(outcome.reason, lang));
    }
    return rt::pagesNotDrawn.in(lang);
}

QString addressProblemText(outbox::AddressProblem problem, Lang lang) {
    using P = outbox::AddressProblem;
    switch (problem) {
    case P::None:
        return {};
    case P::Empty:
        return ot::addressEmpty.in(lang);
    case P::Blank:
        return ot::addressBlank.in(lang);
    case P::LineBreak:
        return ot::addressLineBreak.in(lang);
    case P::QueryOrList:
        return ot::addressQuery.in(lang);
    case P::Mailto:
        return ot::addressMailto.in(lang);
    case P::NotAnAddress:
        return ot::addressNotOne.in(lang);
    case P::Placeholder:
        return ot::addressPlaceholder.in(lang);
    }
    return ot::addressNotOne.in(lang);
}

} // namespace

IncidentSending::IncidentSending(Lang lang, const Services& services, Form form, QObject* parent)
    : QObject(parent), m_lang(lang), m_services(services), m_form(std::move(form)) {}

QString IncidentSending::folder() const {
    return m_services.folders->programFolder();
}

IncidentIdentity IncidentSending::currentIdentity() const {
    return identityOf(m_form.record(), outbox::readIncidentStart(folder()));
}

bool IncidentSending::wentOut(const IncidentRecord& record) const {
    if (identityOf(record, {}).isEmpty()) return true;
    for (const outbox::SentIncident& s : outbox::listOutbox(folder()))
        if (s.ok && s.record == record.bytes()) return true;
    return false;
}

void IncidentSending::incidentStarted() {
    outbox::writeIncidentStart(folder(), m_services.clock->now());
}

void IncidentSending::incidentCleared() {
    outbox::clearIncidentStart(folder());
}

QString IncidentSending::askAddress() {
    SettingsStore& settings = *m_services.settings;
    const QString kept = outbox::storedAddress(settings);
    if (!m_services.textRequest) return kept;
    TextQuestion question;
    question.title = ot::addressTitle.in(m_lang);
    question.text = ot::addressText.in(m_lang);
    question.initial = kept;
    question.acceptText = ot::addressOk.in(m_lang);
    question.cancelText = ot::addressCancel.in(m_lang);
    const Lang lang = m_lang;
    question.problem = [lang](const QString& typed) {
        return addressProblemText(outbox::addressProblem(typed), lang);
    };
    const std::optional<QString> answer = m_services.textRequest(question);
    if (!answer || outbox::addressProblem(*answer) != outbox::AddressProblem::None) return QString();
    const QString address = outbox::cleanAddress(*answer);
    if (address != kept) outbox::storeAddress(settings, address);
    return address;
}

QString IncidentSending::prepare() {
    if (m_form.focusAway) m_form.focusAway();
    const QString to = askAddress();
    if (to.isEmpty()) return QString();
    // The bundle carries the data file as it is on disk: first the form goes into it.
    if (!m_form.save()) return QString();
    const QString folder = this->folder();
    const IncidentRecord record = m_form.record();

    // The pictures go with the incident they were packed for; any others only when the user
    // says so.
    const pictures::PictureJudgement judgement =
        pictures::judgePictures(folder, identityOf(record, outbox::readIncidentStart(folder)));
    bool withPictures = judgement.belonging == pictures::PictureBelonging::Belongs ||
                        judgement.belonging == pictures::PictureBelonging::Unreadable;
    if (judgement.belonging != pictures::PictureBelonging::NoArchive && !withPictures) {
        const QString count = QString::number(judgement.count);
        const QDateTime packed = judgement.packedAt.toLocalTime();
        const QString day = packed.toString(QStringLiteral("dd/MM/yyyy"));
        const QString time = packed.toString(QStringLiteral("HH:mm"));
        QString text;
        switch (judgement.belonging) {
        case pictures::PictureBelonging::Older:
            text = ot::picturesOlder.in(m_lang).arg(count, day, time);
            break;
        case pictures::PictureBelonging::Other:
            text = ot::picturesOther.in(m_lang).arg(count, day, time, judgement.packedFor.company,
                                                    judgement.packedFor.date);
            break;
        default:
            text = ot::picturesUnknown.in(m_lang).arg(count, day, time);
            break;
        }
        withPictures =
            m_services.dialogs->message(text + QStringLiteral("\n\n") + ot::picturesQuestion.in(m_lang),
                                        MsgIcon::Exclamation, MsgButtons::YesNo,
                                        ot::picturesTitle.in(m_lang)) == MsgAnswer::Yes;
    }

    if (const QString refusal = outbox::prepareOutbox(folder); !refusal.isEmpty()) {
        m_services.dialogs->message(
            ot::outboxUnusable.in(m_lang).arg(QDir::toNativeSeparators(outbox::outboxPathIn(folder)),
                                              texts::reasonIn(refusal, m_lang)),
            MsgIcon::Critical, MsgButtons::Ok, rt::sendFailedTitle.in(m_lang));
        return QString();
    }
    bundle::BundleInput input;
    input.dataFile = DataFile::pathIn(folder);
    if (withPictures) input.pictureArchive = pictures::archivePathIn(folder);
    input.now = m_services.clock->now();
    QString drawError;
    input.reportPdf = reportPdf(m_form.report(), &drawError);
    // Pages that could not be drawn leave the outcome without a problem of the bundle's own.
    bundle::BundleOutcome outcome;
    if (!input.reportPdf.isEmpty())
        outcome = bundle::writeBundle(
            input, QDir(outbox::outboxPathIn(folder)).filePath(bundle::bundleFileName(record)));
    if (!outcome.written) {
        m_services.dialogs->message(rt::sendFailed.in(m_lang).arg(bundleProblemText(outcome, m_lang)),
                                    MsgIcon::Critical, MsgButtons::Ok, rt::sendFailedTitle.in(m_lang));
        return QString();
    }
    // The pictures went out with this incident: the next one starts without them.
    if (withPictures) {
        QString error;
        if (!pictures::removeArchive(folder, &error))
            m_services.dialogs->message(ot::picturesNotRemoved.in(m_lang).arg(
                                            QDir::toNativeSeparators(pictures::archivePathIn(folder)),
                                            texts::reasonIn(error, m_lang)),
                                        MsgIcon::Exclamation, MsgButtons::Ok, rt::sendEntry.in(m_lang));
    }

    MailDraft draft;
    draft.to = to;
    draft.subject =
        rt::sendSubject.in(m_lang).arg(outcome.manifest.company, outcome.manifest.measurementDate);
    draft.attachment = outcome.path;
    draft.body = outbox::mailBody(m_lang, record, withPictures ? judgement.count : 0,
                                  QFileInfo(outcome.path).fileName());
    handOver(draft);
    return outcome.path;
}

void IncidentSending::sendAgain(const QString& bundlePath) {
    const bundle::ReceivedFile received = bundle::readReceivedFile(bundlePath);
    if (!received.ok) {
        m_services.dialogs->message(
            rt::sendFailed.in(m_lang).arg(ot::damaged.in(m_lang).arg(received.reason)), MsgIcon::Critical,
            MsgButtons::Ok, rt::sendFailedTitle.in(m_lang));
        return;
    }
    const QString to = askAddress();
    if (to.isEmpty()) return;
    const IncidentRecord record = IncidentRecord::fromBytes(received.incident.record);
    MailDraft draft;
    draft.to = to;
    draft.subject = rt::sendSubject.in(m_lang).arg(received.incident.manifest.company,
                                                   received.incident.manifest.measurementDate);
    draft.attachment = bundlePath;
    draft.body = outbox::mailBody(m_lang, record, int(received.incident.pictures.size()),
                                  QFileInfo(bundlePath).fileName());
    handOver(draft);
}

void IncidentSending::handOver(const MailDraft& draft) {
    const QString path = draft.attachment;
    m_services.shell->composeMail(draft, this, [this, path](bool handedOver, const QString&) {
        const QString shown = QDir::toNativeSeparators(path);
        if (handedOver) {
            m_form.status(ot::statusSent.in(m_lang).arg(QFileInfo(path).fileName()));
            return;
        }
        m_form.status(ot::statusNoMail.in(m_lang).arg(shown));
        if (m_services.dialogs->message(rt::sendNoMail.in(m_lang).arg(shown), MsgIcon::Information,
                                        MsgButtons::YesNo, rt::sendEntry.in(m_lang)) != MsgAnswer::Yes)
            return;
        const QString folder = QFileInfo(path).absolutePath();
        if (!m_services.shell->openFolder(folder))
            m_services.dialogs->message(rt::folderNotOpened.in(m_lang).arg(QDir::toNativeSeparators(folder)),
                                        MsgIcon::Exclamation);
    });
}

} // namespace morvex
