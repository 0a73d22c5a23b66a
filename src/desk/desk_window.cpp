#include "desk/desk_window.h"

#include "desk/column_chooser.h"
#include "desk/date_box.h"
#include "desk/desk_prompts.h"
#include "desk/desk_words.h"
#include "desk/detail_pane.h"
#include "desk/inbox.h"
#include "desk/incident_table_model.h"
#include "desk/incident_table_view.h"
#include "desk/incoming.h"
#include "desk/map_view.h"
#include "desk/work_actions.h"
#include "lang/desk_texts.h"
#include "lang/import_texts.h"
#include "norm/norm_settings.h"
#include "platform/settings_store.h"
#include "settings/settings_catalogue.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace morvex::desk {

namespace t = texts::desk;
using exporting::DatabaseTarget;
using exporting::IncidentStatus;
using exporting::IncidentStore;

namespace {

constexpr int kTypingPause = 150;    // ms after the last key before the table asks again
constexpr int kMapPause = 400;       // ms after the last change of filter before the map asks
constexpr int kCountPause = 400;     // ms after the last key before the count reads every match
constexpr int kUnparsedShown = 1000; // coordinates that do not parse, listed at most

QString quotedOption(const QString& value) {
    QString v = value;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// The connection text of a server, with or without its password.
QString connectionText(const DatabaseTarget& target, bool withPassword) {
    QStringList parts;
    for (const auto& [keyword, value] : target.postgresOptions()) {
        if (keyword == QLatin1String("password") && !withPassword) continue;
        parts.append(keyword + QLatin1Char('=') + quotedOption(value));
    }
    return parts.join(QLatin1Char(' '));
}

bool wantsPassword(const QString& reason) {
    // libpq's words when a server asks for a password that was not given, or refuses it.
    return reason.contains(QLatin1String("no password supplied"), Qt::CaseInsensitive) ||
           reason.contains(QLatin1String("password authentication failed"), Qt::CaseInsensitive) ||
           reason.contains(QLatin1String("fe_sendauth"), Qt::CaseInsensitive);
}

QString shortened(const QString& text, int most) {
    const QString one = text.simplified();
    return one.size() <= most ? one : one.left(most - 1) + QStringLiteral("…");
}

} // namespace

DeskWindow::DeskWindow(Lang lang, const Services& services, DeskPrompts& prompts, QWidget* parent)
    : QMainWindow(parent), m_lang(lang), m_services(services), m_prompts(prompts),
      m_store(std::make_unique<IncidentStore>()) {
    setObjectName(QStringLiteral("morvex-desk"));
    setWindowTitle(t::windowTitle.in(lang));
    setAcceptDrops(true);
    const SettingsStore& settings = *services.settings;
    m_limits = norm::readNormLimits(settings);

    m_model = new IncidentTableModel(lang, this);
    connect(m_model, &IncidentTableModel::queryFailed, this, &DeskWindow::databaseFailed);

    // Left: filters, table and map; right: the incident's detail.
    m_split = new QSplitter(Qt::Horizontal);
    m_split->setObjectName(QStringLiteral("deskSplit"));
    auto* left = new QSplitter(Qt::Vertical);
    left->setObjectName(QStringLiteral("deskLeftSplit"));
    auto* tablePane = new QWidget;
    auto* tableLayout = new QVBoxLayout(tablePane);
    tableLayout->setContentsMargins(4, 4, 4, 0);
    tableLayout->addWidget(buildFilterBar());
    m_table = new IncidentTableView;
    m_table->setObjectName(QStringLiteral("deskTable"));
    m_table->setModel(m_model);
    m_table->setSortingEnabled(true);
    m_table->setAlternatingRowColors(true);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->setColumnHidden(IncidentTableModel::Id, true);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setSortIndicator(m_model->sortColumn(), m_model->sortOrder());
    tableLayout->addWidget(m_table, 1);
    left->addWidget(tablePane);

    auto* mapPane = new QWidget;
    auto* mapLayout = new QHBoxLayout(mapPane);
    mapLayout->setContentsMargins(4, 0, 4, 4);
    m_map = new MapView(lang);
    m_map->setToolTip(t::mapHelp.in(lang));
    mapLayout->addWidget(m_map, 3);
    auto* unparsedPane = new QWidget;
    auto* unparsedLayout = new QVBoxLayout(unparsedPane);
    unparsedLayout->setContentsMargins(0, 0, 0, 0);
    m_unparsedTitle = new QLabel(t::unparsedCoordinates.in(lang).arg(0));
    m_unparsedTitle->setWordWrap(true);
    m_unparsed = new QListWidget;
    m_unparsed->setObjectName(QStringLiteral("deskUnparsed"));
    m_unparsedTitle->setBuddy(m_unparsed);
    unparsedLayout->addWidget(m_unparsedTitle);
    unparsedLayout->addWidget(m_unparsed, 1);
    mapLayout->addWidget(unparsedPane, 1);
    left->addWidget(mapPane);
    left->setStretchFactor(0, 3);
    left->setStretchFactor(1, 2);
    m_split->addWidget(left);

    m_detail = new DetailPane(lang, services);
    m_split->addWidget(m_detail);
    m_split->setStretchFactor(0, 3);
    m_split->setStretchFactor(1, 2);
    setCentralWidget(m_split);

    // Below: what the imports did, file by file; nothing skipped goes unsaid.
    auto* dock = new QDockWidget(t::importPanel.in(lang), this);
    dock->setObjectName(QStringLiteral("deskImportDock"));
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_importPanel = new ImportPanel(lang, services);
    connect(m_importPanel, &ImportPanel::finished, this, &DeskWindow::importEnded);
    m_inbox = new Inbox(services, m_importPanel, this);
    dock->setWidget(m_importPanel);
    addDockWidget(Qt::BottomDockWidgetArea, dock);
    m_importDock = dock;

    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("deskCount"));
    statusBar()->addPermanentWidget(m_count);
    statusBar()->showMessage(t::noDatabase.in(lang));

