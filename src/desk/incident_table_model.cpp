#include "desk/incident_table_model.h"

#include "lang/desk_texts.h"

#include <QBrush>
#include <QColor>
#include <QSqlError>
#include <QSqlQuery>

namespace morvex::desk {
namespace {

namespace t = texts::desk;
using exporting::IncidentStatus;

const QColor kFailing(180, 20, 20);

QString reasonOf(const QSqlError& e) {
    const QString text = e.text().trimmed();
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}

} // namespace

// A word that is not a known status is returned unchanged, so the table shows what is stored
// instead of a blank.
QString statusText(Lang lang, const QString& word) {
    const auto status = exporting::statusFromWord(word);
    if (!status) return word;
    switch (*status) {
    case IncidentStatus::New:
        return t::statusNew.in(lang);
    case IncidentStatus::InProgress:
        return t::statusInProgress.in(lang);
    case IncidentStatus::Closed:
        return t::statusClosed.in(lang);
    }
    return word;
}

QString priorityText(Lang lang, const QString& word) {
    const auto p = exporting::priorityFromWord(word);
    if (!p) return word;
    switch (*p) {
    case exporting::Priority::Low:
        return t::priorityLow.in(lang);
    case exporting::Priority::Normal:
        return t::priorityNormal.in(lang);
    case exporting::Priority::High:
        return t::priorityHigh.in(lang);
    case exporting::Priority::Urgent:
        return t::priorityUrgent.in(lang);
    }
    return word;
}

IncidentTableModel::IncidentTableModel(Lang lang, QObject* parent)
    : QAbstractTableModel(parent), m_lang(lang) {}

bool IncidentTableModel::refresh(const exporting::IncidentStore& store, const IncidentFilter& filter,
                                 const norm::NormLimits& limits, QString* error) {
    m_store = &store;
    m_db = store.database();
    m_filter = filter;
    m_limits = limits;
    return run(error);
}

void IncidentTableModel::clear() {
    beginResetModel();
    m_db = QSqlDatabase();
    m_store = nullptr;
    m_rows.clear();
    m_atEnd = true;
    m_fetchedAll = false;
    endResetModel();
}

int IncidentTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int IncidentTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

bool IncidentTableModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !m_atEnd;
}

bool IncidentTableModel::fetchPage(QList<QVariantList>* page, QString* error) const {
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(m_sql + QStringLiteral(" LIMIT ? OFFSET ?"))) {
        *error = reasonOf(query.lastError());
        return false;
    }
    for (const QVariant& v : m_binds)
        query.addBindValue(v);
    query.addBindValue(kPage);
    query.addBindValue(qint64(m_rows.size()));
    if (!query.exec()) {
        *error = reasonOf(query.lastError());
        return false;
    }
    QList<qint64> ids;
    while (query.next()) {
        QVariantList row;
        row.reserve(ColumnCount);
        for (int c = 0; c < Duplicate; ++c)
            row.append(query.value(c));
        ids.append(row[Id].toLongLong());
        page->append(std::move(row));
    }
    if (query.lastError().isValid()) {
        *error = reasonOf(query.lastError());
        return false;
    }
    query.finish();
    // The duplicates' flag of the page, in one look.
    const auto flagged = exporting::IncidentStore::withDuplicates(m_db, ids, error);
    if (!flagged) return false;
    for (QVariantList& row : *page)
        row.append(flagged->contains(row[Id].toLongLong()) ? 1 : 0);
    return true;
}

void IncidentTableModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || m_atEnd) return;
    QList<QVariantList> page;
    QString error;
    if (!fetchPage(&page, &error)) {
        m_atEnd = true;
        emit queryFailed(error);
        return;
    }
    if (page.size() < kPage) m_atEnd = m_fetchedAll = true;
    if (page.isEmpty()) return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.size()) - 1);
    m_rows.append(std::move(page));
    endInsertRows();
}

bool IncidentTableModel::run(QString* error) {
    const exporting::ListQuery q = exporting::listQuery(
        *m_store, m_filter, m_limits, exporting::ListColumn(m_sortColumn), m_sortOrder == Qt::AscendingOrder);
    beginResetModel();
    m_sql = q.sql;
    m_binds = q.binds;
    m_rows.clear();
    QList<QVariantList> page;
    const bool ok = fetchPage(&page, error);
    m_rows = std::move(page);
    m_atEnd = !ok || m_rows.size() < kPage;
    m_fetchedAll = ok && m_rows.size() < kPage;
    endResetModel();
    return ok;
}

