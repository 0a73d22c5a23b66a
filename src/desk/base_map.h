#pragma once

// The desk's offline base layer: coastlines, lake shores and national borders of Spain and its
// surroundings, cut at build time out of the GSHHG shoreline database (map/convert_gshhg.py)
// into a small file compiled into the program.

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace morvex::desk {

struct BaseMapLine {
    enum class Kind { Coast = 0, LakeShore = 1, Border = 2 };
    Kind kind = Kind::Coast;
    QList<QPointF> points; // x longitude, y latitude, degrees
};

struct BaseMap {
    QRectF bounds; // x west to east, y south to north, degrees
    QList<BaseMapLine> lines;

    // Reads the converter's file; nullopt with the reason when it is not one or is cut short.
    static std::optional<BaseMap> parse(const QByteArray& bytes, QString* error);
    // The map compiled into the program (read once).
    static const BaseMap& builtIn();
};

} // namespace morvex::desk
