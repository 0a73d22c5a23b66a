#pragma once

// The coordinates box of a received incident ("Instaladora_observaciones", "Coordenadas:") is
// free text: coordinates in one of the common forms, or an address. QtCore only.

#include <QStringView>

#include <optional>

namespace morvex::exporting {

struct GeoPoint {
    double latitude = 0;  // degrees, north positive, -90 to 90
    double longitude = 0; // degrees, east positive, -180 to 180
};

// The point a coordinates text names, or nullopt when the text is not coordinates (an address,
// a single number, a value out of range, anything ambiguous). The whole text must be
// coordinates; words are allowed only as labels ("Lat", "Long", "Coordenadas:", "GPS"). Forms:
//   "41.38,2.17"  "41.38 2.17"  "41,38; 2,17"  "-3.7, 40.4" (latitude first without letters)
//   "40.8892 N, 3.8236 W"  "N 40.8892 W 3.8236"  "40.8892N 3.8236O" (O: oeste/oest)
//   "41°23'N 2°10'E"  "41º 23' 15.5\" N, 2º 10' 30\" E"  "41°23.5'N 2°10.2'E"  "41 23 15 N 2 10 30 E"
//   "Lat: 41.38 Long: 2.17"  a map link holding "@41.38,2.17" or "q=41.38,2.17"
// Work is linear in the text's length and stops at the first character that cannot belong.
std::optional<GeoPoint> parseCoordinates(QStringView text);

} // namespace morvex::exporting
