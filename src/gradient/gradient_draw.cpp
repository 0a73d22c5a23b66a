#include "gradient/gradient_draw.h"

#include "gradient/picture_box.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

namespace morvex {

namespace {

QColor toQColor(Colour32 c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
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
    {
        QPainter p(&box.canvas());
        p.setRenderHint(QPainter::Antialiasing, false);
        for (const GradientLine& line : lines) {
            p.setPen(QPen(toQColor(line.colour), 1));
            p.drawLine(line.from.x, line.from.y, line.to.x, line.to.y);
        }
    }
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
