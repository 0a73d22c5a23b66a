/*
 * Computes the coloured line segments that fill a rectangle with a two-colour linear gradient at a
 * given angle. The setters normalise the angle and resolve system colours beforehand, so lines()
 * works from ready values. It has sweepPoints() push a line across the rectangle pixel by pixel,
 * pairs the points into segments and gives each a colour from BlendColors().
 */
#include "gradient/cgradient.h"

#include <algorithm>
#include <cmath>

namespace morvex {

namespace {

// Nearest integer, halves to even.
std::int32_t roundEven(float v) {
    // nearbyint() follows the current rounding mode; halves go to even under the default one.
    return static_cast<std::int32_t>(std::nearbyint(v));
}

int red(Colour32 c) {
    return int(c & 0xFF);
}
int green(Colour32 c) {
    return int((c >> 8) & 0xFF);
}
int blue(Colour32 c) {
    return int((c >> 16) & 0xFF);
}

} // namespace

float normaliseAngle(float degrees) {
    // Rounding down, not towards zero, also handles negative angles: -90 gives floor(-0.25) = -1,
    // hence 270; 450 gives 90.
    return degrees - 360.0f * std::floor(std::floor(degrees / 360.0f));
}

Colour32 CGradient::defaultSystemColour(int index) {
    // COLOR_SCROLLBAR .. COLOR_GRADIENTINACTIVECAPTION, the classic desktop scheme.
    static const Colour32 table[25] = {
        RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
        RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
        RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
        RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
        RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
    };
    return index >= 0 && index < 25 ? table[index] : 0;
}

void CGradient::setAngle(float degrees) {
    m_angle = normaliseAngle(degrees);
}

Colour32 CGradient::resolve(Colour32 colour) const {
    // The top bit marks a system colour index: 0x8000000F is index 15. From index 25 on, the value
    // is returned unchanged.
    if ((colour & 0x80000000u) && (colour & 0x7FFFFFFFu) < 25u)
        return systemColour ? systemColour(int(colour & 0x7FFFFFFFu))
                            : defaultSystemColour(int(colour & 0x7FFFFFFFu));
    return colour;
}

void CGradient::setColor1(Colour32 colour) {
    // Resolved when set, so replacing systemColour later leaves the stored colour as it is.
    m_color1 = resolve(colour);
}

void CGradient::setColor2(Colour32 colour) {
    m_color2 = resolve(colour);
}

int CGradient::BlendColors(Colour32 c1, Colour32 c2, int steps, std::vector<Colour32>& out) {
    if (steps < 2) steps = 2;
    const float dR = SafeDivide(float(red(c2) - red(c1)), float(steps));
    const float dG = SafeDivide(float(green(c2) - green(c1)), float(steps));
    const float dB = SafeDivide(float(blue(c2) - blue(c1)), float(steps));
    out.assign(std::size_t(steps), 0);
    out.front() = c1;
    out.back() = c2;
    for (int i = 1; i <= steps - 2; ++i) {
        const float fi = float(i);
        // Each channel stays between its two end values, so no sum carries into the next byte.
        out[std::size_t(i)] = Colour32(roundEven(float(red(c1)) + dR * fi)) +
                              256u * Colour32(roundEven(float(green(c1)) + dG * fi)) +
                              65536u * Colour32(roundEven(float(blue(c1)) + dB * fi));
    }
    return steps;
}

// With y growing downwards the turn is anticlockwise: 90 degrees takes a point right of centre to
// above it.
CGradient::PointF CGradient::RotatePoint(PointF centre, PointF point, float angle) {
    const float e = float(double(angle) * (3.14159265358979 / 180.0));
    const float dx = point.x - centre.x;
    const float dy = point.y - centre.y;
    const double c = std::cos(double(e));
    const double s = std::sin(double(e));
    return {float(double(centre.x) + (double(dx) * c + double(dy) * s)),
            float(double(centre.y) - (double(dx) * s - double(dy) * c))};
}

std::vector<GradientPoint> CGradient::sweepPoints(int width, int height) const {
    const float W = float(width);
    const float H = float(height);
    const PointF centre{std::floor(W / 2.0f), std::floor(H / 2.0f)};
    const float side = width > height ? W : H;
    // Half the diagonal of a square on the longer side, plus 1, so the line through the centre
    // overshoots the rectangle at any angle: about 71.7 for 100 by 100.
    const float radius = (std::sqrt(side * side + side * side) + 2.0f) / 2.0f;

    const float perpendicular = normaliseAngle(m_angle + 90.0f);
    const PointF p0 = RotatePoint(centre, {centre.x - radius, centre.y}, perpendicular);
    const PointF p1 = RotatePoint(centre, {centre.x + radius, centre.y}, perpendicular);

    const bool steep = std::fabs(p0.x - p1.x) <= std::fabs(p0.y - p1.y);
    float xOffset = 0, yOffset = 0;
    int stepX = 0, stepY = 0;
    const float a = m_angle;
    if (steep) {
        if (a <= 90.0f || a > 270.0f) {
            // Puts the line's rightmost end at x = 0, so the sweep starts from outside; the other
            // cases do likewise at their own edge.
            xOffset = -std::max(p0.x, p1.x);
            stepX = 1;
        } else {
            xOffset = W - std::min(p0.x, p1.x);
            stepX = -1;
        }
    } else {
        if (a <= 180.0f) {
            yOffset = H - std::min(p0.y, p1.y);
            stepY = -1;
        } else {
            yOffset = -std::max(p0.y, p1.y);
            stepY = 1;
        }
    }

    std::vector<GradientPoint> q;
    q.reserve(1000);
    q.push_back({roundEven(p0.x + xOffset), roundEven(p0.y + yOffset)});
    q.push_back({roundEven(p1.x + xOffset), roundEven(p1.y + yOffset)});
    auto past = [&](const GradientPoint& pt) {
        if (stepX > 0) return pt.x > width;
        if (stepX < 0) return pt.x < 0;
        if (stepY > 0) return pt.y > height;
        return pt.y < 0;
    };
    for (;;) {
        if (q.size() == q.capacity()) q.reserve(q.capacity() + 1000);
        const std::size_t n = q.size();
        q.push_back({q[n - 2].x + stepX, q[n - 2].y + stepY});
        // Both ends must have crossed the far edge, or a slanted line would leave a corner
        // uncovered. The two newest points may belong to different pairs, so q can end with an odd
        // count.
        if (past(q[n]) && past(q[n - 1])) break;
    }
    return q;
}

std::vector<GradientLine> CGradient::lines(int width, int height) const {
    std::vector<GradientLine> result;
    if (width <= 1 || height <= 1) return result;
    const std::vector<GradientPoint> q = sweepPoints(width, height);
    const std::size_t pairs = q.size() / 2;
    std::vector<Colour32> colours;
    // An unpaired last point is dropped from pairs, while this count is never lower than pairs,
    // which keeps colours[j] in range: 205 points give 102 pairs and 102 colours, 207 give 103 and
    // 104.
    BlendColors(m_color1, m_color2, roundEven(float(q.size()) / 2.0f), colours);
    result.reserve(pairs);
    for (std::size_t j = 0; j < pairs; ++j)
        result.push_back({q[2 * j], q[2 * j + 1], colours[j]});
    return result;
}

} // namespace morvex
