#pragma once

// A picture box that keeps what is drawn on it: drawing goes into an image, which the box
// paints over its background colour whenever it needs painting.

#include <QColor>
#include <QImage>
#include <QWidget>

namespace morvex {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr, QColor background = QColor(212, 208, 200));

    QColor background() const { return m_background; }
    void setBackground(QColor colour);

    // What has been drawn (what a user sees over the background).
    const QImage& image() const { return m_image; }
    // The image to draw into, made the box's size (a new area shows the background colour).
    QImage& canvas();
    // Everything drawn so far gives way to the background.
    void clear();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background;
    QImage m_image;
};

} // namespace morvex
