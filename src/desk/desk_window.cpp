#include "desk/desk_window.h"

#include "desk/column_chooser.h"
#include "desk/date_box.h"
#include "desk/desk_imports.h"
#include "desk/desk_prompts.h"
#include "desk/desk_words.h"
#include "desk/detail_pane.h"
#include "desk/filter_bar.h"
#include "desk/inbox.h"
#include "desk/incident_table_model.h"
#include "desk/incident_table_view.h"
#include "desk/incidents_pane.h"
#include "desk/incoming.h"
#include "desk/map_pane.h"
#include "desk/map_view.h"
#include "desk/work_actions.h"
#include "lang/desk_texts.h"
#include "norm/norm_settings.h"
#include "platform/settings_store.h"
#include "settings/settings_catalogue.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>

namespace morvex::desk {

namespace t = texts::desk;
using exporting::DatabaseTarget;
using exporting::IncidentStore;

DeskWindow::DeskWindow(Lang lang, const Services& services, DeskPrompts& prompts, QWidget* parent)
    : QMainWindow(parent), m_lang(lang), m_services(services), m_prompts(prompts),
      m_store(std::make_unique<IncidentStore>()), m_opener(lang, services, prompts) {
    setObjectName(QStringLiteral("morvex-desk"));
    setWindowTitle(t::windowTitle.in(lang));
    setAcceptDrops(true);
    const SettingsStore& settings = *services.settings;
    m_limits = norm::readNormLimits(settings);

    // Left: filters, table and map; right: the incident's detail.
    m_split = new QSplitter(Qt::Horizontal);
    m_split->setObjectName(QStringLiteral("deskSplit"));
    auto* left = new QSplitter(Qt::Vertical);
    left->setObjectName(QStringLiteral("deskLeftSplit"));
    m_incidents = new IncidentsPane(lang, services);
    m_model = m_incidents->model();
    m_table = m_incidents->table();
    left->addWidget(m_incidents);
    m_mapPane = new MapPane(lang);
    m_map = m_mapPane->view();
    left->addWidget(m_mapPane);
    left->setStretchFactor(0, 3);
    left->setStretchFactor(1, 2);
    m_split->addWidget(left);

    m_detail = new DetailPane(lang, services);
    m_split->addWidget(m_detail);
    m_split->setStretchFactor(0, 3);
    m_split->setStretchFactor(1, 2);
    setCentralWidget(m_split);

    // Below: what the imports did, file by file; nothing skipped goes unsaid.
    m_imports = new DeskImports(lang, services, this);
    m_importPanel = m_imports->panel();
    m_inbox = m_imports->inbox();
    auto* dock = new QDockWidget(t::importPanel.in(lang), this);
    dock->setObjectName(QStringLiteral("deskImportDock"));
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    dock->setWidget(m_importPanel);
    addDockWidget(Qt::BottomDockWidgetArea, dock);
    m_importDock = dock;

    statusBar()->addPermanentWidget(m_incidents->countLabel());
    statusBar()->showMessage(t::noDatabase.in(lang));

    m_work = new WorkActions(*this, lang, services, prompts);
    buildMenus();

    // The table asks the database again when the filter changes; the map and the detail follow.
    connect(m_incidents, &IncidentsPane::filterChanged, this, &DeskWindow::runFilter);
    connect(m_incidents, &IncidentsPane::queryFailed, this, &DeskWindow::databaseFailed);
    // Enter searches at once and goes to the table, on its first incident: the keyboard's way
    // from a search to the detail.
    connect(m_incidents, &IncidentsPane::searchEntered, this, [this] {
        if (applyFilter()) m_incidents->enterTable();
    });
    connect(m_incidents, &IncidentsPane::incidentChosen, this, [this](qint64 id) {
        if (m_detail->incidentShown() != id) openIncident(id);
    });
    connect(m_mapPane, &MapPane::due, this, &DeskWindow::refreshMap);
    connect(m_mapPane, &MapPane::incidentActivated, this, [this](qint64 id) { openIncident(id); });
    connect(m_detail, &DetailPane::databaseFailed, this, &DeskWindow::databaseFailed);
    connect(m_detail, &DetailPane::openRequested, this, [this](qint64 id) { openIncident(id); });
    connect(m_detail, &DetailPane::commentAdded, this,
            [this] { statusBar()->showMessage(t::commentSaved.in(m_lang), 5000); });
    connect(m_detail, &DetailPane::statusChanged, this, [this](qint64 id) {
        statusBar()->showMessage(t::statusSaved.in(m_lang), 5000);
        applyFilter();
        openIncident(id);
    });

    connect(m_imports, &DeskImports::message, this,
            [this](const QString& text) { statusBar()->showMessage(text); });
    connect(m_imports, &DeskImports::added, this, [this] {
        loadProvinces();
        applyFilter();
    });

    const QString colouring = readSetting(settings, setting::DeskMapColouring);
    m_map->setColouring(colouring == QLatin1String("Norma") ? MapView::Colouring::ByNorm
                                                            : MapView::Colouring::ByStatus);
    restoreLayout();
}

DeskWindow::~DeskWindow() {
    // The imports stop after their current file; the inbox lets go of the connection.
    m_imports->stop();
    // The model's query and the detail's reads go before the connection they use.
    m_model->clear();
    m_detail->showNothing();
    m_mapPane->forgetStore();
}

void DeskWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(t::menuFile.in(m_lang));
    QAction* openSqlite = file->addAction(t::actionOpenSqlite.in(m_lang), this, &DeskWindow::chooseSqlite);
    openSqlite->setShortcut(QKeySequence::Open);
    QAction* openPostgres =
        file->addAction(t::actionOpenPostgres.in(m_lang), this, &DeskWindow::choosePostgres);
    openPostgres->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    file->addSeparator();
    QAction* import = file->addAction(t::actionImport.in(m_lang), this, &DeskWindow::chooseImport);
    import->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    QAction* importFolder = file->addAction(t::actionImportFolder.in(m_lang), this, [this] {
        const QString folder = m_prompts.folderToImport(this, m_services.folders->homeFolder());
        if (!folder.isEmpty()) importPaths({folder});
    });
    importFolder->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    file->addAction(t::actionInbox.in(m_lang), this, &DeskWindow::chooseInbox);
    file->addSeparator();
    file->addAction(t::actionLimits.in(m_lang), this, &DeskWindow::chooseLimits);
    file->addSeparator();
    QAction* quit = file->addAction(t::actionQuit.in(m_lang), this, &QWidget::close);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    menuBar()->addMenu(m_work->menu());

