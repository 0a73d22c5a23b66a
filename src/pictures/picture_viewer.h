#pragma once

// The viewer of the picture window: the viewport picMainCont with the display surface picDisp,
// the scroll bar vsScrollM and the hidden decoding box picTmp. The surface keeps the pixels
// drawn on it, so scrolling only moves it.

#include "pictures/picture_decoder.h"

#include <QFrame>
#include <QImage>
#include <QList>

class QScrollBar;

namespace morvex::pictures {

// picDisp: a surface that keeps what is drawn on it. The pixels are held in bands of fixed
// height, so growing the surface never copies what is already drawn.
class PictureSurface final : public QWidget {
    Q_OBJECT
public:
    explicit PictureSurface(QWidget* parent);

    static QColor background() { return QColor(155, 201, 255); }

    // Back to one pixel high, empty.
    void clear();
    // What lies below a smaller height is lost, as with a picture box that shrinks.
    void setSurfaceHeight(int height);
    int surfaceHeight() const { return m_height; }
    // Copies the picture with its top-left corner at `at`, cut at the surface's edges.
    void drawPicture(const QPoint& at, const QImage& pixels);
    // The colour of one surface pixel (for tests and checks).
    QColor pixel(int x, int y) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kBandHeight = 256;
    void fill(int fromY, int toY);

    QList<QImage> m_bands;
    int m_height = 1;
};

// picTmp: holds the last decoded picture; 24 x 24 light grey until one is decoded.
class DecodeBox final : public QWidget {
    Q_OBJECT
public:
    explicit DecodeBox(QWidget* parent);
    static QColor background() { return QColor(224, 224, 224); }

    void reset();
    // Decodes data; on failure the box keeps what it held. True when it decoded.
    bool load(const QByteArray& data);
    QSize pictureSize() const { return m_picture.size; }
    const QImage& pixels() const { return m_picture.pixels; }
    int decodeCount() const { return m_decodes; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DecodedPicture m_picture;
    int m_decodes = 0;
};

class PictureViewer final : public QFrame {
    Q_OBJECT
public:
    explicit PictureViewer(QWidget* parent);

    static QColor background() { return QColor(223, 238, 255); }

    // Shows every picture of the archive (entries with an empty name are passed over). With no
    // archive the viewer stays empty.
    void showArchive(const QString& archivePath);

    PictureSurface* surface() const { return m_surface; }
    QScrollBar* scrollBar() const { return m_scroll; }
    DecodeBox* decodeBox() const { return m_tmp; }
    // Where each picture of the last show went, in archive order.
    const QList<QRect>& placed() const { return m_placed; }
    int innerHeight() const;

private:
    QWidget* m_client;
    PictureSurface* m_surface;
    QScrollBar* m_scroll;
    DecodeBox* m_tmp;
    QList<QRect> m_placed;
};

} // namespace morvex::pictures
