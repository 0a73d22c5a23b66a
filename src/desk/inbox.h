#pragma once

// The watched inbox: files that land in a folder are imported once they stand still. A file is
// read when its size and modification time have not changed for kInboxStill (by the program's
// clock) and it looks whole for its kind (a bundle ends with its ZIP directory, a data file
// holds a whole record); one that never looks whole is read all the same after kInboxGiveUp,
// so that its reason is shown. A file that fails is remembered in the database with its size,
// time and SHA-256 and not read again until it changes; the file at work when the program
// ended is remembered so at the next start, not read blindly again.

#include "desk/import_panel.h"
#include "export/incident_store.h"
#include "platform/services.h"

#include <QHash>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>

class QFileSystemWatcher;
class QTimer;

namespace morvex::desk {

inline constexpr quint32 kInboxStill = 5000;   // ms
inline constexpr quint32 kInboxGiveUp = 60000; // ms
inline constexpr int kInboxLook = 5000;        // ms between looks into the folder

// Whether a file that stands still looks whole for its kind.
bool looksWhole(const bundle::ReceivedPath& path);

class Inbox final : public QObject {
    Q_OBJECT
public:
    Inbox(const Services& services, ImportPanel* panel, QObject* parent = nullptr);

    // Watches the folder from now on (nothing when empty). The window's store gives the
    // database (and the remembered failures); it must stay open while watched.
    void watch(const QString& folder, exporting::IncidentStore* store);
    const QString& folder() const { return m_folder; }
    // Looks into the folder now: files still for long enough go to the panel as one import.
    void scan();
    // The files waiting to stand still.
    qsizetype waiting() const { return m_looks.size(); }
    // The file noted as at work when an inbox import runs (in the user's data folder).
    QString markerFile() const;

private:
    struct Look {
        qint64 size = -1;
        qint64 modified = 0;
        quint32 since = 0; // the clock's ticks when it was first seen so
    };
    void ended(const ImportResult& result);
    void loadFailures();

    Services m_services;
    ImportPanel* m_panel;
    exporting::IncidentStore* m_store = nullptr;
    QString m_folder;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer* m_timer;
    QHash<QString, Look> m_looks;                 // seen, not yet still
    QHash<QString, QPair<qint64, qint64>> m_done; // read (or found unchanged): size, time
    QHash<QString, QPair<qint64, qint64>> m_sent; // in the running import
    QHash<QString, exporting::IncidentStore::FailedFile> m_failures;
    bool m_running = false;
    bool m_crashChecked = false;
    bool m_lookWanted = false; // asked for while an import of the inbox ran
};

} // namespace morvex::desk
