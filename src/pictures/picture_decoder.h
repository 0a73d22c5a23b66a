#pragma once

// Decoding one archived picture from memory (no temporary file).

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

#include <optional>

namespace morvex::pictures {

// Enough for a 50-megapixel photo (cameras sold as 50 megapixels make up to 50.6 million) at
// four bytes a pixel; anything larger counts as a picture that cannot be decoded.
inline constexpr int kDecodeAllocationLimitMb = 200;
inline constexpr qint64 kMaxPicturePixels = qint64(kDecodeAllocationLimitMb) * 1024 * 1024 / 4;

struct DecodedPicture {
    QSize size;    // the picture's full size, w x h
    QImage pixels; // opaque (RGB32), at most keepWidth wide: the part that can ever be seen
};

// Decodes data by its content (JPEG, icon and the other formats Qt reads), with the EXIF
// orientation applied. Transparent parts show background. Nothing when the data is not a
// picture or the picture is larger than kMaxPicturePixels.
std::optional<DecodedPicture> decodePicture(const QByteArray& data, int keepWidth, const QColor& background);

} // namespace morvex::pictures
