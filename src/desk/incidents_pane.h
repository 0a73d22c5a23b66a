#pragma once

// The desk's incidents piece: the filter bar above the table of the incidents it lets through
// (IncidentTableModel in an IncidentTableView, the columns chosen by ColumnChooser) and the count
// of them for the status bar. The count of a search that needs a query of its own waits for a
// pause in the typing (countPending()).

#include "desk/incident_filter.h"
#include "lang/lang.h"
#include "platform/services.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <optional>

class QTimer;

namespace morvex::desk {

class ColumnChooser;
class FilterBar;
class IncidentTableModel;
class IncidentTableView;

class IncidentsPane final : public QWidget {
    Q_OBJECT
public:
    // ms after the last typed change before the count reads every match.
    static constexpr int kCountPause = 400;

    IncidentsPane(Lang lang, const Services& services, QWidget* parent = nullptr);
    // The count label goes with the status bar once placed there; one never placed, with this.
    ~IncidentsPane() override;

    FilterBar* filters() const { return m_filters; }
    IncidentTableModel* model() const { return m_model; }
    IncidentTableView* table() const { return m_table; }
    ColumnChooser* columns() const { return m_columns; }
    // The count ("N incidencias"), for the window's status bar.
    QLabel* countLabel() const { return m_count; }

    // Runs the table's query for the bar's filter: `countNow` false (typing) lets a count that
    // needs a query of its own wait for kCountPause. False with the database's reason (the table
    // and the count are empty then).
    bool refresh(const exporting::IncidentStore& store, const norm::NormLimits& limits, bool countNow,
                 QString* error);
    // Nothing said by the bar or waiting for the count is run later: the caller refreshes now.
    void settle();
    void showCount();
    bool countPending() const;
    void clear();

    // Selects the incident's row among those fetched, without saying incidentChosen(); false
    // when it is not among them. `reveal` scrolls to it (a row already current is left alone).
    bool selectIncident(qint64 id, bool reveal);
    // The keyboard's way from a search to the detail: the table, on its first row when none is
    // selected. Nothing when the table is empty.
    void enterTable();

signals:
    // The bar's filter changed (see FilterBar::changed): the table is to be asked again.
    void filterChanged(bool countNow);
    // Enter in the search text.
    void searchEntered();
    // The current row is another incident's (by the user: not by selectIncident()).
    void incidentChosen(qint64 id);
    // A query the model ran by itself (a new sort order) failed.
    void queryFailed(const QString& reason);

private:
    Lang m_lang;
    FilterBar* m_filters;
    IncidentTableModel* m_model;
    IncidentTableView* m_table;
    ColumnChooser* m_columns;
    QPointer<QLabel> m_count;
    QTimer* m_countPending;
};

} // namespace morvex::desk
