#pragma once

// The picker's picture box: a PictureBox with drawing in twips from the box's top left, text
// placed by its top-left corner as the picker's drawing routines expect, and the mouse events
// with their positions in twips.

#include "platform/picture_box.h"

#include <QFont>

#include <functional>

namespace morvex {

class DrawingBox : public PictureBox {
    Q_OBJECT
public:
    DrawingBox(const QString& name, QColor background, QWidget* parent);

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
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace morvex
