#include "pictures/picture_decoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace morvex::pictures {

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
    if (announced.isValid() && qint64(announced.width()) * announced.height() > kMaxPicturePixels)
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull() || qint64(image.width()) * image.height() > kMaxPicturePixels) return std::nullopt;

    DecodedPicture decoded;
    decoded.size = image.size();
    const int keep = std::min(image.width(), std::max(keepWidth, 1));
    if (image.hasAlphaChannel()) {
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

} // namespace morvex::pictures
