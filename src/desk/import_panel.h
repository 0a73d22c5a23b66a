#pragma once

// The desk's imports: the panel that lists what became of each file, and the worker thread
// that runs the import (the one of morvex-tool export, src/export/import_run.h) on a database
// connection of its own, so that the window answers while thousands of files go in. Imports
// asked for while one runs wait their turn; the running one can be stopped after its current
// file, and what it imported stays.

#include "export/database_target.h"
#include "export/import_run.h"
#include "export/incident_store.h"
#include "lang/lang.h"
#include "platform/services.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QThread;
class QTimer;
class QTreeWidget;

namespace morvex::desk {

// What became of one file given to the import.
using ImportLine = exporting::FileOutcome;

// One import to run.
struct ImportJob {
    exporting::DatabaseTarget target;  // as the window opened it (its password included)
    QStringList paths;                 // files and folders (walked on the worker thread)
    QList<bundle::ReceivedPath> files; // or files already walked (the inbox's)
    // The inbox's imports: every file that fails is remembered in the database (and one that
    // imports is forgotten); a file remembered with the same size, time and SHA-256 is not read
    // again; the file being read is noted in markerFile, so that one which ends the program is
    // known at the next start.
    bool inbox = false;
    QHash<QString, exporting::IncidentStore::FailedFile> remembered;
    std::optional<exporting::IncidentStore::FailedFile> crashed; // noted in markerFile last time
    QString markerFile;
};

struct ImportResult {
    ImportJob job;
    exporting::ImportSummary summary;
    QList<ImportLine> lines; // in the order of the files walked
    QStringList unchanged;   // inbox: remembered failures found the same, not read
};

class ImportPanel final : public QWidget {
    Q_OBJECT
public:
    ImportPanel(Lang lang, const Services& services, QWidget* parent = nullptr);
    // Stops the running import after its current file and waits for it.
    ~ImportPanel() override;

    // Runs the job now, or after the imports before it.
    void start(ImportJob job);
    bool busy() const;
    // Stops the running import after its current file (the ones waiting are dropped).
    void stop();

    QTreeWidget* list() const { return m_list; }
    QProgressBar* progressBar() const { return m_progress; }
    QPushButton* stopButton() const { return m_stop; }
    // The last import that ended.
    const ImportResult& lastResult() const { return m_last; }

    // Reads a marker file written for an inbox import: the file at work then.
    static std::optional<exporting::IncidentStore::FailedFile> readMarker(const QString& markerFile);

Q_SIGNALS:
    void finished(const morvex::desk::ImportResult& result);

private:
    void startNext();
    void drain();
    void ended();
    void addLine(const ImportLine& line);
    void run(const ImportJob& job); // on the worker thread

    Lang m_lang;
    Services m_services;
    QTreeWidget* m_list;
    QProgressBar* m_progress;
    QLabel* m_state;
    QPushButton* m_stop;
    QTimer* m_drain;

    QList<ImportJob> m_queue;
    std::unique_ptr<QThread> m_thread;
    std::optional<ImportJob> m_running;
    std::atomic<bool> m_cancel{false};
    ImportResult m_last;

    // Shared with the worker thread.
    mutable QMutex m_mutex;
    QList<ImportLine> m_pending;
    qsizetype m_done = 0;
    qsizetype m_total = -1; // -1 while the paths are walked
    ImportResult m_result;
};

} // namespace morvex::desk