    m_columns = new ColumnChooser(lang, m_table, *services.settings, this);
    connect(m_columns, &ColumnChooser::changed, this, [this] {
        if (!m_table->userSetWidths()) m_table->fitColumns();
    });
    m_work = new WorkActions(*this, lang, services, prompts);
    buildMenus();

    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &DeskWindow::selectionChanged);
    connect(m_map, &MapView::incidentActivated, this, [this](qint64 id) { openIncident(id); });
    m_map->setLabels([this](qint64 id) {
        if (!m_store->isOpen()) return QString();
        const exporting::ListQuery label = exporting::mapLabelQuery(id);
        QSqlQuery query(m_store->database());
        query.prepare(label.sql);
        for (const QVariant& v : label.binds)
            query.addBindValue(v);
        if (!query.exec() || !query.next()) return QString();
        return query.value(0).toString() + QStringLiteral(" — ") + query.value(1).toString();
    });
    connect(m_unparsed, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { openIncident(item->data(Qt::UserRole).toLongLong()); });
    connect(m_unparsed, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { openIncident(item->data(Qt::UserRole).toLongLong()); });
    connect(m_detail, &DetailPane::databaseFailed, this, &DeskWindow::databaseFailed);
    connect(m_detail, &DetailPane::openRequested, this, [this](qint64 id) { openIncident(id); });
    connect(m_detail, &DetailPane::commentAdded, this,
            [this] { statusBar()->showMessage(t::commentSaved.in(m_lang), 5000); });
    connect(m_detail, &DetailPane::statusChanged, this, [this](qint64 id) {
        statusBar()->showMessage(t::statusSaved.in(m_lang), 5000);
        applyFilter();
        openIncident(id);
    });

    m_typing = new QTimer(this);
    m_typing->setSingleShot(true);
    m_typing->setInterval(kTypingPause);
    connect(m_typing, &QTimer::timeout, this, [this] { runFilter(false); });
    m_countPending = new QTimer(this);
    m_countPending->setSingleShot(true);
    m_countPending->setInterval(kCountPause);
    connect(m_countPending, &QTimer::timeout, this, &DeskWindow::showCount);
    m_mapPending = new QTimer(this);
    m_mapPending->setSingleShot(true);
    m_mapPending->setInterval(kMapPause);
    connect(m_mapPending, &QTimer::timeout, this, &DeskWindow::refreshMap);

    const QString colouring = readSetting(settings, setting::DeskMapColouring);
    m_map->setColouring(colouring == QLatin1String("Norma") ? MapView::Colouring::ByNorm
                                                            : MapView::Colouring::ByStatus);
    restoreLayout();
}

