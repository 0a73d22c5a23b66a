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
    : QWidget(parent), m_background(background) {
    setObjectName(name);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_image = QImage(QSize(1, 1), QImage::Format_RGB32);
    m_image.fill(m_background);
}

void DrawingBox::fitImage() {
    const QSize wanted = size().expandedTo(QSize(1, 1));
    if (m_image.size() == wanted) return;
    // Keeps what was drawn where the box still reaches.
    QImage fitted(wanted, QImage::Format_RGB32);
    fitted.fill(m_background);
    QPainter p(&fitted);
    p.drawImage(0, 0, m_image);
    p.end();
    m_image = fitted;
}

void DrawingBox::clear() {
    fitImage();
    m_image.fill(m_background);
    update();
}

void DrawingBox::fillBox(double x1, double y1, double x2, double y2, QColor color) {
    fitImage();
    QPainter p(&m_image);
    p.fillRect(QRect(QPoint(px(x1), px(y1)), QPoint(px(x2) - 1, px(y2) - 1)), color);
    update();
}

void DrawingBox::line(double x1, double y1, double x2, double y2, QColor color) {
    fitImage();
    QPainter p(&m_image);
    p.setPen(QPen(color, 1));
    p.drawLine(px(x1), px(y1), px(x2), px(y2));
    update();
}

void DrawingBox::text(double x, double y, const QString& text, const QFont& font, QColor color) {
    fitImage();
    QPainter p(&m_image);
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

void DrawingBox::paintEvent(QPaintEvent*) {
    fitImage();
    QPainter p(this);
    p.drawImage(0, 0, m_image);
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
