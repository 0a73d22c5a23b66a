#pragma once

// The incidents table of the desk: a query model on the database itself. Rows are fetched a
// page at a time as the view scrolls (LIMIT and OFFSET: the PostgreSQL driver would otherwise
// bring the whole result over at once), the filter is a WHERE clause with bound values and
// sorting is an ORDER BY, so 100,000 incidents cost what one screen of them costs.

#include "desk/incident_filter.h"
#include "lang/lang.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSqlDatabase>
#include <QVariantList>

#include <optional>

namespace morvex::desk {

class IncidentTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // The query's columns as the view has them; the id (hidden in the view) comes first.
    // The query's columns (export/incident_list.h) as the view has them.
    using L = exporting::ListColumn;
    enum Column {
        Id = int(L::Id),
        Date = int(L::Date),
        Company = int(L::Company),
        Province = int(L::Province),
        Town = int(L::Town),
        Signal = int(L::Signal),
        Channels = int(L::Channels),
        WorstMer = int(L::WorstMer),
        Status = int(L::Status),
        BelowNorm = int(L::BelowNorm),
        Assignee = int(L::Assignee),
        Priority = int(L::Priority),
        Duplicate = int(L::Count), // not a column of the query: looked up for each page of rows
        ColumnCount
    };

    explicit IncidentTableModel(Lang lang, QObject* parent = nullptr);

    // Runs the query for this filter; false with the database's reason when it failed (the
    // table is empty then).
    bool refresh(const exporting::IncidentStore& store, const IncidentFilter& filter,
                 const norm::NormLimits& limits, QString* error);
    // How many incidents the filter lets through: the rows held when they are all of them, else
    // one COUNT query; -1 when it failed.
    qint64 countMatching(QString* error) const;
    // The count is known without a query (every row of the filter is held).
    bool countKnown() const { return m_atEnd && m_fetchedAll; }
    void clear();
    // Rows asked for at a time.
    static constexpr int kPage = 256;

    qint64 idAt(int row) const;
    const IncidentFilter& filter() const { return m_filter; }
    const norm::NormLimits& limits() const { return m_limits; }
    // The table's ORDER BY (without the words) and its values, for lists in the same order.
    QString orderClause(QVariantList* binds) const;
    // Whether the filter lets this incident through (fetched or not); nullopt when it failed.
    std::optional<bool> matches(qint64 id, QString* error) const;
    // The row of an incident among those fetched so far; -1 when it is not (yet) there.
    int rowOf(qint64 id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;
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
    bool merFails(const QVariant& worstMer) const;
    // The next page after the rows held; false with the reason when the query failed.
    bool fetchPage(QList<QVariantList>* page, QString* error) const;

    Lang m_lang;
    const exporting::IncidentStore* m_store = nullptr;
    QSqlDatabase m_db;
    IncidentFilter m_filter;
    norm::NormLimits m_limits;
    int m_sortColumn = Date;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
    QString m_sql;        // the query without its LIMIT
    QVariantList m_binds; // its values
    QList<QVariantList> m_rows;
    bool m_atEnd = true;
    bool m_fetchedAll = false; // m_atEnd because the rows ran out (not a failed query)
};

// Status word of the database in the window's language.
QString statusText(Lang lang, const QString& word);
QString priorityText(Lang lang, const QString& word);

} // namespace morvex::desk
