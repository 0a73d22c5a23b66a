#include "gradient/gradient_draw.h"

#include "platform/picture_box.h"

#include <QApplication>
#include <QImage>

#include <QPalette>
#include <algorithm>
#include <cstdlib>
#include <limits>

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

// The pixels of a one-pixel line from (0, 0) up to but not including `to`, in drawing order:
// the steps plotLine takes.
std::vector<GradientPoint> lineSteps(GradientPoint to) {
    const int dx = std::abs(to.x);
    const int dy = -std::abs(to.y);
    const int sx = 0 < to.x ? 1 : -1;
    const int sy = 0 < to.y ? 1 : -1;
    int err = dx + dy;
    int x = 0, y = 0;
    std::vector<GradientPoint> steps;
    steps.reserve(std::size_t(std::max(dx, -dy)));
    while (x != to.x || y != to.y) {
        steps.push_back({x, y});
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
    return steps;
}

// The gradient's lines are one line moved sideways one pixel at a time (across its direction,
// along x for a steep line, along y for a flat one). A steep line has one pixel in each row it
// crosses, so in a row line k's pixel stands k pixels beside line 0's, and no two lines share a
// pixel: each row is the run of the lines' colours, shifted to where line 0 crosses it (flat
// lines the same by columns). The same pixels as plotLine line by line, written once each
// (a line is about twice the picture's diagonal, most of it outside). False when the lines are
// not of that kind.
bool plotSweep(QImage& image, const std::vector<GradientLine>& lines) {
    const qsizetype n = qsizetype(lines.size());
    const GradientPoint first = lines.front().from;
    const GradientPoint shape{lines.front().to.x - first.x, lines.front().to.y - first.y};
    const GradientPoint step =
        n > 1 ? GradientPoint{lines[1].from.x - first.x, lines[1].from.y - first.y} : GradientPoint{1, 0};
    const bool byRows = step.y == 0 && std::abs(step.x) == 1;
    if (!byRows && !(step.x == 0 && std::abs(step.y) == 1)) return false;
    for (qsizetype k = 0; k < n; ++k) {
        const GradientLine& l = lines[std::size_t(k)];
        if (l.from.x != first.x + int(k) * step.x || l.from.y != first.y + int(k) * step.y ||
            l.to.x - l.from.x != shape.x || l.to.y - l.from.y != shape.y)
            return false;
    }
    const int w = image.width();
    const int h = image.height();
    // Where line 0 crosses each row (each column): its offset there, at most one pixel.
    const int rows = byRows ? h : w;
    constexpr int kNone = std::numeric_limits<int>::min();
    std::vector<int> crossing(std::size_t(rows), kNone);
    for (const GradientPoint& p : lineSteps(shape)) {
        const int along = byRows ? first.y + p.y : first.x + p.x;
        if (along < 0 || along >= rows) continue;
        int& at = crossing[std::size_t(along)];
        if (at != kNone) return false; // two pixels in one row: not a line of this kind
        at = byRows ? first.x + p.x : first.y + p.y;
    }
    std::vector<QRgb> colours(static_cast<std::size_t>(n));
    for (qsizetype k = 0; k < n; ++k)
        colours[std::size_t(k)] = toQColor(lines[std::size_t(k)].colour).rgb();
    QRgb* const pixels = reinterpret_cast<QRgb*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    const int dir = byRows ? step.x : step.y;
    if (byRows) {
        for (int y = 0; y < h; ++y) {
            const int base = crossing[std::size_t(y)];
            if (base == kNone) continue;
            // Line k's pixel stands at base + k * dir, inside while 0 <= that < w.
            const qsizetype kFrom =
                std::max<qsizetype>(0, dir > 0 ? -qsizetype(base) : qsizetype(base) - w + 1);
            const qsizetype kTo = std::min<qsizetype>(n, dir > 0 ? qsizetype(w) - base : qsizetype(base) + 1);
            if (kFrom >= kTo) continue;
            QRgb* const row = pixels + qsizetype(y) * stride;
            if (dir > 0)
                std::copy(colours.begin() + kFrom, colours.begin() + kTo, row + base + kFrom);
            else
                std::reverse_copy(colours.begin() + kFrom, colours.begin() + kTo, row + base - (kTo - 1));
        }
        return true;
    }
    // Flat lines: line k crosses column x at row crossing[x] + k * dir, so in row y column x
    // takes line (y - crossing[x]) * dir. Neighbouring columns where line 0 crosses the same row
    // take one line's colour in every row: the rows are written in order, a run at a time
    // (column by column, each pixel would be a row's length away from the last).
    struct Run {
        int from, to, crossing;
    };
    std::vector<Run> runs;
    for (int x = 0; x < w;) {
        const int at = crossing[std::size_t(x)];
        int end = x + 1;
        while (end < w && crossing[std::size_t(end)] == at)
            ++end;
        if (at != kNone) runs.push_back({x, end, at});
        x = end;
    }
    for (int y = 0; y < h; ++y) {
        QRgb* const row = pixels + qsizetype(y) * stride;
        for (const Run& run : runs) {
            const qsizetype k = qsizetype(y - run.crossing) * dir;
            if (k >= 0 && k < n) std::fill(row + run.from, row + run.to, colours[std::size_t(k)]);
        }
    }
    return true;
}

} // namespace

void plotGradientLines(QImage& image, const std::vector<GradientLine>& lines) {
    if (lines.empty() || plotSweep(image, lines)) return;
    for (const GradientLine& line : lines)
        plotLine(image, line.from, line.to, toQColor(line.colour).rgb());
}

bool drawGradient(const CGradient& gradient, PictureBox& box) {
    const int w = box.width();
    const int h = box.height();
    if (w <= 1 || h <= 1) return false;
    const std::vector<GradientLine> lines = gradient.lines(w, h);
    if (lines.empty()) return false;
    const bool updates = box.updatesEnabled();
    box.setUpdatesEnabled(false);
    plotGradientLines(box.canvas(), lines);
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
