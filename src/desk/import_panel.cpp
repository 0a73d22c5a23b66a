#include "desk/import_panel.h"

#include "desk/incoming.h"
#include "lang/desk_texts.h"
#include "lang/import_texts.h"
#include "platform/file_rules.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMutexLocker>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace morvex::desk {

namespace t = texts::desk;
namespace ti = texts::imports;
using exporting::FileOutcome;
using exporting::IncidentStore;

namespace {

constexpr int kDrainInterval = 50; // ms between moves of new lines into the list
constexpr int kLinesPerDrain = 400;
constexpr qint64 kCommitEvery = 1000; // ms: a status change waits at most about this long

// The SHA-256 of a whole file, read in pieces, opened as the import opens it (never through a
// link inside the walked folder); empty when it cannot be read.
QString fileSha256(const bundle::ReceivedPath& path) {
    QFile f;
    QString error;
    if (openReceivedFile(f, path.path, path.walked, &error) != ReceivedOpen::Opened) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(piece.data(), piece.size());
        if (n < 0) return {};
        if (n == 0) break;
        hash.addData(QByteArrayView(piece.constData(), n));
    }
    return QString::fromLatin1(hash.result().toHex());
}

IncidentStore::FailedFile statOf(const QString& path) {
    const QFileInfo info(path);
    IncidentStore::FailedFile f;
    f.path = path;
    f.size = info.size();
    f.modified = info.lastModified().toMSecsSinceEpoch();
    return f;
}

} // namespace

