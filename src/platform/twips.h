#pragma once

namespace morvex {

// Places and sizes in the layout tables are twips: 1440 to the inch, 15 to the pixel at 96 dpi.
inline constexpr int kTwipsPerPixel = 15;

// Nearest pixel, halves to even (the program's rule for every fraction that becomes an integer).
constexpr int twipsToPixels(int twips) {
    const bool negative = twips < 0;
    const int t = negative ? -twips : twips;
    int q = t / kTwipsPerPixel;
    const int r2 = 2 * (t % kTwipsPerPixel);
    if (r2 > kTwipsPerPixel || (r2 == kTwipsPerPixel && (q % 2) == 1)) ++q;
    return negative ? -q : q;
}

constexpr int pixelsToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}

} // namespace morvex
