#pragma once

// The desk's map as values: runs the map's queries of incident_list.h on the store's connection
// and gives their rows, so that no window holds SQL. Every function returns nullopt with the
// database's reason when its query failed.

#include "export/incident_list.h"

#include <QList>
#include <QString>

#include <optional>

namespace morvex::exporting {

// One incident with coordinates, as a dot.
struct MapDot {
    enum class Norm { NotJudged, Within, Below }; // NotJudged: no MER, or the norm not asked for
    qint64 id = 0;
    double latitude = 0, longitude = 0;
    IncidentStatus status = IncidentStatus::New;
    Norm norm = Norm::NotJudged;
};

// The dots of the incidents the filter lets through; `judged` asks for the norm's verdict.
std::optional<QList<MapDot>> readMapDots(const IncidentStore& store, const IncidentFilter& filter,
                                         const norm::NormLimits& limits, bool judged, QString* error);

// One dot's words: the installer's company and the town. nullopt (error empty) when there is no
// such incident.
struct MapLabel {
    QString company, town;
};
std::optional<MapLabel> readMapLabel(const IncidentStore& store, qint64 id, QString* error);

// An incident whose coordinates box says something the parser does not read.
struct UnparsedCoordinates {
    qint64 id = 0;
    QString company;
    QString text; // the box, as typed
};
// How many of them the filter lets through, and the first `most` of them by id.
std::optional<qint64> countUnparsed(const IncidentStore& store, const IncidentFilter& filter,
                                    const norm::NormLimits& limits, QString* error);
std::optional<QList<UnparsedCoordinates>> readUnparsed(const IncidentStore& store,
                                                       const IncidentFilter& filter,
                                                       const norm::NormLimits& limits, int most,
                                                       QString* error);

} // namespace morvex::exporting