DeskWindow::~DeskWindow() {
    // The imports stop after their current file; the inbox lets go of the connection.
    m_importPanel->stop();
    m_inbox->watch(QString(), nullptr);
    // The model's query and the detail's reads go before the connection they use.
    m_model->clear();
    m_detail->showNothing();
}

QWidget* DeskWindow::buildFilterBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("deskFilters"));
    auto* rows = new QVBoxLayout(bar);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* first = new QHBoxLayout;
    auto* second = new QHBoxLayout;
    rows->addLayout(first);
    rows->addLayout(second);

    auto* textLabel = new QLabel(t::filterText.in(m_lang));
    m_text = new QLineEdit;
    m_text->setObjectName(QStringLiteral("deskFilterText"));
    m_text->setPlaceholderText(t::filterTextPlaceholder.in(m_lang));
    m_text->setClearButtonEnabled(true);
    m_text->setMaxLength(200);
    textLabel->setBuddy(m_text);
    first->addWidget(textLabel);
    first->addWidget(m_text, 1);
    auto* provinceLabel = new QLabel(t::filterProvince.in(m_lang));
    m_province = new QComboBox;
    m_province->setObjectName(QStringLiteral("deskFilterProvince"));
    m_province->setMinimumContentsLength(12);
    m_province->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_province->addItem(t::filterAll.in(m_lang), QString());
    provinceLabel->setBuddy(m_province);
    first->addWidget(provinceLabel);
    first->addWidget(m_province);
    auto* assigneeLabel = new QLabel(t::filterAssignee.in(m_lang));
    m_assignee = new QComboBox;
    m_assignee->setObjectName(QStringLiteral("deskFilterAssignee"));
    m_assignee->setMinimumContentsLength(10);
    m_assignee->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_assignee->addItem(t::filterAll.in(m_lang));
    assigneeLabel->setBuddy(m_assignee);
    first->addWidget(assigneeLabel);
    first->addWidget(m_assignee);
    auto* priorityLabel = new QLabel(t::filterPriority.in(m_lang));
    m_priority = new QComboBox;
    m_priority->setObjectName(QStringLiteral("deskFilterPriority"));
    m_priority->addItem(t::filterAll.in(m_lang));
    for (exporting::Priority p : {exporting::Priority::Urgent, exporting::Priority::High,
                                  exporting::Priority::Normal, exporting::Priority::Low})
        m_priority->addItem(priorityText(m_lang, exporting::priorityWord(p)), exporting::priorityWord(p));
    priorityLabel->setBuddy(m_priority);
    first->addWidget(priorityLabel);
    first->addWidget(m_priority);

    m_useFrom = new QCheckBox(t::filterFrom.in(m_lang));
    m_useFrom->setObjectName(QStringLiteral("deskFilterUseFrom"));
    m_from = new DateBox(m_lang, *m_services.clock, m_services.clock->now().date().addMonths(-1));
    m_from->setObjectName(QStringLiteral("deskFilterFrom"));
    m_useTo = new QCheckBox(t::filterTo.in(m_lang));
    m_useTo->setObjectName(QStringLiteral("deskFilterUseTo"));
    m_to = new DateBox(m_lang, *m_services.clock, m_services.clock->now().date());
    m_to->setObjectName(QStringLiteral("deskFilterTo"));
    m_from->edit()->setObjectName(QStringLiteral("deskFilterFromText"));
    m_to->edit()->setObjectName(QStringLiteral("deskFilterToText"));
    m_from->bindCheck(m_useFrom);
    m_to->bindCheck(m_useTo);
    second->addWidget(m_useFrom);
    second->addWidget(m_from);
    second->addWidget(m_useTo);
    second->addWidget(m_to);
    auto* statusLabel = new QLabel(t::filterStatus.in(m_lang));
    m_status = new QComboBox;
    m_status->setObjectName(QStringLiteral("deskFilterStatus"));
    m_status->addItem(t::filterAll.in(m_lang), QString());
    for (IncidentStatus s : {IncidentStatus::New, IncidentStatus::InProgress, IncidentStatus::Closed})
        m_status->addItem(statusText(m_lang, exporting::statusWord(s)), exporting::statusWord(s));
    statusLabel->setBuddy(m_status);
    second->addWidget(statusLabel);
    second->addWidget(m_status);
    m_belowNorm = new QCheckBox(t::filterBelowNorm.in(m_lang));
    m_belowNorm->setObjectName(QStringLiteral("deskFilterBelowNorm"));
    second->addWidget(m_belowNorm);
    second->addStretch(1);
    auto* clear = new QPushButton(t::filterClear.in(m_lang));
    clear->setObjectName(QStringLiteral("deskFilterClear"));
    second->addWidget(clear);

    connect(m_text, &QLineEdit::textChanged, this, [this] { m_typing->start(); });
    // Enter searches at once and goes to the table, on its first incident: the keyboard's way
    // from a search to the detail.
    connect(m_text, &QLineEdit::returnPressed, this, [this] {
        if (!applyFilter() || m_model->rowCount() == 0) return;
        m_table->setFocus();
        if (!m_table->selectionModel()->hasSelection()) m_table->selectRow(0);
    });
    for (QCheckBox* c : {m_useFrom, m_useTo, m_belowNorm})
        connect(c, &QCheckBox::toggled, this, &DeskWindow::applyFilter);
    for (DateBox* d : {m_from, m_to})
        connect(d, &DateBox::dateChanged, this, [this] { m_typing->start(); });
    for (QComboBox* c : {m_province, m_status, m_assignee, m_priority})
        connect(c, &QComboBox::currentIndexChanged, this, &DeskWindow::applyFilter);
    connect(clear, &QPushButton::clicked, this, [this] {
        const QSignalBlocker b1(m_text), b2(m_useFrom), b3(m_useTo), b4(m_province), b5(m_status),
            b6(m_belowNorm), b7(m_assignee), b8(m_priority);
        m_assignee->setCurrentIndex(0);
        m_priority->setCurrentIndex(0);
        m_text->clear();
        m_useFrom->setChecked(false);
        m_useTo->setChecked(false);
        m_from->setEnabled(false);
        m_to->setEnabled(false);
        m_province->setCurrentIndex(0);
        m_status->setCurrentIndex(0);
        m_belowNorm->setChecked(false);
        applyFilter();
    });
    return bar;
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
    view->addMenu(m_columns->menu());
    view->addSeparator();
    QAction* find = view->addAction(t::actionFocusFilter.in(m_lang), this, [this] {
        m_text->setFocus();
        m_text->selectAll();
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
    auto store = std::make_unique<IncidentStore>();
    QString error;
    bool open = store->open(target, &error);
    DatabaseTarget used = target;
    // A server that wants a password gets asked for it, once per refusal; it lives in memory
    // only, for this connection.
    while (!open && target.kind() == DatabaseTarget::Kind::PostgreSQL && wantsPassword(error)) {
        const auto password = m_prompts.password(this, databaseName(m_lang, target));
        if (!password) break;
        exporting::ConnectionTextError parseError;
        const auto withPassword = DatabaseTarget::postgres(
            connectionText(target, false) + QStringLiteral(" password=") + quotedOption(*password),
            &parseError);
        if (!withPassword) {
            error = connectionProblem(m_lang, parseError);
            break;
        }
        used = *withPassword;
        open = store->open(used, &error);
    }
    if (!open) {
        const QString text =
            t::openFailed.in(m_lang).arg(databaseName(m_lang, target), storeProblem(m_lang, error));
        m_services.dialogs->message(text, MsgIcon::Critical, MsgButtons::Ok, t::windowTitle.in(m_lang));
        statusBar()->showMessage(text);
        return false;
    }
    m_detail->showNothing();
    m_model->clear();
    m_store = std::move(store);
    m_opened = true;
    // The inbox goes on into the database now open.
    if (const QString folder = inbox(); !folder.isEmpty()) m_inbox->watch(folder, m_store.get());
    rememberDatabase(target);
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
    const QString last = readSetting(*m_services.settings, setting::DeskLastDatabase);
    if (last.startsWith(QLatin1String("sqlite:"))) return openDatabase(DatabaseTarget::sqlite(last.mid(7)));
    if (last.startsWith(QLatin1String("postgres:"))) {
        exporting::ConnectionTextError error;
        const auto target = DatabaseTarget::postgres(last.mid(9), &error);
        return target && openDatabase(*target);
    }
    return false;
}

void DeskWindow::rememberDatabase(const DatabaseTarget& target) {
    const QString value = target.kind() == DatabaseTarget::Kind::SQLite
                              ? QStringLiteral("sqlite:") + QFileInfo(target.sqliteFile()).absoluteFilePath()
                              : QStringLiteral("postgres:") + connectionText(target, false);
    writeSetting(*m_services.settings, setting::DeskLastDatabase, value);
}

void DeskWindow::chooseSqlite() {
    const QString last = readSetting(*m_services.settings, setting::DeskLastDatabase);
    const QString start = last.startsWith(QLatin1String("sqlite:")) ? QFileInfo(last.mid(7)).absolutePath()
                                                                    : m_services.folders->homeFolder();
    const QString file = m_prompts.sqliteFile(this, start);
    if (!file.isEmpty()) openDatabase(DatabaseTarget::sqlite(file));
}

void DeskWindow::choosePostgres() {
    const QString last = readSetting(*m_services.settings, setting::DeskLastDatabase);
    const auto text =
        m_prompts.connection(this, last.startsWith(QLatin1String("postgres:")) ? last.mid(9) : QString());
    if (text) openConnection(*text);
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

IncidentFilter DeskWindow::currentFilter() const {
    IncidentFilter f;
    f.text = m_text->text();
    if (m_useFrom->isChecked()) f.from = m_from->date();
    if (m_useTo->isChecked()) f.to = m_to->date();
    f.province = m_province->currentData().toString();
    f.status = exporting::statusFromWord(m_status->currentData().toString());
    f.belowNormOnly = m_belowNorm->isChecked();
    if (const QVariant who = m_assignee->currentData(); who.isValid()) f.assignee = who.toString();
    f.priority = exporting::priorityFromWord(m_priority->currentData().toString());
    return f;
}

bool DeskWindow::applyFilter() {
    return runFilter(true);
}

bool DeskWindow::runFilter(bool countNow) {
    m_typing->stop();
    m_countPending->stop();
    if (!m_store->isOpen()) {
        // Opened once and closed since: the driver gave the connection up.
        if (m_opened) databaseFailed(t::connectionClosed.in(m_lang));
        return false;
    }
    QString error;
    if (!m_model->refresh(*m_store, currentFilter(), m_limits, &error)) {
        m_count->clear();
        databaseFailed(error);
        return false;
    }
    m_table->horizontalHeader()->setSortIndicator(m_model->sortColumn(), m_model->sortOrder());
    // A new query gives the header its sections anew.
    m_columns->apply();
    if (!m_table->userSetWidths()) m_table->fitColumns();
    // While typing, a count that would read every matching incident waits for a pause.
    if (countNow || m_model->countKnown())
        showCount();
    else
        m_countPending->start();
    // The map reads every matching incident: it waits until the typing stops.
    m_mapPending->start();
    // The detail follows the list: an incident the filter leaves out is no longer shown.
    if (const auto shown = m_detail->incidentShown()) {
        const int row = m_model->rowOf(*shown);
        if (row >= 0) {
            const QSignalBlocker block(m_table->selectionModel());
            m_table->selectRow(row);
        } else {
            QString matchError;
            const auto kept = m_model->matches(*shown, &matchError);
            if (!kept) return databaseFailed(matchError), false;
            if (!*kept) {
                m_detail->showNothing();
                m_map->setMarked(std::nullopt);
            }
        }
    }
    return true;
}

void DeskWindow::showCount() {
    m_countPending->stop();
    QString error;
    const qint64 n = m_model->countMatching(&error);
    m_count->setText(n < 0    ? QString()
                     : n == 1 ? t::countOneIncident.in(m_lang)
                              : t::countIncidents.in(m_lang).arg(n));
}

bool DeskWindow::mapPending() const {
    return m_mapPending->isActive();
}

bool DeskWindow::countPending() const {
    return m_countPending->isActive();
}

void DeskWindow::refreshMap() {
    m_mapPending->stop();
    if (!m_store->isOpen()) return;
    const exporting::ListQuery map = exporting::mapQuery(*m_store, currentFilter(), m_limits,
                                                         m_map->colouring() == MapView::Colouring::ByNorm);
    QSqlQuery query(m_store->database());
    query.setForwardOnly(true);
    query.prepare(map.sql);
    for (const QVariant& v : map.binds)
        query.addBindValue(v);
    if (!query.exec()) return databaseFailed(query.lastError().text());
    QList<MapPoint> points;
    while (query.next()) {
        MapPoint p;
        p.id = query.value(0).toLongLong();
        p.lonLat = QPointF(query.value(2).toDouble(), query.value(1).toDouble());
        const int status = query.value(3).toInt(), norm = query.value(4).toInt();
        p.status = status == 2   ? MapPoint::Status::Closed
                   : status == 1 ? MapPoint::Status::InProgress
                                 : MapPoint::Status::New;
        p.norm = norm == 2   ? MapPoint::Norm::Below
                 : norm == 1 ? MapPoint::Norm::Within
                             : MapPoint::Norm::NotJudged;
        points.append(p);
    }
    m_map->setPoints(std::move(points));

    // The coordinates that say nothing the parser understands, so someone can look at them.
    const exporting::ListQuery countUnparsed =
        exporting::unparsedCountQuery(*m_store, currentFilter(), m_limits);
    QSqlQuery count(m_store->database());
    count.prepare(countUnparsed.sql);
    for (const QVariant& v : countUnparsed.binds)
        count.addBindValue(v);
    qint64 total = 0;
    if (count.exec() && count.next()) total = count.value(0).toLongLong();
    m_unparsedTitle->setText(t::unparsedCoordinates.in(m_lang).arg(total));
    const exporting::ListQuery listUnparsed =
        exporting::unparsedListQuery(*m_store, currentFilter(), m_limits, kUnparsedShown);
    QSqlQuery list(m_store->database());
    list.setForwardOnly(true);
    list.prepare(listUnparsed.sql);
    for (const QVariant& v : listUnparsed.binds)
        list.addBindValue(v);
    m_unparsed->clear();
    if (!list.exec()) return;
    while (list.next()) {
        const QString text = list.value(2).toString();
        auto* item = new QListWidgetItem(shortened(list.value(1).toString(), 30) + QStringLiteral(": ") +
                                         shortened(text, 60));
        item->setData(Qt::UserRole, list.value(0).toLongLong());
        item->setToolTip(shortened(text, 400));
        m_unparsed->addItem(item);
    }
}

void DeskWindow::loadProvinces() {
    const QString current = m_province->currentData().toString();
    const QSignalBlocker block(m_province);
    m_province->clear();
    m_province->addItem(t::filterAll.in(m_lang), QString());
    QString error;
    if (const auto provinces = m_store->provinces(&error))
        for (const QString& p : *provinces)
            m_province->addItem(shortened(p, 40), p);
    const int at = m_province->findData(current);
    m_province->setCurrentIndex(at < 0 ? 0 : at);
}

void DeskWindow::reloadAssignees() {
    const QVariant current = m_assignee->currentData();
    const QSignalBlocker block(m_assignee);
    m_assignee->clear();
    m_assignee->addItem(t::filterAll.in(m_lang));
    m_assignee->addItem(t::unassigned.in(m_lang), QString(QLatin1String("")));
    QString error;
    if (m_store->isOpen())
        if (const auto names = m_store->assignableNames(&error))
            for (const QString& n : *names)
                m_assignee->addItem(shortened(n, 30), n);
    const int at = current.isValid() ? m_assignee->findData(current) : 0;
    m_assignee->setCurrentIndex(at < 0 ? 0 : at);
}

void DeskWindow::selectionChanged() {
    const QModelIndex current = m_table->selectionModel()->currentIndex();
    if (!current.isValid()) return;
    const qint64 id = m_model->idAt(current.row());
    if (m_detail->incidentShown() != id) openIncident(id);
}

bool DeskWindow::openIncident(qint64 id) {
    if (!m_store->isOpen()) return false;
    QString error;
    if (!m_detail->showIncident(*m_store, id, m_limits, &error)) {
        databaseFailed(error);
        return false;
    }
    m_map->setMarked(id);
    const int row = m_model->rowOf(id);
    if (row >= 0 && m_table->selectionModel()->currentIndex().row() != row) {
        const QSignalBlocker block(m_table->selectionModel());
        m_table->selectRow(row);
        m_table->scrollTo(m_model->index(row, 0));
    }
    return true;
}

// ---- imports -------------------------------------------------------------------------------

QTreeWidget* DeskWindow::importPanel() const {
    return m_importPanel->list();
}

const QString& DeskWindow::inbox() const {
    return m_inbox->folder();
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

void DeskWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void DeskWindow::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    importPaths(paths);
}

void DeskWindow::watchInbox(const QString& folder) {
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    writeSetting(*m_services.settings, setting::DeskInbox, absolute);
    m_inbox->watch(absolute, m_store.get());
    statusBar()->showMessage(t::inboxWatching.in(m_lang).arg(QDir::toNativeSeparators(absolute)));
}

void DeskWindow::resumeInbox() {
    const QString folder = readSetting(*m_services.settings, setting::DeskInbox);
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) watchInbox(folder);
}

void DeskWindow::scanInbox() {
    m_inbox->scan();
}

void DeskWindow::importPaths(const QStringList& paths) {
    if (!m_store->isOpen()) {
        m_services.dialogs->message(t::noDatabase.in(m_lang), MsgIcon::Exclamation, MsgButtons::Ok,
                                    t::windowTitle.in(m_lang));
        return;
    }
    ImportJob job;
    job.target = m_store->target();
    job.paths = paths;
    m_importPanel->start(std::move(job));
}

void DeskWindow::importEnded(const ImportResult& result) {
    const exporting::ImportSummary& s = result.summary;
    if (s.failed) {
        const QString text =
            texts::imports::failedAt.in(m_lang).arg(result.job.target.describe(), s.error).arg(s.read);
        statusBar()->showMessage(text);
        // The inbox tries again at its next look; a box every few seconds would help nobody.
        if (!result.job.inbox)
            m_services.dialogs->message(text, MsgIcon::Critical, MsgButtons::Ok, t::windowTitle.in(m_lang));
    } else if (s.cancelled) {
        statusBar()->showMessage(
            texts::imports::stopped.in(m_lang).arg(s.read).arg(s.total).arg(s.added).arg(s.skipped));
    } else if (s.total > 0 || !result.lines.isEmpty()) {
        statusBar()->showMessage(t::importSummary.in(m_lang).arg(s.read).arg(s.added).arg(s.skipped));
    }
    if (s.added > 0 && m_store->isOpen()) {
        loadProvinces();
        applyFilter();
    }
}

} // namespace morvex::desk
