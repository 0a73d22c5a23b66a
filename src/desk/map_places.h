#pragma once

// What the desk's map draws over its base layer besides the incidents: the 52 provincial
// capitals (the capitals of the 50 provinces, Ceuta and Melilla) with their names, a scale bar
// for the zoom, and the incidents' dots grouped where they would cover each other.

#include <QList>
#include <QPointF>
#include <QString>

#include <array>

namespace morvex::desk {

struct MapPlace {
    const char* name; // UTF-8
    double latitude, longitude;
};
// Public coordinates of each city's centre, rounded to a few hundred metres.
const std::array<MapPlace, 52>& provincialCapitals();

// A bar of a round length (1, 2 or 5 times a power of ten, in metres) no longer than
// maxPixels, for a view of pixelsPerDegree pixels per degree of latitude (the map's longitude
// is stretched to the same ground scale at its centre).
struct ScaleBar {
    double metres = 0;
    double pixels = 0;
    QString label; // "500 m", "20 km"
};
ScaleBar scaleBarFor(double pixelsPerDegree, double maxPixels);

// Dots that would overlap at this zoom, as one group each: every dot's widget position is put
// in a cell of `cell` pixels; the dots of one cell are one group, drawn at their mean place.
struct DotGroup {
    QPointF at;         // widget position
    QList<int> members; // indexes into the points given, in their order
};
QList<DotGroup> groupDots(const QList<QPointF>& widgetPositions, double cell);

} // namespace morvex::desk
