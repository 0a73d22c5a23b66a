#include "desk/incident_filter.h"

#include <QStringList>

namespace morvex::desk {

QString whereClause(const IncidentFilter& filter, const norm::NormLimits& limits, QVariantList* binds) {
    QStringList parts;
    // One lowercased column made at import holds what is searched, so case does not matter in
    // either engine ("peña" finds "PEÑA") and one LIKE does the work of six.
    const QString text = filter.text.trimmed();
    if (!text.isEmpty()) parts.append(exporting::IncidentStore::textCondition(text, binds));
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
        binds->append(exporting::statusWord(*filter.status));
    }
    if (filter.assignee) {
        parts.append(QStringLiteral("\"assigned_to\" = ?"));
        binds->append(*filter.assignee);
    }
    if (filter.priority) {
        parts.append(QStringLiteral("\"priority\" = ?"));
        binds->append(exporting::priorityWord(*filter.priority));
    }
    if (filter.belowNormOnly)
        parts.append(QLatin1Char('(') + exporting::IncidentStore::belowNormCondition(limits, binds) +
                     QLatin1Char(')'));
    return parts.isEmpty() ? QStringLiteral("1 = 1") : parts.join(QStringLiteral(" AND "));
}

} // namespace morvex::desk
