#pragma once

// A picture box that keeps what is drawn on it: drawing goes into an image, which the box
// paints over its background colour whenever it needs painting. A picture drawn whole by a
// function of its rows is kept as that function until its pixels are wanted.

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>

namespace morvex {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr, QColor background = QColor(212, 208, 200));

    QColor background() const { return m_background; }
    void setBackground(QColor colour);

    // What has been drawn (what a user sees over the background).
    const QImage& image() const;
    // The image to draw into, made the box's size (a new area shows the background colour).
    QImage& canvas();
    // Everything drawn so far gives way to the background.
    void clear();

    // Draws a picture of `size` from the top left, made by `rows`: it fills `band` (the
    // picture's width, some of its rows) with the picture's rows from `top` down, each row the
    // same whatever band it is made in. Over a box with nothing drawn yet the picture is kept as
    // that function, and its pixels are made only as the box paints them, straight into the
    // window (no image of the box's size is made, filled and copied); image() and canvas() make
    // them all when asked.
    using Rows = std::function<void(QImage& band, int top)>;
    void drawPicture(QSize size, Rows rows);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A picture kept as its function becomes pixels of the image.
    void makePicture() const;

    QColor m_background;
    mutable QImage m_image;
    mutable Rows m_rows; // a picture not made yet, of m_pictureSize
    QSize m_pictureSize;
};

} // namespace morvex
