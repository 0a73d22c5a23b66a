#pragma once

// Where the viewer puts each picture on its surface, and what the surface and its scroll bar
// become. Pictures stand in rows with a one-pixel gap, left to right, top to bottom:
//
//   first picture of a row (X = 1): surface height = h + Y + 2; scroll maximum = surface
//   height - viewport inner height (nearest, halves to even); scroll bar enabled when that
//   maximum is above 0; large change h, small change h + 2.
//   the picture goes to (X, Y); then X += w + 1, and when X >= surface width - w (the width of
//   the picture just placed) the next row begins: X = 1, Y += h + 1.
//
// X and Y are 32-bit floating-point values, as the positions of the original surface were.

#include <QPoint>

namespace morvex::pictures {

inline constexpr int kSurfaceWidth = 1230;

struct PlacedStep {
    QPoint at;             // top-left corner of the picture on the surface
    bool rowBegan = false; // the surface and scroll bar values below were set by this step
    int surfaceHeight = 0; // current surface height
    int scrollMaximum = 1; // current scroll bar maximum
    bool scrollEnabled = false;
    int largeChange = 0;
    int smallChange = 0;
};

class ViewerLayout {
public:
    explicit ViewerLayout(int viewportInnerHeight, int surfaceWidth = kSurfaceWidth);

    // Places the next picture of w x h pixels.
    PlacedStep place(int w, int h);

    float x() const { return m_x; }
    float y() const { return m_y; }
    const PlacedStep& last() const { return m_last; }

private:
    int m_innerHeight;
    int m_surfaceWidth;
    float m_x = 1.0f;
    float m_y = 1.0f;
    PlacedStep m_last;
};

} // namespace morvex::pictures
