#pragma once

// morvex-desk's main window: every incident received, on one screen. A filter bar and the
// incidents table on the left; on the right the detail of the chosen incident (status, report,
// channels against the norm, pictures) and the map of the filtered incidents; below, the panel
// of imports. Files and folders dropped on the window, or arriving in the watched inbox, are
// imported with the same reader as morvex-tool export.

#include "bundle/bundle_reader.h"
#include "desk/incident_filter.h"
#include "export/database_target.h"
#include "export/incident_store.h"
#include "lang/lang.h"
#include "platform/services.h"

#include <QHash>
#include <QMainWindow>
#include <QPair>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QListWidget;
class QSplitter;
class QTableView;
class QTimer;
class QTreeWidget;

namespace morvex::desk {

class DeskPrompts;
class DetailPane;
class IncidentTableModel;
class MapView;

// What became of one file given to the import.
struct ImportLine {
    QString file;
    enum class Result { Added, AlreadyThere, Skipped } result = Result::Skipped;
    QString detail; // the reason it was skipped, or where the record was stored from
};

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
    // Imports files and folders (folders walked for data files and bundles); the panel lists
    // what became of each file. Returns those lines.
    QList<ImportLine> importPaths(const QStringList& paths);
    QList<ImportLine> importFiles(const QList<bundle::ReceivedPath>& files);
    // Watches a folder: what lands there is imported once its size has stood still for one
    // look (so a file being copied is not read half-written).
    void watchInbox(const QString& folder);
    void scanInbox();
    // Watches the inbox of the last run again, when it still exists.
    void resumeInbox();
    const QString& inbox() const { return m_inbox; }
    // Opens an incident in the detail pane (and selects its row when it is among those fetched).
    bool openIncident(qint64 id);

    IncidentTableModel* model() const { return m_model; }
    QTableView* table() const { return m_table; }
    DetailPane* detail() const { return m_detail; }
    MapView* map() const { return m_map; }
    QTreeWidget* importPanel() const { return m_imports; }
    QListWidget* unparsedList() const { return m_unparsed; }
    exporting::IncidentStore& store() { return *m_store; }
    const norm::NormLimits& limits() const { return m_limits; }
    void setLimits(const norm::NormLimits& limits);

    // The filter bar's widgets, by what they filter.
    QLineEdit* textFilter() const { return m_text; }
    QComboBox* provinceFilter() const { return m_province; }
    QComboBox* statusFilter() const { return m_status; }
    QCheckBox* belowNormFilter() const { return m_belowNorm; }
    QCheckBox* fromEnabled() const { return m_useFrom; }
    QCheckBox* toEnabled() const { return m_useTo; }
    QDateEdit* fromDate() const { return m_from; }
    QDateEdit* toDate() const { return m_to; }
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
    QWidget* buildFilterBar();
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
    void rememberDatabase(const exporting::DatabaseTarget& target);
    void addImportLine(const ImportLine& line);
    void selectionChanged();

    Lang m_lang;
    Services m_services;
    DeskPrompts& m_prompts;
    std::unique_ptr<exporting::IncidentStore> m_store;
    norm::NormLimits m_limits;

    IncidentTableModel* m_model;
    QTableView* m_table;
    DetailPane* m_detail;
    MapView* m_map;
    QListWidget* m_unparsed;
    QLabel* m_unparsedTitle;
    QTreeWidget* m_imports;
    QSplitter* m_split;
    class QDockWidget* m_importDock;
    QLabel* m_count;

    QLineEdit* m_text;
    QCheckBox* m_useFrom;
    QDateEdit* m_from;
    QCheckBox* m_useTo;
    QDateEdit* m_to;
    QComboBox* m_province;
    QComboBox* m_status;
    QCheckBox* m_belowNorm;
    QTimer* m_typing;
    QTimer* m_mapPending;
    QTimer* m_countPending;

    bool m_opened = false; // a database was opened in this window
    QString m_inbox;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer* m_inboxTimer = nullptr;
    QHash<QString, QPair<qint64, qint64>> m_inboxSeen;    // imported: size, modification time
    QHash<QString, QPair<qint64, qint64>> m_inboxWaiting; // seen once, not yet still
};

} // namespace morvex::desk
