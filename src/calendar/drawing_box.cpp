/*
 * Draws onto the picture's canvas and passes mouse events on, turning twips into whole pixels one
 * way and pixels into twips the other. Each drawing call paints straight into canvas() and then
 * asks for a repaint, so later calls paint over earlier ones. A mouse event without a callback set
 * for it is dropped.
 */
#include "calendar/drawing_box.h"

#include "platform/twips.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace morvex {

namespace {
int px(double twips) {
    return twipsToPixels(static_cast<int>(std::lround(twips)));
}
} // namespace

DrawingBox::DrawingBox(const QString& name, QColor background, QWidget* parent)
    : PictureBox(parent, background) {
    setObjectName(name);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// A QRect built from two corners includes both, so one pixel comes off the right and bottom: boxes
// that share an edge do not overlap.
void DrawingBox::fillBox(double x1, double y1, double x2, double y2, QColor color) {
    QPainter p(&canvas());
    p.fillRect(QRect(QPoint(px(x1), px(y1)), QPoint(px(x2) - 1, px(y2) - 1)), color);
    update();
}

void DrawingBox::line(double x1, double y1, double x2, double y2, QColor color) {
    QPainter p(&canvas());
    p.setPen(QPen(color, 1));
    p.drawLine(px(x1), px(y1), px(x2), px(y2));
    update();
}

// drawText expects the baseline, so the font's ascent is added to make y the top of the text.
void DrawingBox::text(double x, double y, const QString& text, const QFont& font, QColor color) {
    QPainter p(&canvas());
    p.setFont(font);
    p.setPen(color);
    const QFontMetricsF metrics(font);
    p.drawText(QPointF(px(x), px(y) + metrics.ascent()), text);
    update();
}

double DrawingBox::textWidth(const QString& text, const QFont& font) const {
    return QFontMetricsF(font).horizontalAdvance(text) * kTwipsPerPixel;
}

double DrawingBox::textHeight(const QFont& font) const {
    return QFontMetricsF(font).height() * kTwipsPerPixel;
}

void DrawingBox::mousePressEvent(QMouseEvent* event) {
    if (onPress)
        onPress(event->button(), event->position().x() * kTwipsPerPixel,
                event->position().y() * kTwipsPerPixel);
}

void DrawingBox::mouseReleaseEvent(QMouseEvent* event) {
    if (onRelease)
        onRelease(event->button(), event->position().x() * kTwipsPerPixel,
                  event->position().y() * kTwipsPerPixel);
}

void DrawingBox::mouseDoubleClickEvent(QMouseEvent*) {
    if (onDoubleClick) onDoubleClick();
}

} // namespace morvex