    QMenu* view = menuBar()->addMenu(t::menuView.in(m_lang));
    view->addMenu(columns()->menu());
    view->addSeparator();
    QAction* find = view->addAction(t::actionFocusFilter.in(m_lang), this, [this] {
        textFilter()->setFocus();
        textFilter()->selectAll();
    });
    find->setShortcut(QKeySequence::Find);
    QAction* refresh = view->addAction(t::actionRefresh.in(m_lang), this, &DeskWindow::applyFilter);
    refresh->setShortcut(QKeySequence::Refresh);
    view->addSeparator();
    auto* colouring = new QActionGroup(this);
    QAction* byStatus = view->addAction(t::actionColourByStatus.in(m_lang));
    QAction* byNorm = view->addAction(t::actionColourByNorm.in(m_lang));
    for (QAction* a : {byStatus, byNorm}) {
        a->setCheckable(true);
        colouring->addAction(a);
    }
    byStatus->setChecked(m_map->colouring() == MapView::Colouring::ByStatus);
    byNorm->setChecked(m_map->colouring() == MapView::Colouring::ByNorm);
    connect(byStatus, &QAction::triggered, this, [this] {
        m_map->setColouring(MapView::Colouring::ByStatus);
        refreshMap();
        writeSetting(*m_services.settings, setting::DeskMapColouring, QStringLiteral("Estado"));
    });
    connect(byNorm, &QAction::triggered, this, [this] {
        m_map->setColouring(MapView::Colouring::ByNorm);
        refreshMap();
        writeSetting(*m_services.settings, setting::DeskMapColouring, QStringLiteral("Norma"));
    });
    QAction* all = view->addAction(t::actionShowAll.in(m_lang), m_map, &MapView::showAll);
    all->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
}

void DeskWindow::restoreLayout() {
    const SettingsStore& settings = *m_services.settings;
    const QByteArray geometry =
        QByteArray::fromBase64(readSetting(settings, setting::DeskGeometry).toLatin1());
    if (geometry.isEmpty() || !restoreGeometry(geometry)) resize(1400, 860);
    const QByteArray layout = QByteArray::fromBase64(readSetting(settings, setting::DeskLayout).toLatin1());
    if (layout.isEmpty() || !m_split->restoreState(layout)) m_split->setSizes({width() * 2 / 3, width() / 3});
    const QByteArray docks = QByteArray::fromBase64(readSetting(settings, setting::DeskDocks).toLatin1());
    if (docks.isEmpty() || !restoreState(docks)) {
        // The first time: a few lines of imports, the rest for the incidents.
        QTimer::singleShot(0, this, [this] { resizeDocks({m_importDock}, {110}, Qt::Vertical); });
    }
}

