#include "export/map_reader.h"

#include <QSqlError>
#include <QSqlQuery>

namespace morvex::exporting {

namespace {

QString reasonOf(const QSqlError& e) {
    QString text = e.databaseText().trimmed();
    if (text.isEmpty()) text = e.text().trimmed();
    text = text.simplified();
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}

// Prepares and runs one of the list's queries, forward only; false with the reason.
bool run(QSqlQuery& q, const ListQuery& list, QString* error) {
    q.setForwardOnly(true);
    if (q.prepare(list.sql)) {
        for (const QVariant& v : list.binds)
            q.addBindValue(v);
        if (q.exec()) return true;
    }
    *error = reasonOf(q.lastError());
    return false;
}

} // namespace

std::optional<QList<MapDot>> readMapDots(const IncidentStore& store, const IncidentFilter& filter,
                                         const norm::NormLimits& limits, bool judged, QString* error) {
    QSqlQuery q(store.database());
    if (!run(q, mapQuery(store, filter, limits, judged), error)) return std::nullopt;
    QList<MapDot> dots;
    while (q.next()) {
        MapDot d;
        d.id = q.value(0).toLongLong();
        d.latitude = q.value(1).toDouble();
        d.longitude = q.value(2).toDouble();
        const int status = q.value(3).toInt(), norm = q.value(4).toInt();
        d.status = status == 2   ? IncidentStatus::Closed
                   : status == 1 ? IncidentStatus::InProgress
                                 : IncidentStatus::New;
        d.norm = norm == 2 ? MapDot::Norm::Below : norm == 1 ? MapDot::Norm::Within : MapDot::Norm::NotJudged;
        dots.append(d);
    }
    // A connection lost halfway ends the rows early: that is a failure, not a shorter map.
    if (q.lastError().isValid()) {
        *error = reasonOf(q.lastError());
        return std::nullopt;
    }
    return dots;
}

std::optional<MapLabel> readMapLabel(const IncidentStore& store, qint64 id, QString* error) {
    QSqlQuery q(store.database());
    if (!run(q, mapLabelQuery(id), error)) return std::nullopt;
    if (!q.next()) {
        error->clear();
        return std::nullopt;
    }
    return MapLabel{q.value(0).toString(), q.value(1).toString()};
}

std::optional<qint64> countUnparsed(const IncidentStore& store, const IncidentFilter& filter,
                                    const norm::NormLimits& limits, QString* error) {
    QSqlQuery q(store.database());
    if (!run(q, unparsedCountQuery(store, filter, limits), error)) return std::nullopt;
    if (!q.next()) {
        *error = reasonOf(q.lastError());
        return std::nullopt;
    }
    return q.value(0).toLongLong();
}

std::optional<QList<UnparsedCoordinates>> readUnparsed(const IncidentStore& store,
                                                       const IncidentFilter& filter,
                                                       const norm::NormLimits& limits, int most,
                                                       QString* error) {
    QSqlQuery q(store.database());
    if (!run(q, unparsedListQuery(store, filter, limits, most), error)) return std::nullopt;
    QList<UnparsedCoordinates> found;
    while (q.next())
        found.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    if (q.lastError().isValid()) {
        *error = reasonOf(q.lastError());
        return std::nullopt;
    }
    return found;
}

} // namespace morvex::exporting
