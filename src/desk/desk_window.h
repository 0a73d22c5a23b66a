#pragma once

// morvex-desk's main window: every incident received, on one screen. A filter bar and the
// incidents table on the left; on the right the detail of the chosen incident (status, report,
// channels against the norm, pictures) and the map of the filtered incidents; below, the panel
// of imports. Files and folders dropped on the window, or arriving in the watched inbox, are
// imported with the same reader as morvex-tool export.

#include "desk/date_box.h"
#include "desk/import_panel.h"
#include "desk/incident_filter.h"
#include "desk/incident_table_view.h"
#include "desk/store_opener.h"
#include "export/database_target.h"
#include "export/incident_store.h"
#include "lang/lang.h"
#include "platform/services.h"

#include <QMainWindow>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QSplitter;
class QTreeWidget;

namespace morvex::desk {

class DeskImports;
class DeskPrompts;
class DetailPane;
class FilterBar;
class Inbox;
class IncidentTableModel;
class IncidentsPane;
class MapPane;
class ColumnChooser;
class MapView;
class WorkActions;

class DeskWindow final : public QMainWindow {
    Q_OBJECT
public:
    DeskWindow(Lang lang, const Services& services, DeskPrompts& prompts, QWidget* parent = nullptr);
    ~DeskWindow() override;

    Lang lang() const { return m_lang; }

    // Opens a database (asking for a password when a server wants one); false after saying why.
    bool openDatabase(const exporting::DatabaseTarget& target);
    // Opens a PostgreSQL connection given as its text (host=… dbname=… user=…); a text that is
    // not one is said in a box, as any other failure to open. False after saying why.
    bool openConnection(const QString& connection);
    // Opens what the settings name as the last database; false when there is none or it fails.
    bool openLastDatabase();
    // Imports files and folders (folders walked for data files and bundles) on the import
    // panel's worker thread; the panel lists what became of each file as it goes.
    void importPaths(const QStringList& paths);
    // Watches a folder: what lands there is imported once it has stood still (see Inbox).
    void watchInbox(const QString& folder);
    void scanInbox();
    // Watches the inbox of the last run again, when it still exists.
    void resumeInbox();
    const QString& inbox() const;
    Inbox* inboxWatch() const { return m_inbox; }
    // Opens an incident in the detail pane (and selects its row when it is among those fetched).
    bool openIncident(qint64 id);

    IncidentTableModel* model() const { return m_model; }
    IncidentTableView* table() const { return m_table; }
    DetailPane* detail() const { return m_detail; }
    MapView* map() const { return m_map; }
    QTreeWidget* importPanel() const;
    ImportPanel* imports() const { return m_importPanel; }
    QListWidget* unparsedList() const;
    exporting::IncidentStore& store() { return *m_store; }
    const norm::NormLimits& limits() const { return m_limits; }
    void setLimits(const norm::NormLimits& limits);

    // The pieces: the filter bar and the table, the map.
    IncidentsPane* incidents() const { return m_incidents; }
    FilterBar* filters() const;
    MapPane* mapPane() const { return m_mapPane; }

    // The filter bar's widgets, by what they filter.
    QLineEdit* textFilter() const;
    QComboBox* provinceFilter() const;
    QComboBox* statusFilter() const;
    QCheckBox* belowNormFilter() const;
    QComboBox* assigneeFilter() const;
    QComboBox* priorityFilter() const;
    WorkActions* work() const { return m_work; }
    ColumnChooser* columns() const;
    // The assignee filter's names again (after an assignment may have added one).
    void reloadAssignees();
    QCheckBox* fromEnabled() const;
    QCheckBox* toEnabled() const;
    DateBox* fromDate() const;
    DateBox* toDate() const;
    IncidentFilter currentFilter() const;
    // Runs the table's query now (typing waits a moment first); false after saying why.
    bool applyFilter();
    // The same as the pause in typing runs it: the count, when it needs a query of its own,
    // follows after a longer pause (countPending()); showCount() runs it at once.
    bool applyTypedFilter() { return runFilter(false); }
    void showCount();
    // The map's dots for the current filter (applyFilter() asks for them a moment later).
    void refreshMap();
    bool mapPending() const;
    // The count of a search waits until the typing stops.
    bool countPending() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenus();
    void restoreLayout();
    void saveLayout();
    void loadProvinces();
    void databaseFailed(const QString& reason);
    bool runFilter(bool countNow);
    void judgeStored();
    void chooseSqlite();
    void choosePostgres();
    void chooseImport();
    void chooseInbox();
    void chooseLimits();

    Lang m_lang;
    Services m_services;
    DeskPrompts& m_prompts;
    std::unique_ptr<exporting::IncidentStore> m_store;
    norm::NormLimits m_limits;
    StoreOpener m_opener;

    IncidentsPane* m_incidents;
    IncidentTableModel* m_model;
    IncidentTableView* m_table;
    DetailPane* m_detail;
    MapPane* m_mapPane;
    MapView* m_map;
    DeskImports* m_imports;
    ImportPanel* m_importPanel;
    QSplitter* m_split;
    class QDockWidget* m_importDock;
    WorkActions* m_work;

    bool m_opened = false; // a database was opened in this window
    Inbox* m_inbox;
};

} // namespace morvex::desk