void DeskWindow::saveLayout() {
    SettingsStore::Batch batch(*m_services.settings);
    writeSetting(*m_services.settings, setting::DeskGeometry, QString::fromLatin1(saveGeometry().toBase64()));
    writeSetting(*m_services.settings, setting::DeskLayout,
                 QString::fromLatin1(m_split->saveState().toBase64()));
    writeSetting(*m_services.settings, setting::DeskDocks, QString::fromLatin1(saveState().toBase64()));
}

// The layout is stored at each close, while the widgets it describes still exist.
void DeskWindow::closeEvent(QCloseEvent* event) {
    saveLayout();
    event->accept();
}

void DeskWindow::setLimits(const norm::NormLimits& limits) {
    m_limits = limits;
    norm::writeNormLimits(*m_services.settings, limits);
    if (!m_store->isOpen()) return;
    judgeStored();
    const auto shown = m_detail->incidentShown();
    applyFilter();
    if (shown) openIncident(*shown);
}

void DeskWindow::judgeStored() {
    // The verdict stored per incident follows these limits (one UPDATE when they changed); a
    // database this user may only read is judged in each query instead.
    QString error;
    if (!m_store->judgeAgainst(m_limits, &error))
        qInfo("morvex-desk: the norm is judged in each query (%s)", qPrintable(error));
}

// ---- opening -----------------------------------------------------------------------------

bool DeskWindow::openDatabase(const DatabaseTarget& target) {
    QString text;
    auto store = m_opener.open(this, target, &text);
    if (!store) {
        m_services.dialogs->message(text, MsgIcon::Critical, MsgButtons::Ok, t::windowTitle.in(m_lang));
        statusBar()->showMessage(text);
        return false;
    }
    m_detail->showNothing();
    m_model->clear();
    m_mapPane->forgetStore();
    m_store = std::move(store);
    m_opened = true;
    // The inbox goes on into the database now open.
    m_imports->setStore(m_store.get());
    m_opener.remember(target);
    setWindowTitle(t::windowTitle.in(m_lang) + QStringLiteral(" — ") + databaseName(m_lang, target));
    qInfo("morvex-desk: %s: %s", qPrintable(target.describe()), qPrintable(m_store->textSearchNote()));
    judgeStored();
    loadProvinces();
    reloadAssignees();
    const bool ok = applyFilter();
    if (ok) statusBar()->showMessage(t::opened.in(m_lang).arg(databaseName(m_lang, target)), 8000);
    return ok;
}

bool DeskWindow::openLastDatabase() {
    const auto last = m_opener.last();
    return last && openDatabase(*last);
}

void DeskWindow::chooseSqlite() {
    const QString file = m_prompts.sqliteFile(this, m_opener.lastFolder());
    if (!file.isEmpty()) openDatabase(DatabaseTarget::sqlite(file));
}

void DeskWindow::choosePostgres() {
    if (const auto text = m_prompts.connection(this, m_opener.lastConnection())) openConnection(*text);
}

bool DeskWindow::openConnection(const QString& connection) {
    exporting::ConnectionTextError error;
    const auto target = DatabaseTarget::postgres(connection, &error);
    if (!target) {
        m_services.dialogs->message(
            t::openFailed.in(m_lang).arg(QStringLiteral("PostgreSQL"), connectionProblem(m_lang, error)),
            MsgIcon::Critical, MsgButtons::Ok, t::windowTitle.in(m_lang));
        return false;
    }
    return openDatabase(*target);
}

void DeskWindow::chooseLimits() {
    if (const auto limits = m_prompts.limits(this, m_limits)) setLimits(*limits);
}

void DeskWindow::databaseFailed(const QString& reason) {
    const QString text =
        t::serverLost.in(m_lang).arg(databaseName(m_lang, m_store->target()), storeProblem(m_lang, reason));
    statusBar()->showMessage(text);
    m_services.dialogs->message(text, MsgIcon::Critical, MsgButtons::Ok, t::windowTitle.in(m_lang));
}

// ---- the table, the filter and the map -----------------------------------------------------

