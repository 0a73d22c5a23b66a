#include "platform/picture_box.h"

#include <QPainter>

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

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_background);
    if (!m_image.isNull()) p.drawImage(0, 0, m_image);
}

} // namespace morvex
