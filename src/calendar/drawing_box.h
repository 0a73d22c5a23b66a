#pragma once

// A picture box that keeps what is drawn into it: drawing goes into an image of the box's size,
// which is painted whenever the box needs it. Places and sizes are twips from the box's top
// left; text is placed by its top-left corner, as the picker's drawing routines expect.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>

#include <functional>

namespace morvex {

class DrawingBox : public QWidget {
    Q_OBJECT
public:
    DrawingBox(const QString& name, QColor background, QWidget* parent);

    QColor background() const { return m_background; }
    // The drawing so far (what a user sees in the box).
    const QImage& image() const { return m_image; }

    void clear();
    void fillBox(double x1, double y1, double x2, double y2, QColor color);
    void line(double x1, double y1, double x2, double y2, QColor color);
    void text(double x, double y, const QString& text, const QFont& font, QColor color = Qt::black);
    // Width and height of a text in twips.
    double textWidth(const QString& text, const QFont& font) const;
    double textHeight(const QFont& font) const;

    // Mouse events with the position in twips.
    std::function<void(Qt::MouseButton, double x, double y)> onPress;
    std::function<void(Qt::MouseButton, double x, double y)> onRelease;
    std::function<void()> onDoubleClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The image follows the box's size (a hidden box gets no resize events).
    void fitImage();

    QColor m_background;
    QImage m_image;
};

} // namespace morvex
