#pragma once

// The ten channel rows as the row checks see them: each row's controls (kChannelRows of the
// field catalogue), where the markers go when the row is incomplete, and the rule that decides
// whether a row is complete, clean or wrong.

#include "record/field_catalogue.h"

#include <array>

namespace morvex {

inline constexpr int kChannelRowCount = int(kChannelRows.size());

// Marker places in twips. ImaRojo goes beside the analogue/digital box at the row's check-marker
// top, or beside the channel box at its marker top; the other three beside the level, CBER and
// quality boxes at the marker top.
struct RowMarkerTops {
    int checkMarker; // ImaRojo beside the analogue/digital box
    int marker;      // Option_dB, Option_ber, Option_analisis; ImaRojo at the channel box
};
inline constexpr std::array<RowMarkerTops, 10> kRowMarkerTops = {{
    {740, 510},
    {1220, 1000},
    {1700, 1480},
    {2180, 1960},
    {2660, 2450},
    {3140, 2920},
    {3555, 3380},
    {4035, 3860},
    {4560, 4340},
    {5040, 4820},
}};
static_assert(kRowMarkerTops.size() == kChannelRows.size());

inline constexpr int kImaRojoCheckLeft = 4560;   // beside the analogue/digital box
inline constexpr int kImaRojoChannelLeft = 5355; // beside the channel box
inline constexpr int kOptionDbLeft = 6075;
inline constexpr int kOptionBerLeft = 6795;
inline constexpr int kOptionAnalisisLeft = 8955;

// Where the four markers are parked, out of sight, in twips.
struct MarkerPlace {
    const char* marker;
    int left, top;
};
inline constexpr std::array<MarkerPlace, 4> kParkedMarkers = {{
    {"ImaRojo", 20880, 6600},
    {"Option_dB", 21120, 6600},
    {"Option_ber", 21360, 6600},
    {"Option_analisis", 21600, 6600},
}};

// What the row check looks at: whether the channel, level, CBER and quality boxes hold text,
// and the analogue/digital box's state (0 analogue, 1 digital, 2 grey).
struct RowContents {
    bool channel = false;
    bool level = false;
    bool cber = false;
    bool quality = false;
    int analogDigital = 2;
};

enum class RowVerdict {
    Complete,   // a channel with level, CBER, quality and an analogue/digital choice
    Clean,      // no channel and none of those
    FourFields, // a channel but one of the four missing
    NoChannel,  // no channel, yet one of the four given
};

// MER, C/N and the observation are never looked at.
RowVerdict judgeRow(const RowContents& row);

} // namespace morvex
