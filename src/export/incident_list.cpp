#include "export/incident_list.h"

#include <QStringList>

namespace morvex::exporting {
namespace {

// Each ListColumn's column of "incidents" (each has an index ending in "id"); BelowNorm stands
// for the verdict (below_norm, or the judgement in the query for other limits).
const char* const kColumns[] = {
    "\"id\"",
    "\"measured_on\"",
    "\"Instaladora_empresa\"",
    "\"Instaladora_provincia\"",
    "\"Instaladora_localidad\"",
    "\"Ubicacion_SeñalRecibe\"",
    "\"channel_count\"",
    "\"worst_mer\"",
    "\"current_status\"",
    nullptr,
    "\"assigned_to\"",
    "\"priority\"",
};
static_assert(std::size(kColumns) == std::size_t(ListColumn::Count));

// The verdict as a 1/0 value: the stored one when it is for these limits.
QString verdict(const IncidentStore& store, const norm::NormLimits& limits, QVariantList* binds) {
    const QString test = store.belowNormTest(limits, binds);
    if (test == QLatin1String("\"below_norm\" = 1")) return QStringLiteral("\"below_norm\"");
    return QStringLiteral("CASE WHEN ") + test + QStringLiteral(" THEN 1 ELSE 0 END");
}

} // namespace

namespace {
QString whereFor(const IncidentStore& store, const IncidentFilter& filter, const norm::NormLimits& limits,
                 QVariantList* binds, IncidentStore::TextUse use) {
    QStringList parts;
    // One lowercased column made at import holds what is searched, so case does not matter in
    // either engine ("peña" finds "PEÑA").
    const QString text = filter.text.trimmed();
    if (!text.isEmpty()) parts.append(store.textCondition(text, binds, use));
    if (filter.from.isValid()) {
        parts.append(QStringLiteral("\"measured_on\" >= ?"));
        binds->append(filter.from.toString(Qt::ISODate));
    }
    if (filter.to.isValid()) {
        parts.append(QStringLiteral("\"measured_on\" <= ?"));
        binds->append(filter.to.toString(Qt::ISODate));
    }
    if (!filter.province.isEmpty()) {
        parts.append(QStringLiteral("\"Instaladora_provincia\" = ?"));
        binds->append(filter.province);
    }
    if (filter.status) {
        parts.append(QStringLiteral("\"current_status\" = ?"));
        binds->append(statusWord(*filter.status));
    }
    if (filter.assignee) {
        parts.append(QStringLiteral("\"assigned_to\" = ?"));
        binds->append(*filter.assignee);
    }
    if (filter.priority) {
        parts.append(QStringLiteral("\"priority\" = ?"));
        binds->append(priorityWord(*filter.priority));
    }
    if (filter.belowNormOnly)
        parts.append(QLatin1Char('(') + store.belowNormTest(limits, binds) + QLatin1Char(')'));
    return parts.isEmpty() ? QStringLiteral("1 = 1") : parts.join(QStringLiteral(" AND "));
}
} // namespace

QString whereClause(const IncidentStore& store, const IncidentFilter& filter, const norm::NormLimits& limits,
                    QVariantList* binds) {
    return whereFor(store, filter, limits, binds, IncidentStore::TextUse::Page);
}

ListQuery listQuery(const IncidentStore& store, const IncidentFilter& filter, const norm::NormLimits& limits,
                    ListColumn sort, bool ascending) {
    ListQuery q;
    QStringList select;
    for (std::size_t c = 0; c < std::size(kColumns); ++c)
        select.append(kColumns[c] ? QString::fromUtf8(kColumns[c]) : verdict(store, limits, &q.binds));
    const QString where = whereClause(store, filter, limits, &q.binds);
    // The select list's values come before the condition's, the order's after them.
    q.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM \"incidents\" WHERE ") + where + QStringLiteral(" ORDER BY ") +
            orderClause(store, limits, sort, ascending, &q.binds);
    return q;
}

