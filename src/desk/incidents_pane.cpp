#include "desk/incidents_pane.h"

#include "desk/column_chooser.h"
#include "desk/filter_bar.h"
#include "desk/incident_table_model.h"
#include "desk/incident_table_view.h"
#include "lang/desk_texts.h"

#include <QHeaderView>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace morvex::desk {

namespace t = texts::desk;

IncidentsPane::IncidentsPane(Lang lang, const Services& services, QWidget* parent)
    : QWidget(parent), m_lang(lang) {
    m_model = new IncidentTableModel(lang, this);
    connect(m_model, &IncidentTableModel::queryFailed, this, &IncidentsPane::queryFailed);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    m_filters = new FilterBar(lang, services);
    layout->addWidget(m_filters);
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
    layout->addWidget(m_table, 1);

    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("deskCount"));
    m_countPending = new QTimer(this);
    m_countPending->setSingleShot(true);
    m_countPending->setInterval(kCountPause);
    connect(m_countPending, &QTimer::timeout, this, &IncidentsPane::showCount);

    m_columns = new ColumnChooser(lang, m_table, *services.settings, this);
    connect(m_columns, &ColumnChooser::changed, this, [this] {
        if (!m_table->userSetWidths()) m_table->fitColumns();
    });

    connect(m_filters, &FilterBar::changed, this, &IncidentsPane::filterChanged);
    connect(m_filters, &FilterBar::searchEntered, this, &IncidentsPane::searchEntered);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) emit incidentChosen(m_model->idAt(current.row()));
            });
}

IncidentsPane::~IncidentsPane() {
    if (m_count && !m_count->parent()) delete m_count;
}

bool IncidentsPane::refresh(const exporting::IncidentStore& store, const norm::NormLimits& limits,
                            bool countNow, QString* error) {
    settle();
    if (!m_model->refresh(store, m_filters->filter(), limits, error)) {
        m_count->clear();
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
    return true;
}

void IncidentsPane::settle() {
    m_filters->settle();
    m_countPending->stop();
}

void IncidentsPane::showCount() {
    m_countPending->stop();
    QString error;
    const qint64 n = m_model->countMatching(&error);
    m_count->setText(n < 0    ? QString()
                     : n == 1 ? t::countOneIncident.in(m_lang)
                              : t::countIncidents.in(m_lang).arg(n));
}

bool IncidentsPane::countPending() const {
    return m_countPending->isActive();
}

void IncidentsPane::clear() {
    m_model->clear();
}

bool IncidentsPane::selectIncident(qint64 id, bool reveal) {
    const int row = m_model->rowOf(id);
    if (row < 0) return false;
    if (reveal && m_table->selectionModel()->currentIndex().row() == row) return true;
    const QSignalBlocker block(m_table->selectionModel());
    m_table->selectRow(row);
    if (reveal) m_table->scrollTo(m_model->index(row, 0));
    return true;
}

void IncidentsPane::enterTable() {
    if (m_model->rowCount() == 0) return;
    m_table->setFocus();
    if (!m_table->selectionModel()->hasSelection()) m_table->selectRow(0);
}

} // namespace morvex::desk
