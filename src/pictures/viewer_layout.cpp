/*
 * Hands out picture positions row by row; each place() call starts from the position and surface
 * values the previous one left, so call order decides the layout.
 */
#include "pictures/viewer_layout.h"

#include <cmath>

namespace morvex::pictures {

namespace {
// Nearest integer, halves to even (the default rounding mode).
int roundEven(float v) {
    return int(std::nearbyint(v));
}
} // namespace

ViewerLayout::ViewerLayout(int viewportInnerHeight, int surfaceWidth)
    : m_innerHeight(viewportInnerHeight), m_surfaceWidth(surfaceWidth) {
    m_last.surfaceHeight = 1;
}

PlacedStep ViewerLayout::place(int w, int h) {
    PlacedStep step = m_last;
    step.rowBegan = false;
    if (m_x == 1.0f) {
        step.rowBegan = true;
        step.surfaceHeight = roundEven(float(h) + m_y + 2.0f);
        step.scrollMaximum = roundEven(float(step.surfaceHeight - m_innerHeight));
        step.scrollEnabled = step.scrollMaximum > 0;
        step.largeChange = h;
        step.smallChange = h + 2;
    }
    step.at = QPoint(roundEven(m_x), roundEven(m_y));
    m_x = m_x + float(w) + 1.0f;
    // With a surface of 1230 and pictures 400 wide, X runs 1, 402, 803; then 1204 >= 830 starts a
    // new row after three.
    if (m_x >= float(m_surfaceWidth - w)) {
        m_x = 1.0f;
        m_y = m_y + float(h) + 1.0f;
    }
    m_last = step;
    return step;
}

} // namespace morvex::pictures
