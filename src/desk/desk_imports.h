#pragma once

// The desk's imports piece: the panel that runs them (ImportPanel) and the watched inbox (Inbox)
// wired to the database the window has open. Files and folders given to it (dropped, chosen,
// arriving in the inbox) go to the panel's worker; what an import came to is said in one line
// for the status bar (and a box when an import the user asked for failed).

#include "desk/import_panel.h"
#include "lang/lang.h"
#include "platform/services.h"

#include <QObject>
#include <QPointer>

namespace morvex::desk {

class Inbox;

class DeskImports final : public QObject {
    Q_OBJECT
public:
    DeskImports(Lang lang, const Services& services, QObject* parent = nullptr);
    // The panel goes with its parent widget once placed; one never placed goes with this.
    ~DeskImports() override;

    ImportPanel* panel() const { return m_panel; }
    Inbox* inbox() const { return m_inbox; }

    // The database the imports go into from now on (nullptr: none). The inbox goes on into it.
    void setStore(exporting::IncidentStore* store);
    // The imports stop after their current file; the inbox stops watching and lets go of the
    // store (before the store goes).
    void stop();

    // Imports files and folders into the store (a box when none is open).
    void importPaths(const QStringList& paths);
    // Watches a folder (remembered in the settings for the next run).
    void watch(const QString& folder);
    // Watches the inbox of the last run again, when it still exists.
    void resume();
    void scan();
    const QString& folder() const;

    // The line for the status bar about an ended import; empty when there is nothing to say.
    static QString summaryOf(Lang lang, const ImportResult& result);

signals:
    // Something to say in the status bar.
    void message(const QString& text);
    // An import added incidents: the lists drawn from the database are to be read again.
    void added();

private:
    void ended(const ImportResult& result);

    Lang m_lang;
    Services m_services;
    exporting::IncidentStore* m_store = nullptr;
    QPointer<ImportPanel> m_panel;
    Inbox* m_inbox;
};

} // namespace morvex::desk
