#include "platform/picture_box.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace morvex {

PictureBox::PictureBox(QWidget* parent, QColor background) : QWidget(parent), m_background(background) {}

void PictureBox::setBackground(QColor colour) {
    m_background = colour;
    update();
}

QImage& PictureBox::canvas() {
    // At least one pixel, so a box not yet laid out can still be drawn into.
    const QSize wanted = size().expandedTo(QSize(1, 1));
    if (m_image.size() != wanted) {
        QImage fresh(wanted, QImage::Format_RGB32);
        fresh.fill(m_background);
        if (!m_image.isNull()) {
            QPainter p(&fresh);
            p.drawImage(0, 0, m_image);
        }
        m_image = fresh;
    }
    return m_image;
}

void PictureBox::clear() {
    canvas().fill(m_background);
    update();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect exposed = event->rect();
    p.fillRect(exposed, m_background);
    if (m_image.isNull()) return;
    // In bands of a few lines: Qt's raster engine hands a tall image to a pool of threads (eight
    // of them, started for a picture box of the start-up window), which a copy of this size does
    // not need.
    constexpr int kBand = 8;
    const QRect area = exposed & m_image.rect();
    for (int y = area.top(); y <= area.bottom(); y += kBand) {
        const QRect band(area.left(), y, area.width(), std::min(kBand, area.bottom() + 1 - y));
        p.drawImage(band.topLeft(), m_image, band);
    }
}

} // namespace morvex
