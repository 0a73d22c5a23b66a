#pragma once

// CGradient: a two-colour linear gradient at any angle, as a set of parallel one-pixel lines
// swept across a W x H area one pixel at a time, each line in one colour of a blended table.
// This is the arithmetic only; gradient_draw draws the lines over a picture box.

#include <cstdint>
#include <functional>
#include <vector>

namespace morvex {

// Colours as the program holds them: red in the lowest byte, then green, then blue.
using Colour32 = std::uint32_t;
inline constexpr Colour32 RGB(int r, int g, int b) {
    return Colour32(r & 0xFF) | Colour32(g & 0xFF) << 8 | Colour32(b & 0xFF) << 16;
}

struct GradientPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const GradientPoint&, const GradientPoint&) = default;
};

struct GradientLine {
    GradientPoint from;
    GradientPoint to;
    Colour32 colour = 0;
};

class CGradient {
public:
    // The classic colour of a system colour index 0 to 24 (the desktop's defaults).
    static Colour32 defaultSystemColour(int index);

    float Angle() const { return m_angle; }
    // Held in [0, 360): -100 reads back 260, 720 and -360 read 0, -0.5 reads 359.5.
    void setAngle(float degrees);
    Colour32 Color1() const { return m_color1; }
    Colour32 Color2() const { return m_color2; }
    // A reference to a system colour (top bit set, index below 25) stores that colour's value now.
    void setColor1(Colour32 colour);
    void setColor2(Colour32 colour);

    // Where the system colours come from; the desktop's defaults unless the window layer sets it.
    std::function<Colour32(int index)> systemColour = &CGradient::defaultSystemColour;

    // A colour table of `steps` entries (at least 2) from c1 to c2; returns the entry count.
    // The increments divide by steps, so only the last entry is c2 itself.
    static int BlendColors(Colour32 c1, Colour32 c2, int steps, std::vector<Colour32>& out);

    // The line ends of a sweep over a width x height area, in drawing order (the point list;
    // an odd last point belongs to no line).
    std::vector<GradientPoint> sweepPoints(int width, int height) const;
    // The lines to draw over a width x height area, each with its colour; empty for an area
    // 1 pixel or less wide or high.
    std::vector<GradientLine> lines(int width, int height) const;

    // x / y, or 0 when y is 0.
    static float SafeDivide(float x, float y) { return y == 0.0f ? 0.0f : x / y; }

    struct PointF {
        float x = 0;
        float y = 0;
    };
    // Turns point about centre by angle degrees, counter-clockwise as seen with y downward.
    static PointF RotatePoint(PointF centre, PointF point, float angle);

private:
    Colour32 resolve(Colour32 colour) const;

    float m_angle = 315.0f;
    Colour32 m_color1 = RGB(208, 255, 255);
    Colour32 m_color2 = RGB(0, 0, 64);
};

// The angle normalisation of Angle: value - 360 * floor(floor(value / 360)).
float normaliseAngle(float degrees);

} // namespace morvex
