#pragma once

// The incidents table of the desk: a query model on the database itself. Rows are fetched as
// the view scrolls (QSqlQueryModel's fetch on demand), the filter is a WHERE clause with bound
// values and sorting is an ORDER BY, so 100,000 incidents cost what one screen of them costs.

#include "desk/incident_filter.h"
#include "lang/lang.h"

#include <QSqlDatabase>
#include <QSqlQueryModel>

namespace morvex::desk {

class IncidentTableModel final : public QSqlQueryModel {
    Q_OBJECT
public:
    // The query's columns as the view has them; the id (hidden in the view) comes first.
    enum Column {
        Id,
        Date,
        Company,
        Province,
        Town,
        Signal,
        Channels,
        WorstMer,
        Status,
        BelowNorm,
        ColumnCount
    };

    explicit IncidentTableModel(Lang lang, QObject* parent = nullptr);

    // Runs the query for this filter; false with the database's reason when it failed (the
    // table is empty then).
    bool refresh(const QSqlDatabase& db, bool postgres, const IncidentFilter& filter,
                 const exporting::NormLimits& limits, QString* error);
    // How many incidents the filter lets through (one COUNT query); -1 when it failed.
    qint64 countMatching(QString* error) const;
    void clear() override;

    qint64 idAt(int row) const;
    // The row of an incident among those fetched so far; -1 when it is not (yet) there.
    int rowOf(qint64 id) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order) override;
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

signals:
    // A query the model ran by itself (a new sort order) failed.
    void queryFailed(const QString& reason);

private:
    bool run(QString* error);

    Lang m_lang;
    QSqlDatabase m_db;
    bool m_postgres = false;
    IncidentFilter m_filter;
    exporting::NormLimits m_limits;
    int m_sortColumn = Date;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
};

// Status word of the database in the window's language.
QString statusText(Lang lang, const QString& word);

} // namespace morvex::desk
