#include "desk/incident_filter.h"

#include <QStringList>

namespace morvex::desk {

QString containsPattern(const QString& text) {
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped.append(QLatin1Char('%'));
    for (QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped.append(QLatin1Char('\\'));
        escaped.append(c);
    }
    escaped.append(QLatin1Char('%'));
    return escaped;
}

QString whereClause(const IncidentFilter& filter, const exporting::NormLimits& limits, bool postgres,
                    QVariantList* binds) {
    QStringList parts;
    const QString text = filter.text.trimmed();
    if (!text.isEmpty()) {
        static const char* const searched[] = {"Instaladora_empresa",    "Instaladora_localidad",
                                               "Instaladora_provincia",  "Ubicacion_SeñalRecibe",
                                               "Ubicacion_NombreCentro", "file"};
        const QString like =
            postgres ? QStringLiteral(" ILIKE ? ESCAPE '\\'") : QStringLiteral(" LIKE ? ESCAPE '\\'");
        QStringList any;
        const QString pattern = containsPattern(text);
        for (const char* column : searched) {
            any.append(QLatin1Char('"') + QString::fromUtf8(column) + QLatin1Char('"') + like);
            binds->append(pattern);
        }
        parts.append(QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
    }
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
    if (filter.belowNormOnly)
        parts.append(QLatin1Char('(') + exporting::IncidentStore::belowNormCondition(limits, binds) +
                     QLatin1Char(')'));
    return parts.isEmpty() ? QStringLiteral("1 = 1") : parts.join(QStringLiteral(" AND "));
}

} // namespace morvex::desk
