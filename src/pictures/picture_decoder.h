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
    QSize size;    // the picture's full size, w x h, with its orientation applied
    QImage pixels; // opaque (RGB32), at most keepWidth wide: the part that can ever be seen
};

// Decodes data by its content (JPEG, icon and the other formats Qt reads), with the EXIF
// orientation applied. Only the left keepWidth columns are kept; a JPEG is decoded for those
// columns only (the reader's clip rectangle, mapped through the orientation). Transparent parts
// show background. Nothing when the data is not a picture or the picture is larger than
// kMaxPicturePixels.
std::optional<DecodedPicture> decodePicture(const QByteArray& data, int keepWidth, const QColor& background);

// What the header of a picture says, without decoding it.
struct PictureProbe {
    bool jpeg = false;    // the data begins as a JPEG
    bool trusted = false; // the header of a JPEG was read: size is what decoding gives
    bool tooLarge = false;
    QSize size; // with the orientation applied
};

// Reads the header only. Only JPEG headers are trusted: a JPEG that ends early still decodes
// (the missing part grey), so its header tells whether and how large it decodes. For other
// formats the caller decodes the picture to know.
PictureProbe probePicture(const QByteArray& head);

} // namespace morvex::pictures
