/*
 * Turns a picture's bytes into an opaque image cut to its left columns, or reads just its header.
 * decodePicture checks the pixel count before and after reading, and for a wide JPEG has
 * storedRectFor map the wanted columns back to stored coordinates. Both entry points choose the
 * format by content and report sizes with the orientation applied.
 */
#include "pictures/picture_decoder.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>
#include <QPainter>

namespace morvex::pictures {

namespace {

// The rectangle of the stored (unrotated) picture that becomes `shown` once the orientation is
// applied. The reader mirrors, then flips, then turns a quarter clockwise.
QRect storedRectFor(const QRect& shown, const QSize& stored, QImageIOHandler::Transformations t) {
    // Undone in reverse order: the quarter turn first, then flip and mirror. Edges are inclusive,
    // and a reflection swaps them, so the old far edge gives the new near one.
    int x0 = shown.left(), x1 = shown.right(), y0 = shown.top(), y1 = shown.bottom();
    if (t & QImageIOHandler::TransformationRotate90) {
        // Shown (x, y) comes from (y, h - 1 - x) of the flipped picture (stored h rows).
        const int h = stored.height();
        // A stored 4000 x 3000 picture is shown 3000 x 4000; its left 1000 columns (x 0 to 999)
        // are stored rows 2000 to 2999.
        const int nx0 = y0, nx1 = y1, ny0 = h - 1 - x1, ny1 = h - 1 - x0;
        x0 = nx0, x1 = nx1, y0 = ny0, y1 = ny1;
    }
    if (t & QImageIOHandler::TransformationFlip) {
        const int ny0 = stored.height() - 1 - y1, ny1 = stored.height() - 1 - y0;
        y0 = ny0, y1 = ny1;
    }
    if (t & QImageIOHandler::TransformationMirror) {
        const int nx0 = stored.width() - 1 - x1, nx1 = stored.width() - 1 - x0;
        x0 = nx0, x1 = nx1;
    }
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

QSize shownSize(const QSize& stored, QImageIOHandler::Transformations t) {
    return (t & QImageIOHandler::TransformationRotate90) ? stored.transposed() : stored;
}

bool isJpeg(const QImageReader& reader) {
    return reader.format() == "jpeg";
}

} // namespace

std::optional<DecodedPicture> decodePicture(const QByteArray& data, int keepWidth, const QColor& background) {
    if (data.isEmpty()) return std::nullopt;
    QByteArray copy = data; // QBuffer wants a non-const array; this shares, it does not copy
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kDecodeAllocationLimitMb);
    const QSize announced = reader.size();
    // Widened first, as the product of two ints can overflow. 9000 x 6000 is 54,000,000, above the
    // bound of 52,428,800. A picture that announces no size is checked after reading instead.
    if (announced.isValid() && qint64(announced.width()) * announced.height() > kMaxPicturePixels)
        return std::nullopt;
    keepWidth = std::max(keepWidth, 1);
    // Set only for a JPEG that can be clipped, because a clipped image no longer tells its full
    // width. Otherwise it stays invalid and the image's own size is used.
    QSize fullSize;
    if (announced.isValid() && isJpeg(reader) && reader.supportsOption(QImageIOHandler::ClipRect)) {
        const QImageIOHandler::Transformations t = reader.transformation();
        fullSize = shownSize(announced, t);
        if (fullSize.width() > keepWidth)
            reader.setClipRect(storedRectFor(QRect(0, 0, keepWidth, fullSize.height()), announced, t));
    }
    QImage image = reader.read();
    if (image.isNull() || qint64(image.width()) * image.height() > kMaxPicturePixels) return std::nullopt;

    DecodedPicture decoded;
    decoded.size = fullSize.isValid() ? fullSize : image.size();
    const int keep = std::min(image.width(), keepWidth);
    if (image.hasAlphaChannel()) {
        // Only keep columns wide, so drawing at 0, 0 cuts off the rest.
        QImage opaque(keep, image.height(), QImage::Format_RGB32);
        opaque.fill(background);
        QPainter p(&opaque);
        p.drawImage(0, 0, image);
        p.end();
        decoded.pixels = std::move(opaque);
    } else {
        if (keep < image.width()) image = image.copy(0, 0, keep, image.height());
        decoded.pixels = image.convertToFormat(QImage::Format_RGB32);
    }
    return decoded;
}

PictureProbe probePicture(const QByteArray& head) {
    PictureProbe probe;
    if (head.isEmpty()) return probe;
    QByteArray copy = head;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly)) return probe;
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!isJpeg(reader)) return probe;
    probe.jpeg = true;
    const QSize stored = reader.size();
    // Returns with jpeg set but trusted not, which makes layOut probe again with the whole data
    // when the picture is longer than the first read.
    if (!stored.isValid() || stored.isEmpty()) return probe;
    probe.trusted = true;
    probe.tooLarge = qint64(stored.width()) * stored.height() > kMaxPicturePixels;
    probe.size = shownSize(stored, reader.transformation());
    return probe;
}

} // namespace morvex::pictures
