#include "platform/picture_box.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>

namespace morvex {

PictureBox::PictureBox(QWidget* parent, QColor background) : QWidget(parent), m_background(background) {}

void PictureBox::setBackground(QColor colour) {
    m_background = colour;
    update();
}

const QImage& PictureBox::image() const {
    makePicture();
    return m_image;
}

void PictureBox::makePicture() const {
    if (!m_rows) return;
    QImage picture(m_pictureSize, QImage::Format_RGB32);
    m_rows(picture, 0);
    m_image = picture;
    m_rows = nullptr;
}

void PictureBox::drawPicture(QSize size, Rows rows) {
    if (size.isEmpty() || !rows) return;
    // A picture that does not cover what is kept is drawn over it now.
    const bool covers =
        m_image.isNull() &&
        (!m_rows || (size.width() >= m_pictureSize.width() && size.height() >= m_pictureSize.height()));
    if (covers) {
        m_rows = std::move(rows);
        m_pictureSize = size;
    } else {
        QImage picture(size, QImage::Format_RGB32);
        rows(picture, 0);
        QPainter(&canvas()).drawImage(0, 0, picture);
    }
    update();
}

QImage& PictureBox::canvas() {
    makePicture();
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
    m_rows = nullptr;
    canvas().fill(m_background);
    update();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect exposed = event->rect();
    // In bands of a few lines: Qt's raster engine hands a tall image to a pool of threads (eight
    // of them, started for a picture box of the start-up window), which a copy of this size does
    // not need.
    constexpr int kBand = 8;
    if (m_rows) {
        // The picture's rows are made band by band as they are painted.
        const QRect picture(QPoint(0, 0), m_pictureSize);
        for (const QRect& outside : QRegion(exposed).subtracted(picture))
            p.fillRect(outside, m_background);
        const QRect area = exposed & picture;
        QImage band;
        for (int y = area.top(); y <= area.bottom(); y += kBand) {
            const int rows = std::min(kBand, area.bottom() + 1 - y);
            if (band.height() != rows) band = QImage(m_pictureSize.width(), rows, QImage::Format_RGB32);
            m_rows(band, y);
            p.drawImage(QPoint(area.left(), y), band, QRect(area.left(), 0, area.width(), rows));
        }
        return;
    }
    p.fillRect(exposed, m_background);
    if (m_image.isNull()) return;
    const QRect area = exposed & m_image.rect();
    for (int y = area.top(); y <= area.bottom(); y += kBand) {
        const QRect band(area.left(), y, area.width(), std::min(kBand, area.bottom() + 1 - y));
        p.drawImage(band.topLeft(), m_image, band);
    }
}

} // namespace morvex
