#include "app/arranque.h"

#include "app/mdi_morvex.h"
#include "editor/incident_editor.h"
#include "lang/file_reasons.h"
#include "lang/startup_texts.h"
#include "lang/toolkit_texts.h"
#include "pictures/picture_archive.h"
#include "platform/file_rules.h"
#include "platform/program_lock.h"
#include "platform/settings_store.h"
#include "platform/system_services.h"
#include "record/data_file.h"
#include "settings/settings_catalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWindow>

namespace morvex {

namespace st = texts::startup;

namespace {
// The texts shown before an editor exists follow the stored language.
Lang storedLanguage(const SettingsStore& settings) {
    return readSetting(settings, setting::Sorvekhijo) == QLatin1String("Castellano") ? Lang::Spanish
                                                                                     : Lang::Catalan;
}
} // namespace

Arranque_FRM::Arranque_FRM(const Services& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_labelPasword(new QLabel(this)) {
    setObjectName(QStringLiteral("Arranque_FRM"));
    m_labelPasword->setObjectName(QStringLiteral("Label_Pasword"));
    m_labelPasword->setText(QStringLiteral("Pasword"));
    m_labelPasword->hide();
}

Arranque_FRM::~Arranque_FRM() {
    m_heldWrites.reset();
}

IncidentEditor* Arranque_FRM::editor() const {
    return m_editor.data();
}

// A folder is usable when this copy holds its lock and the data file opens for writing there.
Arranque_FRM::Probe Arranque_FRM::probeFolder(const QString& folder, QString* reason) {
    m_lock.reset();
    const QString dataPath = DataFile::pathIn(folder);
    if (!QDir().mkpath(folder)) {
        *reason = QStringLiteral("the folder cannot be created");
        return Probe::Unusable;
    }
    auto lock = std::make_unique<ProgramLock>(QDir(folder).filePath(QStringLiteral("Morvex.lock")));
    const LockOutcome locked = lock->take();
    if (locked != LockOutcome::Taken) {
        if (locked == LockOutcome::InUse) return Probe::InUse;
        QFile probe(dataPath);
        *reason = probe.open(QIODevice::ReadWrite) ? QStringLiteral("the folder cannot be written")
                                                   : probe.errorString();
        return Probe::Unusable;
    }
    // What killed runs left in the folder and in its picture folder: files of our own temporary
    // names, older than this lock, whose process is gone.
    QDateTime lockTime = QFileInfo(lock->fileName()).lastModified();
    if (!lockTime.isValid()) lockTime = m_services.clock->now();
    removeStaleTemporaries(folder, lockTime);
    if (const QString pictures = pictures::extractFolderIn(folder); folderRefusal(pictures).isEmpty())
        removeStaleTemporaries(pictures, lockTime);
    // The editor's own open: a read-only data file is unusable for an administrator as well.
    DataFile data;
    if (!data.open(dataPath, reason)) return Probe::Unusable;
    m_lock = std::move(lock);
    return Probe::Usable;
}

bool Arranque_FRM::chooseFolder() {
    const Lang lang = storedLanguage(*m_services.settings);
    auto alreadyOpen = [&](const QString& folder) {
        m_services.dialogs->message(st::alreadyOpen.in(lang).arg(QDir::toNativeSeparators(folder)),
                                    MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("Morvex"));
        return false;
    };
    const QString programFolder = m_services.folders->programFolder();
    const QString fallback = m_services.folders->userDataFolder();
    // An installed program's folder is a system folder, read-only by design: the per-user folder
    // is the one in use from the start, and that is no news worth a message.
    const bool installed = m_services.folders->programFolderIsInstalled();
    QString reason;
    if (!installed) {
        switch (probeFolder(programFolder, &reason)) {
        case Probe::Usable:
            m_folder = programFolder;
            return true;
        case Probe::InUse:
            return alreadyOpen(programFolder);
        case Probe::Unusable:
            break;
        }
    }
    const QString dataPath = QDir::toNativeSeparators(DataFile::pathIn(installed ? fallback : programFolder));
    QString fallbackReason;
    switch (probeFolder(fallback, &fallbackReason)) {
    case Probe::Usable:
        if (!installed)
            m_services.dialogs->message(st::folderUnusable.in(lang).arg(dataPath,
                                                                        texts::reasonIn(reason, lang),
                                                                        QDir::toNativeSeparators(fallback)),
                                        MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("Morvex"));
        m_folder = fallback;
        return true;
    case Probe::InUse:
        return alreadyOpen(fallback);
    case Probe::Unusable:
        break;
    }
    // Neither folder can hold the file: the program still opens, and closing tells the user
    // that the incident could not be written.
    m_services.dialogs->message(
        st::noFolderAtAll.in(lang).arg(dataPath, texts::reasonIn(installed ? fallbackReason : reason, lang)),
        MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Morvex"));
    m_folder = installed ? fallback : programFolder;
    return true;
}

bool Arranque_FRM::start() {
    // What the start-up changes in the settings is written once the window is on the screen.
    m_heldWrites = std::make_unique<SettingsStore::Batch>(*m_services.settings);
    // The boxes about the folder come before the editor: their buttons speak its language too.
    useToolkitTexts(storedLanguage(*m_services.settings));
    if (!chooseFolder()) {
        m_heldWrites.reset();
        return false;
    }
    // From here on the program's folder is the one in use, for the editor and every window it opens.
    m_foldersInUse = std::make_unique<FoldersInUse>(*m_services.folders, m_folder);
    m_services.folders = m_foldersInUse.get();
    SettingsStore& settings = *m_services.settings;
    const bool wasCastellano = readSetting(settings, setting::LenguajeOpcion) == QLatin1String("Castellano");
    m_labelPasword->setText(readSetting(settings, setting::Sorvekhijo));
    Cargar_Valores();
    closeItself(wasCastellano);
    // The first expose of the host is drawn at once; the writes follow it. A host closed before
    // that writes them first, ahead of the editor's own writes at close.
    m_host->installEventFilter(this);
    if (QWindow* window = m_host->windowHandle()) window->installEventFilter(this);
    return true;
}

bool Arranque_FRM::eventFilter(QObject* watched, QEvent* event) {
    if (m_heldWrites && m_host) {
        if (event->type() == QEvent::Close && watched == m_host.get()) releaseWrites();
        if (event->type() == QEvent::Expose && watched == m_host->windowHandle())
            QTimer::singleShot(0, this, [this] {
                if (m_host && m_host->windowHandle() && m_host->windowHandle()->isExposed()) releaseWrites();
            });
    }
    return QWidget::eventFilter(watched, event);
}

void Arranque_FRM::releaseWrites() {
    if (!m_heldWrites) return;
    m_heldWrites.reset();
    SettingsStore& settings = *m_services.settings;
    // The earlier settings stay when they cannot be written; the user hears of it once a run.
    if (const QString failure = settings.takeUnreportedFailure(); !failure.isEmpty())
        m_services.dialogs->message(st::settingsNotSaved.in(storedLanguage(settings))
                                        .arg(texts::reasonIn(failure, storedLanguage(settings))),
                                    MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("Morvex"));
}

void Arranque_FRM::Cargar_Valores() {
    const Lang lang = m_labelPasword->text() == QLatin1String("Castellano") ? Lang::Spanish : Lang::Catalan;
    useToolkitTexts(lang);
    if (!m_host) m_host = std::make_unique<MDI_Morvex>();
    m_editor = new IncidentEditor(lang, m_services);
    QMdiSubWindow* sub = m_host->addEditor(m_editor);
    m_editor->load();
    sub->resize(m_editor->size());
    m_host->show();
    sub->show();
    m_host->area()->setActiveSubWindow(sub);
    m_editor->activate();
}

void Arranque_FRM::useToolkitTexts(Lang lang) {
    texts::useToolkitTexts(m_toolkitTexts, lang);
}

void Arranque_FRM::closeItself(bool wasCastellano) {
    SettingsStore& settings = *m_services.settings;
    {
        const SettingsStore::Batch oneWrite(settings);
        writeSetting(settings, setting::Sorvekhijo, m_labelPasword->text());
        writeSetting(settings, setting::LenguajeOpcion,
                     wasCastellano ? QStringLiteral("Castellano") : QStringLiteral("Catalán"));
    }
    close();
}

} // namespace morvex
