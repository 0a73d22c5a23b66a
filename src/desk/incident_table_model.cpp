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

// ORDER BY of each view column; the id breaks ties so the order is stable between queries.
const char* const kOrderBy[] = {
    "\"id\"",
    "\"measured_on\"",
    "\"Instaladora_empresa\"",
    "\"Instaladora_provincia\"",
    "\"Instaladora_localidad\"",
    "\"Ubicacion_SeñalRecibe\"",
    "\"channel_count\"",
    "\"worst_mer\"",
    "\"current_status\"",
    "below_norm",
};

QString reasonOf(const QSqlError& e) {
    const QString text = e.text().trimmed();
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}

} // namespace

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

IncidentTableModel::IncidentTableModel(Lang lang, QObject* parent) : QSqlQueryModel(parent), m_lang(lang) {}

bool IncidentTableModel::refresh(const QSqlDatabase& db, bool postgres, const IncidentFilter& filter,
                                 const exporting::NormLimits& limits, QString* error) {
    m_db = db;
    m_postgres = postgres;
    m_filter = filter;
    m_limits = limits;
    return run(error);
}

void IncidentTableModel::clear() {
    m_db = QSqlDatabase();
    QSqlQueryModel::clear();
}

bool IncidentTableModel::run(QString* error) {
    QVariantList binds;
    const QString belowNorm = exporting::IncidentStore::belowNormCondition(m_limits, &binds);
    const QString where = whereClause(m_filter, m_limits, m_postgres, &binds);
    const QString direction =
        m_sortOrder == Qt::AscendingOrder ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    // A plain ORDER BY on an indexed column lets the database walk its index and stop after the
    // first screen of rows; anything around it ("x IS NULL") would sort every match first.
    const QString order = QString::fromUtf8(kOrderBy[m_sortColumn]);
    const QString sql =
        QStringLiteral(
            "SELECT \"id\", \"measured_on\", \"Instaladora_empresa\", \"Instaladora_provincia\", "
            "\"Instaladora_localidad\", \"Ubicacion_SeñalRecibe\", \"channel_count\", \"worst_mer\", "
            "\"current_status\", CASE WHEN (") +
        belowNorm + QStringLiteral(") THEN 1 ELSE 0 END AS below_norm FROM \"incidents\" WHERE ") + where +
        QStringLiteral(" ORDER BY ") + order + direction + QStringLiteral(", \"id\"") + direction;
    QSqlQuery query(m_db);
    if (!query.prepare(sql)) {
        *error = reasonOf(query.lastError());
        QSqlQueryModel::clear();
        return false;
    }
    for (const QVariant& v : binds)
        query.addBindValue(v);
    if (!query.exec()) {
        *error = reasonOf(query.lastError());
        QSqlQueryModel::clear();
        return false;
    }
    setQuery(std::move(query));
    if (lastError().isValid()) {
        *error = reasonOf(lastError());
        return false;
    }
    return true;
}

qint64 IncidentTableModel::countMatching(QString* error) const {
    QVariantList binds;
    const QString where = whereClause(m_filter, m_limits, m_postgres, &binds);
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral("SELECT COUNT(*) FROM \"incidents\" WHERE ") + where)) {
        *error = reasonOf(query.lastError());
        return -1;
    }
    for (const QVariant& v : binds)
        query.addBindValue(v);
    if (!query.exec() || !query.next()) {
        *error = reasonOf(query.lastError());
        return -1;
    }
    return query.value(0).toLongLong();
}

qint64 IncidentTableModel::idAt(int row) const {
    return QSqlQueryModel::data(QSqlQueryModel::index(row, Id)).toLongLong();
}

int IncidentTableModel::rowOf(qint64 id) const {
    for (int row = 0; row < rowCount(); ++row)
        if (idAt(row) == id) return row;
    return -1;
}

QVariant IncidentTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= ColumnCount) return {};
    const QVariant raw = QSqlQueryModel::data(index);
    const bool below = QSqlQueryModel::data(QSqlQueryModel::index(index.row(), BelowNorm)).toInt() == 1;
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
        default:
            return raw.toString();
        }
    case Qt::TextAlignmentRole:
        if (index.column() == Channels || index.column() == WorstMer)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (index.column() == Date || index.column() == BelowNorm) return int(Qt::AlignCenter);
        return {};
    case Qt::ForegroundRole:
        if (below && (index.column() == BelowNorm || index.column() == WorstMer))
            return QBrush(QColor(180, 20, 20));
        return {};
    default:
        return {};
    }
}

QVariant IncidentTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QSqlQueryModel::headerData(section, orientation, role);
    static const BiText* const titles[] = {
        &t::columnDate,   &t::columnDate,     &t::columnCompany,  &t::columnProvince, &t::columnTown,
        &t::columnSignal, &t::columnChannels, &t::columnWorstMer, &t::columnStatus,   &t::columnBelowNorm};
    return section > Id && section < ColumnCount ? titles[section]->in(m_lang) : QVariant();
}

void IncidentTableModel::sort(int column, Qt::SortOrder order) {
    if (column <= Id || column >= ColumnCount) return;
    m_sortColumn = column;
    m_sortOrder = order;
    if (!m_db.isValid()) return;
    QString error;
    if (!run(&error)) emit queryFailed(error);
}

} // namespace morvex::desk
