#pragma once

// What the desk's filter bar asks for, and the SQL it becomes: a WHERE clause over
// "incidents" whose every value is bound, never spliced into the text.

#include "export/incident_store.h"
#include "norm/norm.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <optional>

namespace morvex::desk {

struct IncidentFilter {
    QString text;     // in company, town, province, signal type, transmitter, file
    QDate from, to;   // measurement date, inclusive; null: open
    QString province; // exactly as stored; empty: every province
    std::optional<exporting::IncidentStatus> status;
    bool belowNormOnly = false;
    std::optional<QString> assignee; // exactly as stored; "" for the unassigned; nullopt: anyone
    std::optional<exporting::Priority> priority;

    bool operator==(const IncidentFilter&) const = default;
};

// The condition (without "WHERE"; "1 = 1" when nothing is asked) and its values in placeholder
// order, the same for both engines.
QString whereClause(const IncidentFilter& filter, const norm::NormLimits& limits, QVariantList* binds);

} // namespace morvex::desk
