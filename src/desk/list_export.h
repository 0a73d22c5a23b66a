#pragma once

// The filtered list out of the desk: a CSV file for a spreadsheet (the export's columns and
// rules: RFC 4180, UTF-8, spreadsheet-safe cells, then the desk's own columns) and a PDF list,
// one line per incident under a heading that names the filter. Both in the table's order.

#include "desk/incident_filter.h"
#include "export/incident_store.h"
#include "lang/lang.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace morvex::desk {

// The columns of the CSV list: those of the export (file, record_sha256, the 118 keys), then
// "imported_at", "pictures", "status", "assigned_to", "priority", "below_norm".
QStringList listCsvColumns();

// The filter in words, for the heading ("provincia Girona, bajo norma"; "todas" for none).
QString filterDescription(Lang lang, const IncidentFilter& filter);

// The lines of the PDF list: the heading, an empty line, one line per incident.
// order: the table's (IncidentTableModel::orderClause()) with its values.
struct ListOrder {
    QString clause;
    QVariantList binds;
};
QStringList listLines(Lang lang, const exporting::IncidentStore& store, const IncidentFilter& filter,
                      const norm::NormLimits& limits, const ListOrder& order, const QDateTime& now,
                      int* count, QString* error);

// Write the list to a file (replaced whole, or left as it was on failure); *count: how many
// incidents it holds. False with the reason.
bool writeListCsv(const exporting::IncidentStore& store, const IncidentFilter& filter,
                  const norm::NormLimits& limits, const ListOrder& order, const QString& path, int* count,
                  QString* error);
bool writeListPdf(Lang lang, const exporting::IncidentStore& store, const IncidentFilter& filter,
                  const norm::NormLimits& limits, const ListOrder& order, const QDateTime& now,
                  const QString& path, int* count, QString* error);

} // namespace morvex::desk
