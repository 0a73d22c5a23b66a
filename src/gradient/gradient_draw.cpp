#include "gradient/gradient_draw.h"

#include "platform/picture_box.h"

#include <QApplication>
#include <QImage>

#include <QPalette>
#include <algorithm>
#include <cstdlib>

namespace morvex {

namespace {

QColor toQColor(Colour32 c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// A one-pixel line from `from` up to but not including `to` (as a pen's move-to and line-to
// draw it), clipped pixel by pixel: parallel lines one pixel apart then tile the area without
// gaps, which clipping the line's ends first would not guarantee.
void plotLine(QImage& image, GradientPoint from, GradientPoint to, QRgb colour) {
    const int dx = std::abs(to.x - from.x);
    const int dy = -std::abs(to.y - from.y);
    const int sx = from.x < to.x ? 1 : -1;
    const int sy = from.y < to.y ? 1 : -1;
    int err = dx + dy;
    int x = from.x;
    int y = from.y;
    const int w = image.width();
    const int h = image.height();
    // A line wholly beside the picture has no pixel in it.
    if (std::max(from.x, to.x) < 0 || std::min(from.x, to.x) >= w || std::max(from.y, to.y) < 0 ||
        std::min(from.y, to.y) >= h)
        return;
    // The pixels are reached directly: scanLine() would check for sharing at every pixel.
    QRgb* const pixels = reinterpret_cast<QRgb*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    bool entered = false;
    while (x != to.x || y != to.y) {
        if (x >= 0 && y >= 0 && x < w && y < h) {
            pixels[y * stride + x] = colour;
            entered = true;
        } else if (entered) {
            break; // a straight line leaves the rectangle once and for all
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

} // namespace

bool drawGradient(const CGradient& gradient, PictureBox& box) {
    const int w = box.width();
    const int h = box.height();
    if (w <= 1 || h <= 1) return false;
    const std::vector<GradientLine> lines = gradient.lines(w, h);
    if (lines.empty()) return false;
    const bool updates = box.updatesEnabled();
    box.setUpdatesEnabled(false);
    QImage& canvas = box.canvas();
    for (const GradientLine& line : lines)
        plotLine(canvas, line.from, line.to, toQColor(line.colour).rgb());
    box.setUpdatesEnabled(updates);
    box.update();
    return true;
}

Colour32 paletteSystemColour(int index) {
    const QPalette pal = QApplication::palette();
    auto from = [](const QColor& c) { return RGB(c.red(), c.green(), c.blue()); };
    switch (index) {
    case 5: // window
        return from(pal.color(QPalette::Base));
    case 8: // window text
        return from(pal.color(QPalette::Text));
    case 13: // highlight
        return from(pal.color(QPalette::Highlight));
    case 14: // highlight text
        return from(pal.color(QPalette::HighlightedText));
    case 15: // button face
        return from(pal.color(QPalette::Button));
    case 18: // button text
        return from(pal.color(QPalette::ButtonText));
    default:
        return CGradient::defaultSystemColour(index);
    }
}

} // namespace morvex