FilterBar* DeskWindow::filters() const {
    return m_incidents->filters();
}
QLineEdit* DeskWindow::textFilter() const {
    return filters()->text();
}
QComboBox* DeskWindow::provinceFilter() const {
    return filters()->province();
}
QComboBox* DeskWindow::statusFilter() const {
    return filters()->status();
}
QCheckBox* DeskWindow::belowNormFilter() const {
    return filters()->belowNorm();
}
QComboBox* DeskWindow::assigneeFilter() const {
    return filters()->assignee();
}
QComboBox* DeskWindow::priorityFilter() const {
    return filters()->priority();
}
QCheckBox* DeskWindow::fromEnabled() const {
    return filters()->fromEnabled();
}
QCheckBox* DeskWindow::toEnabled() const {
    return filters()->toEnabled();
}
DateBox* DeskWindow::fromDate() const {
    return filters()->fromDate();
}
DateBox* DeskWindow::toDate() const {
    return filters()->toDate();
}
ColumnChooser* DeskWindow::columns() const {
    return m_incidents->columns();
}
QListWidget* DeskWindow::unparsedList() const {
    return m_mapPane->unparsedList();
}

IncidentFilter DeskWindow::currentFilter() const {
    return filters()->filter();
}

bool DeskWindow::applyFilter() {
    return runFilter(true);
}

bool DeskWindow::runFilter(bool countNow) {
    m_incidents->settle();
    if (!m_store->isOpen()) {
        // Opened once and closed since: the driver gave the connection up.
        if (m_opened) databaseFailed(t::connectionClosed.in(m_lang));
        return false;
    }
    QString error;
    if (!m_incidents->refresh(*m_store, m_limits, countNow, &error)) {
        databaseFailed(error);
        return false;
    }
    // The map reads every matching incident: it waits until the typing stops.
    m_mapPane->schedule();
    // The detail follows the list: an incident the filter leaves out is no longer shown.
    if (const auto shown = m_detail->incidentShown(); shown && !m_incidents->selectIncident(*shown, false)) {
        QString matchError;
        const auto kept = m_model->matches(*shown, &matchError);
        if (!kept) return databaseFailed(matchError), false;
        if (!*kept) {
            m_detail->showNothing();
            m_map->setMarked(std::nullopt);
        }
    }
    return true;
}

void DeskWindow::showCount() {
    m_incidents->showCount();
}

bool DeskWindow::mapPending() const {
    return m_mapPane->pending();
}

bool DeskWindow::countPending() const {
    return m_incidents->countPending();
}

void DeskWindow::refreshMap() {
    QString error;
    if (!m_mapPane->refresh(*m_store, currentFilter(), m_limits, &error)) databaseFailed(error);
}

void DeskWindow::loadProvinces() {
    QString error;
    filters()->setProvinces(m_store->provinces(&error).value_or(QStringList()));
}

void DeskWindow::reloadAssignees() {
    QString error;
    filters()->setAssignees(m_store->isOpen() ? m_store->assignableNames(&error).value_or(QStringList())
                                              : QStringList());
}

bool DeskWindow::openIncident(qint64 id) {
    if (!m_store->isOpen()) return false;
    QString error;
    if (!m_detail->showIncident(*m_store, id, m_limits, &error)) {
        databaseFailed(error);
        return false;
    }
    m_map->setMarked(id);
    m_incidents->selectIncident(id, true);
    return true;
}

// ---- imports -------------------------------------------------------------------------------

QTreeWidget* DeskWindow::importPanel() const {
    return m_importPanel->list();
}

const QString& DeskWindow::inbox() const {
    return m_imports->folder();
}

void DeskWindow::chooseImport() {
    const QStringList files = m_prompts.filesToImport(this, m_services.folders->homeFolder());
    if (!files.isEmpty()) importPaths(files);
}

void DeskWindow::chooseInbox() {
    const QString folder =
        m_prompts.inboxFolder(this, inbox().isEmpty() ? m_services.folders->homeFolder() : inbox());
    if (!folder.isEmpty()) watchInbox(folder);
}

// Any drag with URLs is let in; dropEvent sorts out which of them are local files.
void DeskWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void DeskWindow::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    // A drop of web addresses alone ends here without being accepted.
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    importPaths(paths);
}

void DeskWindow::watchInbox(const QString& folder) {
    m_imports->watch(folder);
}

void DeskWindow::resumeInbox() {
    m_imports->resume();
}

void DeskWindow::scanInbox() {
    m_imports->scan();
}

void DeskWindow::importPaths(const QStringList& paths) {
    m_imports->importPaths(paths);
}

} // namespace morvex::desk
