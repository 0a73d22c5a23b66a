#include "desk/inbox.h"

#include "bundle/bundle_reader.h"
#include "desk/incoming.h"
#include "platform/file_rules.h"
#include "record/field_catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace morvex::desk {

using exporting::IncidentStore;

bool looksWhole(const bundle::ReceivedPath& path) {
    QFile f;
    QString error;
    // What cannot be opened as the import opens it is read at once: the reader names why.
    if (openReceivedFile(f, path.path, path.walked, &error) != ReceivedOpen::Opened) return true;
    const qint64 size = f.size();
    const QByteArray head = f.read(4);
    // A ZIP archive is written from the front and ends with its directory: the end record
    // ("PK\5\6") stands in the last 64 KiB and 22 bytes once the copy is complete.
    const qint64 tailSize = std::min<qint64>(size, bundle::kZipTailSize);
    if (!f.seek(size - tailSize)) return true;
    if (bundle::endsLikeZip(f.read(tailSize))) return true;
    if (bundle::looksLikeZip(head)) return false;
    // A data file holds one whole record at least.
    return size >= kRecordSize;
}

Inbox::Inbox(const Services& services, ImportPanel* panel, QObject* parent)
    : QObject(parent), m_services(services), m_panel(panel) {
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_timer->setInterval(kInboxLook);
        scan();
    });
    connect(panel, &ImportPanel::finished, this, &Inbox::ended);
}

QString Inbox::markerFile() const {
    return QDir(m_services.folders->userDataFolder())
        .filePath(QStringLiteral("morvex-desk-inbox-reading.json"));
}

void Inbox::watch(const QString& folder, IncidentStore* store) {
    m_folder = folder.isEmpty() ? QString() : QFileInfo(folder).absoluteFilePath();
    m_store = store;
    m_looks.clear();
    m_done.clear();
    delete m_watcher;
    m_watcher = nullptr;
    m_timer->stop();
    if (m_folder.isEmpty()) return;
    m_watcher = new QFileSystemWatcher(this);
    m_watcher->addPath(m_folder);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_timer->start(1000); });
    // Network folders do not always tell the watcher: the folder is looked into regularly too.
    m_timer->start(kInboxLook);
    loadFailures();
    scan();
}

void Inbox::loadFailures() {
    m_failures.clear();
    if (!m_store || !m_store->isOpen()) return;
    QString error;
    if (const auto files = m_store->failedFiles(&error))
        for (const IncidentStore::FailedFile& f : *files)
            m_failures.insert(f.path, f);
}

void Inbox::scan() {
    if (m_folder.isEmpty() || !m_store || !m_store->isOpen()) return;
    // One import of the inbox at a time: the look happens when it ends.
    if (m_running) {
        m_lookWanted = true;
        return;
    }
    std::optional<IncidentStore::FailedFile> crashed;
    if (!m_crashChecked) {
        crashed = ImportPanel::readMarker(markerFile());
        m_crashChecked = true;
    }
    const quint32 now = m_services.clock->tickCount();
    QList<bundle::ReceivedPath> ready;
    QHash<QString, Look> looks;
    for (const bundle::ReceivedPath& found : receivedFilesIn({m_folder})) {
        const QString& path = found.path;
        const QFileInfo info(path);
        const qint64 size = info.size(), modified = info.lastModified().toMSecsSinceEpoch();
        if (crashed && crashed->path == path) {
            ready.append(found);
            continue;
        }
        const auto done = m_done.constFind(path);
        if (done != m_done.constEnd() && *done == qMakePair(size, modified)) continue;
        // A failure remembered with this size and time: the import checks its SHA-256 and does
        // not read it again when that is the same too.
        const auto failed = m_failures.constFind(path);
        if (failed != m_failures.constEnd() && failed->size == size && failed->modified == modified) {
            ready.append(found);
            continue;
        }
        Look look = m_looks.value(path);
        if (look.size != size || look.modified != modified) look = {size, modified, now};
        const quint32 still = now - look.since;
        if (still >= kInboxStill && (still >= kInboxGiveUp || looksWhole(found)))
            ready.append(found);
        else
            looks.insert(path, look);
    }
    m_looks = looks;
    // Look again soon while something is arriving.
    if (!m_looks.isEmpty()) m_timer->start(1000);
    if (ready.isEmpty()) return;
    ImportJob job;
    job.target = m_store->target();
    job.files = ready;
    job.inbox = true;
    job.crashed = crashed;
    job.markerFile = markerFile();
    for (const bundle::ReceivedPath& file : ready) {
        const QString& path = file.path;
        const QFileInfo info(path);
        m_sent.insert(path, {info.size(), info.lastModified().toMSecsSinceEpoch()});
        if (m_failures.contains(path)) job.remembered.insert(path, m_failures.value(path));
    }
    m_running = true;
    m_panel->start(std::move(job));
}

void Inbox::ended(const ImportResult& result) {
    if (!result.job.inbox) return;
    m_running = false;
    // Read, or found to be a failure that has not changed: not looked at again until it changes.
    // After a failure of the database the files are read again at a later look.
    if (!result.summary.failed) {
        for (const ImportLine& line : result.lines)
            if (m_sent.contains(line.file)) m_done.insert(line.file, m_sent.value(line.file));
        for (const QString& file : result.unchanged)
            if (m_sent.contains(file)) m_done.insert(file, m_sent.value(file));
    }
    m_sent.clear();
    loadFailures();
    if (m_lookWanted) {
        m_lookWanted = false;
        scan();
    } else if (!m_looks.isEmpty()) {
        m_timer->start(1000);
    }
}

} // namespace morvex::desk
