#include "gradient/gradient_draw.h"

#include "platform/picture_box.h"

#include <QApplication>
#include <QImage>

#include <QPalette>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>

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
// (a line is about twice the picture's diagonal, most of it outside), and each row on its own.
struct Sweep {
    static constexpr int kNone = std::numeric_limits<int>::min();
    // Flat lines: neighbouring columns where line 0 crosses the same row.
    struct Run {
        int from, to, crossing;
    };
    int width = 0;
    bool byRows = false;
    int dir = 1;
    std::vector<int> crossing; // where line 0 crosses each row (each column), or kNone
    std::vector<QRgb> colours; // line k's
    std::vector<Run> runs;
};

// None when the lines are not of that kind.
std::optional<Sweep> sweepOf(const std::vector<GradientLine>& lines, int w, int h) {
    const qsizetype n = qsizetype(lines.size());
    const GradientPoint first = lines.front().from;
    const GradientPoint shape{lines.front().to.x - first.x, lines.front().to.y - first.y};
    const GradientPoint step =
        n > 1 ? GradientPoint{lines[1].from.x - first.x, lines[1].from.y - first.y} : GradientPoint{1, 0};
    Sweep s;
    s.width = w;
    s.byRows = step.y == 0 && std::abs(step.x) == 1;
    if (!s.byRows && !(step.x == 0 && std::abs(step.y) == 1)) return std::nullopt;
    for (qsizetype k = 0; k < n; ++k) {
        const GradientLine& l = lines[std::size_t(k)];
        if (l.from.x != first.x + int(k) * step.x || l.from.y != first.y + int(k) * step.y ||
            l.to.x - l.from.x != shape.x || l.to.y - l.from.y != shape.y)
            return std::nullopt;
    }
    // Where line 0 crosses each row (each column): its offset there, at most one pixel.
    const int rows = s.byRows ? h : w;
    s.crossing.assign(std::size_t(rows), Sweep::kNone);
    for (const GradientPoint& p : lineSteps(shape)) {
        const int along = s.byRows ? first.y + p.y : first.x + p.x;
        if (along < 0 || along >= rows) continue;
        int& at = s.crossing[std::size_t(along)];
        if (at != Sweep::kNone) return std::nullopt; // two pixels in one row: not a line of this kind
        at = s.byRows ? first.x + p.x : first.y + p.y;
    }
    s.colours.resize(static_cast<std::size_t>(n));
    for (qsizetype k = 0; k < n; ++k)
        s.colours[std::size_t(k)] = toQColor(lines[std::size_t(k)].colour).rgb();
    s.dir = s.byRows ? step.x : step.y;
    if (!s.byRows)
        for (int x = 0; x < w;) {
            const int at = s.crossing[std::size_t(x)];
            int end = x + 1;
            while (end < w && s.crossing[std::size_t(end)] == at)
                ++end;
            if (at != Sweep::kNone) s.runs.push_back({x, end, at});
            x = end;
        }
    return s;
}

// The picture's rows from `top` down, into the rows of `band` (as wide as the picture).
void plotSweepRows(const Sweep& s, QImage& band, int top) {
    const qsizetype n = qsizetype(s.colours.size());
    const int w = s.width;
    const int dir = s.dir;
    QRgb* const pixels = reinterpret_cast<QRgb*>(band.bits());
    const qsizetype stride = band.bytesPerLine() / qsizetype(sizeof(QRgb));
    for (int i = 0; i < band.height(); ++i) {
        const int y = top + i;
        QRgb* const row = pixels + qsizetype(i) * stride;
        if (s.byRows) {
            if (y < 0 || y >= int(s.crossing.size())) continue;
            const int base = s.crossing[std::size_t(y)];
            if (base == Sweep::kNone) continue;
            // Line k's pixel stands at base + k * dir, inside while 0 <= that < w.
            const qsizetype kFrom =
                std::max<qsizetype>(0, dir > 0 ? -qsizetype(base) : qsizetype(base) - w + 1);
            const qsizetype kTo = std::min<qsizetype>(n, dir > 0 ? qsizetype(w) - base : qsizetype(base) + 1);
            if (kFrom >= kTo) continue;
            if (dir > 0)
                std::copy(s.colours.begin() + kFrom, s.colours.begin() + kTo, row + base + kFrom);
            else
                std::reverse_copy(s.colours.begin() + kFrom, s.colours.begin() + kTo, row + base - (kTo - 1));
            continue;
        }
        // Flat lines: line k crosses column x at row crossing[x] + k * dir, so in row y column x
        // takes line (y - crossing[x]) * dir, the same for a run of columns (written a run at a
        // time: column by column, each pixel would be a row's length away from the last).
        for (const Sweep::Run& run : s.runs) {
            const qsizetype k = qsizetype(y - run.crossing) * dir;
            if (k >= 0 && k < n) std::fill(row + run.from, row + run.to, s.colours[std::size_t(k)]);
        }
    }
}

} // namespace

void plotGradientLines(QImage& image, const std::vector<GradientLine>& lines) {
    if (lines.empty()) return;
    if (const std::optional<Sweep> sweep = sweepOf(lines, image.width(), image.height())) {
        plotSweepRows(*sweep, image, 0);
        return;
    }
    for (const GradientLine& line : lines)
        plotLine(image, line.from, line.to, toQColor(line.colour).rgb());
}

bool drawGradient(const CGradient& gradient, PictureBox& box) {
    const int w = box.width();
    const int h = box.height();
    if (w <= 1 || h <= 1) return false;
    const std::vector<GradientLine> lines = gradient.lines(w, h);
    if (lines.empty()) return false;
    if (std::optional<Sweep> sweep = sweepOf(lines, w, h)) {
        // Its rows one by one, over the box's colour, made as the box paints them.
        auto rows = std::make_shared<const Sweep>(std::move(*sweep));
        const QColor background = box.background();
        box.drawPicture(QSize(w, h), [rows, background](QImage& band, int top) {
            band.fill(background);
            plotSweepRows(*rows, band, top);
        });
        return true;
    }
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
