#pragma once

// The desk's list of incidents as SQL: what its filter bar asks for, the page of its table in a
// column's order, the count, the map's dots. The one place these queries are made (the desk's
// windows only run them): every value bound, every column named here, and each order a walk
// along one index of the store (see incident_store.h).

#include "export/incident_store.h"
#include "norm/norm.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <optional>

namespace morvex::exporting {

struct IncidentFilter {
    QString text;     // in company, town, province, signal type, transmitter, file
    QDate from, to;   // measurement date, inclusive; null: open
    QString province; // exactly as stored; empty: every province
    std::optional<IncidentStatus> status;
    bool belowNormOnly = false;
    std::optional<QString> assignee; // exactly as stored; "" for the unassigned; nullopt: anyone
    std::optional<Priority> priority;

    bool operator==(const IncidentFilter&) const = default;
};

// The columns of the desk's table, in its order; the id (hidden in the view) first.
enum class ListColumn {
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
    Assignee,
    Priority,
    Count
};

struct ListQuery {
    QString sql;
    QVariantList binds; // for its "?" placeholders, in order
};

// The condition (without "WHERE"; "1 = 1" when nothing is asked) and its values in placeholder
// order, for the store's engine.
QString whereClause(const IncidentStore& store, const IncidentFilter& filter, const norm::NormLimits& limits,
                    QVariantList* binds);

// The ListColumn columns of the incidents the filter lets through, sorted by one column (the id
// breaks ties), without LIMIT: the caller pages with " LIMIT ? OFFSET ?". "below norm" is 1 or 0.
ListQuery listQuery(const IncidentStore& store, const IncidentFilter& filter, const norm::NormLimits& limits,
                    ListColumn sort, bool ascending);

// The ORDER BY of listQuery() (without the words), for other lists in the table's order.
QString orderClause(const IncidentStore& store, const norm::NormLimits& limits, ListColumn sort,
                    bool ascending, QVariantList* binds);

// One row, one value: 1 when the filter lets this incident through, else 0.
ListQuery matchQuery(const IncidentStore& store, const IncidentFilter& filter, const norm::NormLimits& limits,
                     qint64 id);

// One row, one value: how many incidents the filter lets through.
ListQuery countQuery(const IncidentStore& store, const IncidentFilter& filter,
                     const norm::NormLimits& limits);

// The map's dots of the incidents with coordinates: "id", "latitude", "longitude", the status
// (0 new, 1 in progress, 2 closed), the norm (2 below, 1 within, 0 not judged: no MER; never 2
// unless judged).
ListQuery mapQuery(const IncidentStore& store, const IncidentFilter& filter, const norm::NormLimits& limits,
                   bool judged);
// One dot's words: company, town.
ListQuery mapLabelQuery(qint64 id);

// The incidents whose coordinates box says something the parser does not read: the count, and
// "id", company, the box's text of the first `most` by id.
ListQuery unparsedCountQuery(const IncidentStore& store, const IncidentFilter& filter,
                             const norm::NormLimits& limits);
ListQuery unparsedListQuery(const IncidentStore& store, const IncidentFilter& filter,
                            const norm::NormLimits& limits, int most);

} // namespace morvex::exporting