ImportPanel::ImportPanel(Lang lang, const Services& services, QWidget* parent)
    : QWidget(parent), m_lang(lang), m_services(services) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    m_state = new QLabel;
    m_state->setObjectName(QStringLiteral("deskImportState"));
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("deskImportProgress"));
    m_progress->setTextVisible(false);
    m_stop = new QPushButton(ti::stop.in(lang));
    m_stop->setObjectName(QStringLiteral("deskImportStop"));
    m_stop->setToolTip(ti::stopHelp.in(lang));
    bar->addWidget(m_state, 1);
    bar->addWidget(m_progress, 1);
    bar->addWidget(m_stop);
    layout->addLayout(bar);
    m_list = new QTreeWidget;
    m_list->setObjectName(QStringLiteral("deskImports"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels(
        {t::importColumnTime.in(lang), t::importColumnFile.in(lang), t::importColumnResult.in(lang)});
    m_list->setUniformRowHeights(true);
    // Whole paths: a long one loses its middle, not its file name (the whole one in the tip).
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    // Paths are long and alike at their start: their ends (the file's name) stay in sight.
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_list->setColumnWidth(0, m_list->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 24);
    m_list->setColumnWidth(1, m_list->fontMetrics().averageCharWidth() * 70);
    layout->addWidget(m_list, 1);
    for (QWidget* w :
         {static_cast<QWidget*>(m_state), static_cast<QWidget*>(m_progress), static_cast<QWidget*>(m_stop)})
        w->hide();
    connect(m_stop, &QPushButton::clicked, this, &ImportPanel::stop);
    m_drain = new QTimer(this);
    m_drain->setInterval(kDrainInterval);
    connect(m_drain, &QTimer::timeout, this, &ImportPanel::drain);
}

ImportPanel::~ImportPanel() {
    m_queue.clear();
    m_cancel = true;
    if (m_thread) m_thread->wait();
}

bool ImportPanel::busy() const {
    return m_running.has_value() || !m_queue.isEmpty();
}

void ImportPanel::stop() {
    m_queue.clear();
    m_cancel = true;
}

void ImportPanel::start(ImportJob job) {
    m_queue.append(std::move(job));
    if (!m_running)
        startNext();
    else
        drain(); // the state line says how many wait
}

void ImportPanel::startNext() {
    if (m_queue.isEmpty()) return;
    m_running = m_queue.takeFirst();
    m_cancel = false;
    {
        QMutexLocker lock(&m_mutex);
        m_pending.clear();
        m_done = 0;
        m_total = -1;
        m_result = ImportResult{};
        m_result.job = *m_running;
    }
    m_state->setText(ti::listing.in(m_lang));
    m_progress->setRange(0, 0);
    for (QWidget* w :
         {static_cast<QWidget*>(m_state), static_cast<QWidget*>(m_progress), static_cast<QWidget*>(m_stop)})
        w->show();
    m_stop->setEnabled(true);
    const ImportJob job = *m_running;
    m_thread.reset(QThread::create([this, job] { run(job); }));
    m_thread->setObjectName(QStringLiteral("morvex-import"));
    connect(m_thread.get(), &QThread::finished, this, &ImportPanel::ended);
    m_drain->start();
    m_thread->start();
}

// The worker thread: its own connection, the walk, the import.
void ImportPanel::run(const ImportJob& job) {
    auto finish = [&](const exporting::ImportSummary& summary, const QStringList& unchanged = {}) {
        QMutexLocker lock(&m_mutex);
        m_result.summary = summary;
        m_result.unchanged = unchanged;
    };
    auto push = [&](const ImportLine& line) {
        QMutexLocker lock(&m_mutex);
        m_pending.append(line);
        m_result.lines.append(line);
    };
    IncidentStore store;
    exporting::ImportSummary summary;
    QString error;
    if (!store.open(job.target, &error)) {
        summary.failed = true;
        summary.error = error;
        return finish(summary);
    }
    const QString now = m_services.clock->now().toUTC().toString(Qt::ISODate);
    QList<bundle::ReceivedPath> files = job.files.isEmpty() ? receivedFilesIn(job.paths) : job.files;
    QStringList unchanged;
    if (job.inbox) {
        // The file at work when the program ended last time: remembered as failed, not read.
        if (job.crashed) {
            const IncidentStore::FailedFile seen = statOf(job.crashed->path);
            const auto at = std::find_if(files.begin(), files.end(), [&](const bundle::ReceivedPath& p) {
                return p.path == job.crashed->path;
            });
            if (at != files.end() && seen.size == job.crashed->size &&
                seen.modified == job.crashed->modified) {
                IncidentStore::FailedFile f = seen;
                f.sha256 = fileSha256(*at);
                f.reason = ti::stoppedReading.in(m_lang);
                f.failedAt = now;
                store.rememberFailure(f, &error);
                files.erase(at);
                push({-1, f.path, FileOutcome::Result::Skipped, f.reason});
            }
        }
        // What failed before and has not changed since is not read again.
        QList<bundle::ReceivedPath> toRead;
        for (const bundle::ReceivedPath& file : files) {
            const auto known = job.remembered.constFind(file.path);
            if (known != job.remembered.constEnd()) {
                const IncidentStore::FailedFile seen = statOf(file.path);
                if (seen.size == known->size && seen.modified == known->modified &&
                    fileSha256(file) == known->sha256) {
                    unchanged.append(file.path);
                    continue;
                }
            }
            toRead.append(file);
        }
        files = toRead;
    }
    {
        QMutexLocker lock(&m_mutex);
        m_total = files.size();
    }
    exporting::ImportHooks hooks;
    QFile marker;
    qsizetype markerLength = 0;
    hooks.cancel = &m_cancel;
    hooks.commitEvery = kCommitEvery;
    hooks.progress = [&](qsizetype done, qsizetype) {
        QMutexLocker lock(&m_mutex);
        m_done = done;
    };
    if (job.inbox) {
        // One open file, written over in place for each file read (no truncation, which some
        // file systems turn into a flush to the disk): the note, then blanks over what is left
        // of a longer one.
        QDir().mkpath(QFileInfo(job.markerFile).absolutePath());
        marker.setFileName(job.markerFile);
        if (marker.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered))
            hooks.starting = [&](const QString& file) {
                const IncidentStore::FailedFile s = statOf(file);
                QByteArray note = QJsonDocument(QJsonObject{{QStringLiteral("path"), s.path},
                                                            {QStringLiteral("size"), s.size},
                                                            {QStringLiteral("modified"), s.modified}})
                                      .toJson(QJsonDocument::Compact);
                const qsizetype length = note.size();
                if (note.size() < markerLength) note.append(QByteArray(markerLength - note.size(), ' '));
                markerLength = std::max(markerLength, length);
                if (marker.seek(0)) marker.write(note);
            };
    }
    hooks.outcome = [&](const FileOutcome& o) {
        if (job.inbox) {
            QString ignored;
            if (o.result == FileOutcome::Result::Skipped) {
                IncidentStore::FailedFile f = statOf(o.file);
                f.sha256 = fileSha256(files.value(o.index));
                f.reason = o.detail;
                f.failedAt = now;
                store.rememberFailure(f, &ignored);
            } else if (job.remembered.contains(o.file)) {
                store.forgetFailure(o.file, &ignored);
            }
        }
        push(o);
    };
    summary = exporting::importFiles(store, files, now, hooks);
    if (job.inbox) {
        marker.close();
        QFile::remove(job.markerFile);
    }
    finish(summary, unchanged);
}