QString orderClause(const IncidentStore& store, const norm::NormLimits& limits, ListColumn sort,
                    bool ascending, QVariantList* binds) {
    const QString direction = ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    // A plain ORDER BY on an indexed column lets the database walk its index and stop after the
    // first screen of rows; anything around it ("x IS NULL") would sort every match first.
    const QString order = sort == ListColumn::BelowNorm ? verdict(store, limits, binds)
                                                        : QString::fromUtf8(kColumns[std::size_t(sort)]);
    return order + direction + QStringLiteral(", \"id\"") + direction;
}

ListQuery matchQuery(const IncidentStore& store, const IncidentFilter& filter, const norm::NormLimits& limits,
                     qint64 id) {
    ListQuery q;
    q.binds.append(id);
    q.sql = QStringLiteral("SELECT COUNT(*) FROM \"incidents\" WHERE \"id\" = ? AND (") +
            whereClause(store, filter, limits, &q.binds) + QLatin1Char(')');
    return q;
}

ListQuery countQuery(const IncidentStore& store, const IncidentFilter& filter,
                     const norm::NormLimits& limits) {
    ListQuery q;
    // A search alone is counted by the text index itself, without a look at each incident.
    IncidentFilter textOnly;
    textOnly.text = filter.text;
    if (!filter.text.trimmed().isEmpty() && filter == textOnly) {
        const QString condition = store.textCondition(filter.text, &q.binds, IncidentStore::TextUse::Count);
        if (condition == IncidentStore::textMatchCondition()) {
            q.sql = QStringLiteral(
                "SELECT COUNT(*) FROM \"incidents_search\" WHERE \"incidents_search\" MATCH ?");
            return q;
        }
        q.binds.clear();
    }
    q.sql = QStringLiteral("SELECT COUNT(*) FROM \"incidents\" WHERE ") +
            whereFor(store, filter, limits, &q.binds, IncidentStore::TextUse::Count);
    return q;
}

ListQuery mapQuery(const IncidentStore& store, const IncidentFilter& filter, const norm::NormLimits& limits,
                   bool judged) {
    ListQuery q;
    // Numbers only, from one index that covers them (incidents_map) when nothing else is asked:
    // a million dots are read in a moment. Each dot's words come with mapLabelQuery().
    const QString below = judged ? verdict(store, limits, &q.binds) : QStringLiteral("0");
    q.sql = QStringLiteral("SELECT \"id\", \"latitude\", \"longitude\", CASE \"current_status\" WHEN 'in "
                           "progress' THEN 1 WHEN 'closed' THEN 2 ELSE 0 END, CASE WHEN ") +
            below +
            QStringLiteral(
                " = 1 THEN 2 WHEN \"worst_mer\" IS NULL THEN 0 ELSE 1 END FROM \"incidents\" WHERE (") +
            whereClause(store, filter, limits, &q.binds) +
            QStringLiteral(") AND \"latitude\" IS NOT NULL AND \"longitude\" IS NOT NULL");
    return q;
}

ListQuery mapLabelQuery(qint64 id) {
    return {
        QStringLiteral("SELECT \"Instaladora_empresa\", \"Instaladora_localidad\" FROM \"incidents\" WHERE "
                       "\"id\" = ?"),
        {id}};
}

namespace {
QString unparsedFrom(const IncidentStore& store, const IncidentFilter& filter, const norm::NormLimits& limits,
                     QVariantList* binds) {
    return QStringLiteral(" FROM \"incidents\" WHERE (") + whereClause(store, filter, limits, binds) +
           QStringLiteral(") AND \"coordinates_unparsed\" = 1");
}
} // namespace

ListQuery unparsedCountQuery(const IncidentStore& store, const IncidentFilter& filter,
                             const norm::NormLimits& limits) {
    ListQuery q;
    q.sql = QStringLiteral("SELECT COUNT(*)") + unparsedFrom(store, filter, limits, &q.binds);
    return q;
}

ListQuery unparsedListQuery(const IncidentStore& store, const IncidentFilter& filter,
                            const norm::NormLimits& limits, int most) {
    ListQuery q;
    q.sql = QStringLiteral("SELECT \"id\", \"Instaladora_empresa\", \"Instaladora_observaciones\"") +
            unparsedFrom(store, filter, limits, &q.binds) +
            QStringLiteral(" ORDER BY \"id\" LIMIT %1").arg(most);
    return q;
}

} // namespace morvex::exporting