qint64 IncidentTableModel::countMatching(QString* error) const {
    if (countKnown()) return m_rows.size();
    const exporting::ListQuery q = exporting::countQuery(*m_store, m_filter, m_limits);
    QSqlQuery query(m_db);
    if (!query.prepare(q.sql)) {
        *error = reasonOf(query.lastError());
        return -1;
    }
    for (const QVariant& v : q.binds)
        query.addBindValue(v);
    if (!query.exec() || !query.next()) {
        *error = reasonOf(query.lastError());
        return -1;
    }
    return query.value(0).toLongLong();
}

QString IncidentTableModel::orderClause(QVariantList* binds) const {
    return exporting::orderClause(*m_store, m_limits, exporting::ListColumn(m_sortColumn),
                                  m_sortOrder == Qt::AscendingOrder, binds);
}

bool IncidentTableModel::merFails(const QVariant& worstMer) const {
    return !worstMer.isNull() && worstMer.toDouble() < m_limits.merMin;
}

std::optional<bool> IncidentTableModel::matches(qint64 id, QString* error) const {
    if (!m_store) return false;
    const exporting::ListQuery q = exporting::matchQuery(*m_store, m_filter, m_limits, id);
    QSqlQuery query(m_db);
    if (!query.prepare(q.sql)) {
        *error = reasonOf(query.lastError());
        return std::nullopt;
    }
    for (const QVariant& v : q.binds)
        query.addBindValue(v);
    if (!query.exec() || !query.next()) {
        *error = reasonOf(query.lastError());
        return std::nullopt;
    }
    return query.value(0).toLongLong() > 0;
}

qint64 IncidentTableModel::idAt(int row) const {
    return row >= 0 && row < m_rows.size() ? m_rows[row][Id].toLongLong() : 0;
}

// Searches only the rows fetched so far: -1 can also mean that the incident lies on a later page.
int IncidentTableModel::rowOf(qint64 id) const {
    for (int row = 0; row < rowCount(); ++row)
        if (idAt(row) == id) return row;
    return -1;
}

QVariant IncidentTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= ColumnCount) return {};
    if (index.row() >= m_rows.size()) return {};
    const QVariantList& row = m_rows[index.row()];
    const QVariant raw = row[index.column()];
    const bool below = row[BelowNorm].toInt() == 1;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case Date: {
            const QDate d = QDate::fromString(raw.toString(), Qt::ISODate);
            return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        }
        case Channels:
            return raw.isNull() ? QVariant() : QVariant(raw.toInt());
        case WorstMer:
            return raw.isNull() ? QString() : QString::number(raw.toDouble(), 'f', 1);
        case Status:
            return statusText(m_lang, raw.toString());
        case BelowNorm:
            return below ? t::yes.in(m_lang) : QString();
        case Priority:
            return priorityText(m_lang, raw.toString());
        case Duplicate:
            return raw.toInt() == 1 ? t::yes.in(m_lang) : QString();
        default:
            return raw.toString();
        }
    case Qt::TextAlignmentRole:
        if (index.column() == Channels || index.column() == WorstMer)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (index.column() == Date || index.column() == BelowNorm || index.column() == Duplicate)
            return int(Qt::AlignCenter);
        return {};
    case Qt::ForegroundRole:
        // Each cell by its own verdict: the incident's mark in its column, the worst MER only
        // when that value itself fails (an incident below norm by its level has a good MER).
        if (index.column() == BelowNorm && below) return QBrush(kFailing);
        if (index.column() == WorstMer && merFails(raw)) return QBrush(kFailing);
        return {};
    default:
        return {};
    }
}

QVariant IncidentTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const BiText* const titles[] = {
        &t::columnDate,     &t::columnDate,     &t::columnCompany,   &t::columnProvince, &t::columnTown,
        &t::columnSignal,   &t::columnChannels, &t::columnWorstMer,  &t::columnStatus,   &t::columnBelowNorm,
        &t::columnAssignee, &t::columnPriority, &t::columnDuplicates};
    return section > Id && section < ColumnCount ? titles[section]->in(m_lang) : QVariant();
}

void IncidentTableModel::sort(int column, Qt::SortOrder order) {
    if (column <= Id || column >= Duplicate) return;
    m_sortColumn = column;
    m_sortOrder = order;
    if (!m_db.isValid() || !m_store) return;
    QString error;
    if (!run(&error)) emit queryFailed(error);
}

} // namespace morvex::desk
