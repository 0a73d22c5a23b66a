#include "platform/cp1252.h"

#include <array>

namespace morvex {
namespace {

// Bytes 0x80 to 0x9F; everything else is Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char encodeUnit(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
    // U+2026 stands at index 5 and gives 0x85. Values not in the table, U+0085 among them, become
    // '?'.
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == u) return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

QString decodeCp1252(QByteArrayView bytes) {
    QString out;
    out.resize(bytes.size());
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return out;
}

void appendCp1252AsUtf8(QByteArrayView bytes, QByteArray* utf8) {
    const qsizetype start = utf8->size();
    // At most three bytes of UTF-8 a character (U+20AC and the other characters of 0x80-0x9F).
    utf8->resize(start + 3 * bytes.size());
    char* d = utf8->data() + start;
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        if (b < 0x80) {
            *d++ = byte;
            continue;
        }
        const char16_t u = b < 0xA0 ? kHigh[b - 0x80] : char16_t(b);
        if (u < 0x800) {
            *d++ = static_cast<char>(0xC0 | (u >> 6));
        } else {
            *d++ = static_cast<char>(0xE0 | (u >> 12));
            *d++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        }
        *d++ = static_cast<char>(0x80 | (u & 0x3F));
    }
    utf8->truncate(d - utf8->constData());
}

QByteArray encodeCp1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A surrogate pair is one character, so it gives one '?' and skips its second half; a lone
        // surrogate gets its '?' from encodeUnit.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.append('?');
            ++i;
            continue;
        }
        out.append(encodeUnit(c.unicode()));
    }
    return out;
}

} // namespace morvex
