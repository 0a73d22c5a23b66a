/*
 * Turns the packed map file into bounds and lines of longitude and latitude points. parse checks
 * the magic text, reads the fixed header, then each line as a kind, a point count and its
 * coordinates, asking Reader::take before each group of unchecked reads. builtIn parses the
 * embedded resource on its first call and keeps the result for the rest of the run.
 */
#include "desk/base_map.h"

#include <QFile>
#include <QtEndian>

namespace morvex::desk {
namespace {

constexpr char kMagic[] = "MVXMAP1\n";
// A stored 4012345 means 40.12345 degrees.
constexpr double kUnit = 1e-5; // degrees per stored step

// Reads forward through bytes it only refers to, so the array must outlive it; u8 and u32 check no
// bounds, the caller asks take first.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}
    bool take(qsizetype n) const { return n >= 0 && m_bytes.size() - m_pos >= n; }
    quint8 u8() { return quint8(m_bytes[m_pos++]); }
    quint32 u32() {
        const quint32 v = qFromLittleEndian<quint32>(m_bytes.constData() + m_pos);
        m_pos += 4;
        return v;
    }
    qint32 i32() { return qint32(u32()); }
    void skip(qsizetype n) { m_pos += n; }

private:
    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
};

} // namespace

std::optional<BaseMap> BaseMap::parse(const QByteArray& bytes, QString* error) {
    const qsizetype magicSize = qsizetype(sizeof kMagic) - 1;
    if (!bytes.startsWith(QByteArray(kMagic, magicSize))) {
        *error = QStringLiteral("not a base map file");
        return std::nullopt;
    }
    Reader in(bytes);
    in.skip(magicSize);
    // Four bounds and the line count, 4 bytes each.
    if (!in.take(20)) {
        *error = QStringLiteral("the header is cut short");
        return std::nullopt;
    }
    BaseMap map;
    const double west = in.i32() * kUnit, east = in.i32() * kUnit;
    const double south = in.i32() * kUnit, north = in.i32() * kUnit;
    map.bounds = QRectF(QPointF(west, south), QPointF(east, north));
    const quint32 count = in.u32();
    for (quint32 i = 0; i < count; ++i) {
        if (!in.take(5)) {
            *error = QStringLiteral("line %1 of %2 is cut short").arg(i + 1).arg(count);
            return std::nullopt;
        }
        const quint8 kind = in.u8();
        const quint32 n = in.u32();
        // Three points need 24 bytes. Checked before reserve, so a damaged count is refused before
        // memory is set aside for it.
        if (kind > 2 || !in.take(qsizetype(n) * 8)) {
            *error = QStringLiteral("line %1 of %2 is damaged").arg(i + 1).arg(count);
            return std::nullopt;
        }
        BaseMapLine line;
        line.kind = BaseMapLine::Kind(kind);
        line.points.reserve(n);
        for (quint32 p = 0; p < n; ++p) {
            // Two statements, because the order in which function arguments are evaluated is not
            // fixed.
            const double lon = in.i32() * kUnit;
            const double lat = in.i32() * kUnit;
            line.points.append(QPointF(lon, lat));
        }
        map.lines.append(std::move(line));
    }
    return map;
}

const BaseMap& BaseMap::builtIn() {
    static const BaseMap map = [] {
        QFile file(QStringLiteral(":/desk/spain_base.map"));
        QString error;
        std::optional<BaseMap> parsed;
        if (file.open(QIODevice::ReadOnly)) parsed = parse(file.readAll(), &error);
        // The file is made and checked by the build; without it the map shows points only.
        return parsed ? *parsed : BaseMap{QRectF(QPointF(-20, 25), QPointF(10, 50)), {}};
    }();
    return map;
}

} // namespace morvex::desk
