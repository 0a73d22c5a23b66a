#include "desk/map_places.h"

#include <QHash>

#include <cmath>

namespace morvex::desk {

const std::array<MapPlace, 52>& provincialCapitals() {
    static const std::array<MapPlace, 52> places{{
        {"A Coruña", 43.3623, -8.4115},
        {"Albacete", 38.9943, -1.8585},
        {"Alicante", 38.3452, -0.4810},
        {"Almería", 36.8340, -2.4637},
        {"Ávila", 40.6566, -4.6818},
        {"Badajoz", 38.8794, -6.9707},
        {"Barcelona", 41.3874, 2.1686},
        {"Bilbao", 43.2630, -2.9350},
        {"Burgos", 42.3439, -3.6969},
        {"Cáceres", 39.4753, -6.3724},
        {"Cádiz", 36.5271, -6.2886},
        {"Castellón de la Plana", 39.9864, -0.0513},
        {"Ceuta", 35.8894, -5.3213},
        {"Ciudad Real", 38.9848, -3.9274},
        {"Córdoba", 37.8882, -4.7794},
        {"Cuenca", 40.0704, -2.1374},
        {"Girona", 41.9794, 2.8214},
        {"Granada", 37.1773, -3.5986},
        {"Guadalajara", 40.6329, -3.1669},
        {"Huelva", 37.2614, -6.9447},
        {"Huesca", 42.1401, -0.4089},
        {"Jaén", 37.7796, -3.7849},
        {"Las Palmas de Gran Canaria", 28.1235, -15.4363},
        {"León", 42.5987, -5.5671},
        {"Lleida", 41.6176, 0.6200},
        {"Logroño", 42.4627, -2.4450},
        {"Lugo", 43.0097, -7.5568},
        {"Madrid", 40.4168, -3.7038},
        {"Málaga", 36.7213, -4.4214},
        {"Melilla", 35.2923, -2.9381},
        {"Murcia", 37.9922, -1.1307},
        {"Ourense", 42.3358, -7.8639},
        {"Oviedo", 43.3619, -5.8494},
        {"Palencia", 42.0095, -4.5288},
        {"Palma", 39.5696, 2.6502},
        {"Pamplona", 42.8125, -1.6458},
        {"Pontevedra", 42.4310, -8.6444},
        {"Salamanca", 40.9701, -5.6635},
        {"San Sebastián", 43.3183, -1.9812},
        {"Santa Cruz de Tenerife", 28.4636, -16.2518},
        {"Santander", 43.4623, -3.8099},
        {"Segovia", 40.9429, -4.1088},
        {"Sevilla", 37.3891, -5.9845},
        {"Soria", 41.7640, -2.4688},
        {"Tarragona", 41.1189, 1.2445},
        {"Teruel", 40.3456, -1.1065},
        {"Toledo", 39.8628, -4.0273},
        {"Valencia", 39.4699, -0.3763},
        {"Valladolid", 41.6523, -4.7245},
        {"Vitoria-Gasteiz", 42.8467, -2.6716},
        {"Zamora", 41.5033, -5.7446},
        {"Zaragoza", 41.6488, -0.8891},
    }};
    return places;
}

ScaleBar scaleBarFor(double pixelsPerDegree, double maxPixels) {
    ScaleBar bar;
    if (pixelsPerDegree <= 0 || maxPixels <= 0) return bar;
    constexpr double kMetresPerDegree = 111320.0;
    const double metresPerPixel = kMetresPerDegree / pixelsPerDegree;
    const double most = metresPerPixel * maxPixels;
    double metres = std::pow(10.0, std::floor(std::log10(most)));
    for (double f : {5.0, 2.0, 1.0})
        if (metres * f <= most) {
            metres *= f;
            break;
        }
    bar.metres = metres;
    bar.pixels = metres / metresPerPixel;
    bar.label = metres >= 1000 ? QStringLiteral("%1 km").arg(metres / 1000.0, 0, 'g', 6)
                               : QStringLiteral("%1 m").arg(metres, 0, 'g', 6);
    return bar;
}

QList<DotGroup> groupDots(const QList<QPointF>& widgetPositions, double cell) {
    QList<DotGroup> groups;
    QHash<qint64, int> byCell;
    QList<QPointF> sums;
    for (int i = 0; i < widgetPositions.size(); ++i) {
        const QPointF& p = widgetPositions[i];
        const qint64 key =
            (qint64(std::floor(p.y() / cell)) << 32) ^ quint32(qint32(std::floor(p.x() / cell)));
        auto it = byCell.find(key);
        if (it == byCell.end()) {
            it = byCell.insert(key, int(groups.size()));
            groups.append(DotGroup{});
            sums.append(QPointF());
        }
        groups[*it].members.append(i);
        sums[*it] += p;
    }
    for (int g = 0; g < groups.size(); ++g)
        groups[g].at = sums[g] / double(groups[g].members.size());
    return groups;
}

} // namespace morvex::desk
