#pragma once

// Fonts of the layout tables, given in points at 96 dots per inch. They are made with a pixel
// size, so that text keeps the scale of the places in twips on any screen.

#include <QFont>

#include <cmath>

namespace morvex {

inline QFont layoutFont(const char* family, double points, bool bold = false) {
    QFont f(QString::fromUtf8(family));
    // nearbyint rounds halves to even in the default rounding mode.
    f.setPixelSize(int(std::nearbyint(points * 96.0 / 72.0)));
    f.setBold(bold);
    return f;
}

} // namespace morvex
