#include "desk/desk_imports.h"

#include "desk/inbox.h"
#include "lang/desk_texts.h"
#include "lang/import_texts.h"
#include "platform/settings_store.h"
#include "settings/settings_catalogue.h"

#include <QDir>
#include <QFileInfo>

namespace morvex::desk {

namespace t = texts::desk;

DeskImports::DeskImports(Lang lang, const Services& services, QObject* parent)
    : QObject(parent), m_lang(lang), m_services(services) {
    // The panel goes into the window's dock, which owns it from then on.
    m_panel = new ImportPanel(lang, services);
    // This hears of an ended import before the inbox, which may start the next one.
    connect(m_panel, &ImportPanel::finished, this, &DeskImports::ended);
    m_inbox = new Inbox(services, m_panel, this);
}

DeskImports::~DeskImports() {
    if (m_panel && !m_panel->parent()) delete m_panel;
}

void DeskImports::stop() {
    m_panel->stop();
    m_inbox->watch(QString(), nullptr);
    m_store = nullptr;
}

void DeskImports::setStore(exporting::IncidentStore* store) {
    m_store = store;
    if (const QString watched = folder(); !watched.isEmpty()) m_inbox->watch(watched, store);
}

const QString& DeskImports::folder() const {
    return m_inbox->folder();
}

void DeskImports::importPaths(const QStringList& paths) {
    if (!m_store || !m_store->isOpen()) {
        m_services.dialogs->message(t::noDatabase.in(m_lang), MsgIcon::Exclamation, MsgButtons::Ok,
                                    t::windowTitle.in(m_lang));
        return;
    }
    ImportJob job;
    job.target = m_store->target();
    job.paths = paths;
    m_panel->start(std::move(job));
}

void DeskImports::watch(const QString& folder) {
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    writeSetting(*m_services.settings, setting::DeskInbox, absolute);
    m_inbox->watch(absolute, m_store);
    emit message(t::inboxWatching.in(m_lang).arg(QDir::toNativeSeparators(absolute)));
}

void DeskImports::resume() {
    const QString folder = readSetting(*m_services.settings, setting::DeskInbox);
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) watch(folder);
}

void DeskImports::scan() {
    m_inbox->scan();
}

QString DeskImports::summaryOf(Lang lang, const ImportResult& result) {
    const exporting::ImportSummary& s = result.summary;
    if (s.failed)
        return texts::imports::failedAt.in(lang).arg(result.job.target.describe(), s.error).arg(s.read);
    if (s.cancelled)
        return texts::imports::stopped.in(lang).arg(s.read).arg(s.total).arg(s.added).arg(s.already).arg(
            s.skipped);
    if (s.total > 0 || !result.lines.isEmpty())
        return t::importSummary.in(lang).arg(s.read).arg(s.added).arg(s.already).arg(s.skipped);
    return QString();
}

void DeskImports::ended(const ImportResult& result) {
    const exporting::ImportSummary& s = result.summary;
    if (const QString text = summaryOf(m_lang, result); !text.isEmpty()) {
        emit message(text);
        // The inbox tries again at its next look; a box every few seconds would help nobody.
        if (s.failed && !result.job.inbox)
            m_services.dialogs->message(text, MsgIcon::Critical, MsgButtons::Ok, t::windowTitle.in(m_lang));
    }
    if (s.added > 0 && m_store && m_store->isOpen()) emit added();
}

} // namespace morvex::desk