std::optional<IncidentStore::FailedFile> ImportPanel::readMarker(const QString& markerFile) {
    QFile f(markerFile);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(f.read(64 * 1024)).object();
    if (!o.value(QStringLiteral("path")).isString()) return std::nullopt;
    IncidentStore::FailedFile file;
    file.path = o.value(QStringLiteral("path")).toString();
    file.size = qint64(o.value(QStringLiteral("size")).toDouble());
    file.modified = qint64(o.value(QStringLiteral("modified")).toDouble());
    return file;
}

void ImportPanel::drain() {
    QList<ImportLine> lines;
    qsizetype done = 0, total = 0;
    {
        QMutexLocker lock(&m_mutex);
        const qsizetype n = std::min<qsizetype>(m_pending.size(), kLinesPerDrain);
        lines = m_pending.mid(0, n);
        m_pending.remove(0, n);
        done = m_done;
        total = m_total;
    }
    if (!lines.isEmpty()) {
        m_list->setUpdatesEnabled(false);
        for (const ImportLine& line : lines)
            addLine(line);
        m_list->setUpdatesEnabled(true);
        m_list->scrollToItem(m_list->topLevelItem(m_list->topLevelItemCount() - 1));
    }
    if (total >= 0) {
        m_progress->setRange(0, int(std::max<qsizetype>(total, 1)));
        m_progress->setValue(int(done));
        QString text = ti::progress.in(m_lang).arg(done).arg(total);
        if (!m_queue.isEmpty()) text += QLatin1Char(' ') + ti::queued.in(m_lang).arg(m_queue.size());
        m_state->setText(text);
    }
}

void ImportPanel::addLine(const ImportLine& line) {
    QString result;
    switch (line.result) {
    case ImportLine::Result::Added:
        result = t::importAdded.in(m_lang);
        break;
    case ImportLine::Result::AlreadyThere:
        result = t::importAlreadyThere.in(m_lang).arg(line.detail);
        break;
    case ImportLine::Result::Skipped:
        result = t::importSkipped.in(m_lang).arg(line.detail);
        break;
    }
    auto* item = new QTreeWidgetItem({m_services.clock->now().toString(QStringLiteral("HH:mm:ss")),
                                      QDir::toNativeSeparators(line.file), result});
    item->setToolTip(1, QDir::toNativeSeparators(line.file));
    item->setToolTip(2, result);
    if (line.result == ImportLine::Result::Skipped) item->setForeground(2, QColor(180, 20, 20));
    m_list->addTopLevelItem(item);
}

void ImportPanel::ended() {
    m_thread->wait();
    m_thread.reset();
    // Whatever is still pending goes into the list now.
    for (;;) {
        bool empty = false;
        {
            QMutexLocker lock(&m_mutex);
            empty = m_pending.isEmpty();
        }
        if (empty) break;
        drain();
    }
    drain();
    m_drain->stop();
    {
        QMutexLocker lock(&m_mutex);
        m_last = m_result;
    }
    std::stable_sort(m_last.lines.begin(), m_last.lines.end(),
                     [](const ImportLine& a, const ImportLine& b) { return a.index < b.index; });
    m_running.reset();
    if (m_queue.isEmpty())
        for (QWidget* w : {static_cast<QWidget*>(m_state), static_cast<QWidget*>(m_progress),
                           static_cast<QWidget*>(m_stop)})
            w->hide();
    const ImportResult result = m_last;
    emit finished(result);
    startNext();
}

} // namespace morvex::desk
