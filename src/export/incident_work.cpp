// The group's work on the incidents of IncidentStore: status changes of many at once, assignees,
// priorities, the comment thread and the duplicates. The schema itself is described in
// incident_store.h.

#include "export/incident_store.h"

#include "export/export_rows.h"

#include <QDate>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace morvex::exporting {

QString priorityWord(Priority p) {
    switch (p) {
    case Priority::Low:
        return QStringLiteral("low");
    case Priority::Normal:
        return QStringLiteral("normal");
    case Priority::High:
        return QStringLiteral("high");
    case Priority::Urgent:
        return QStringLiteral("urgent");
    }
    return {};
}

std::optional<Priority> priorityFromWord(const QString& word) {
    for (Priority p : {Priority::Low, Priority::Normal, Priority::High, Priority::Urgent})
        if (priorityWord(p) == word) return p;
    return std::nullopt;
}

namespace {

QString reasonOf(const QSqlError& e) {
    QString text = e.databaseText().trimmed();
    if (text.isEmpty()) text = e.text().trimmed();
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text = text.simplified();
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}

// PostgreSQL's text may not hold NUL.
QString text(const QString& s, bool postgres) {
    if (s.isNull()) return QStringLiteral("");
    if (postgres && s.contains(QChar(0)))
        return QString(s).replace(QChar(0), QChar(QChar::ReplacementCharacter));
    return s;
}

bool run(QSqlQuery& q, const QString& sql, const QVariantList& values, QString* error) {
    if (!q.prepare(sql)) {
        *error = reasonOf(q.lastError());
        return false;
    }
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (q.exec()) return true;
    *error = reasonOf(q.lastError());
    return false;
}

// "?, ?, ?" for n values.
QString placeholders(qsizetype n) {
    QStringList marks(n, QStringLiteral("?"));
    return marks.join(QStringLiteral(", "));
}

double metresBetween(double lat1, double lon1, double lat2, double lon2) {
    constexpr double kEarth = 6371000.0, kRad = M_PI / 180.0;
    const double dLat = (lat2 - lat1) * kRad, dLon = (lon2 - lon1) * kRad;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * kRad) * std::cos(lat2 * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kEarth * std::asin(std::min(1.0, std::sqrt(a)));
}

// A box around a point a little larger than kDuplicateMetres in every direction (up to 60°
// north or south), for the database to narrow the candidates; the distance decides.
constexpr double kBoxLatitude = 0.001, kBoxLongitude = 0.002;

// The most rows one INSERT writes (each value is bound).
constexpr qsizetype kRowsAtOnce = 100;
// How many incidents one look-up of neighbours asks about (by their ids).
constexpr qint64 kIdsAtOnce = 500;

// Each key as a row of a one-column table, kRowsAtOnce rows a statement; a key already there
// stays as it is.
bool insertKeys(const QSqlDatabase& db, QLatin1String table, QLatin1String column, const QVariantList& keys,
                QString* error) {
    for (qsizetype from = 0; from < keys.size(); from += kRowsAtOnce) {
        const QVariantList values = keys.mid(from, kRowsAtOnce);
        const QStringList rows(values.size(), QStringLiteral("(?)"));
        QSqlQuery insert(db);
        if (!run(insert,
                 QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES ").arg(table, column) +
                     rows.join(QStringLiteral(", ")) +
                     QStringLiteral(" ON CONFLICT (\"%1\") DO NOTHING").arg(column),
                 values, error))
            return false;
    }
    return true;
}

// Calls found(a, b, metres, days, q) for every pair of an incident a that `which` (a condition
// on "a", its values `whichValues`) lets through and another incident b measured within
// kDuplicateMetres and kDuplicateDays of it. q is on the pair's row: a's id, latitude, longitude,
// measured_on, then the same of b, then `more` (of b). The database narrows the candidates by
// "incidents_near": the latitude's thousandths (those of the box around a, and one more on each
// side for rounding), then the box's longitudes and the dates; the distance decides.
bool nearPairs(const QSqlDatabase& db, bool postgres, const QString& which, const QVariantList& whichValues,
               const QString& more,
               const std::function<void(qint64, qint64, double, int, const QSqlQuery&)>& found,
               QString* error) {
    const QString days = QString::number(kDuplicateDays);
    const QString low =
        postgres ? QStringLiteral("to_char(CAST(a.\"measured_on\" AS DATE) - %1, 'YYYY-MM-DD')").arg(days)
                 : QStringLiteral("date(a.\"measured_on\", '-%1 days')").arg(days);
    const QString high =
        postgres ? QStringLiteral("to_char(CAST(a.\"measured_on\" AS DATE) + %1, 'YYYY-MM-DD')").arg(days)
                 : QStringLiteral("date(a.\"measured_on\", '+%1 days')").arg(days);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!run(
            q,
            QStringLiteral(
                "WITH k (d) AS (VALUES (-2), (-1), (0), (1), (2)) SELECT a.\"id\", a.\"latitude\", "
                "a.\"longitude\", a.\"measured_on\", b.\"id\", b.\"latitude\", b.\"longitude\", "
                "b.\"measured_on\"") +
                more +
                QStringLiteral(" FROM \"incidents\" a CROSS JOIN k JOIN \"incidents\" b ON "
                               "CAST(a.\"latitude\" * 1000 AS "
                               "INTEGER) + k.d BETWEEN CAST((a.\"latitude\" - ?) * 1000 AS INTEGER) AND "
                               "CAST((a.\"latitude\" + ?) * 1000 AS INTEGER) AND CAST(b.\"latitude\" * "
                               "1000 AS INTEGER) = CAST(a.\"latitude\" * 1000 AS INTEGER) + k.d AND "
                               "b.\"longitude\" BETWEEN a.\"longitude\" - ? AND a.\"longitude\" + ? AND "
                               "b.\"measured_on\" BETWEEN ") +
                low + QStringLiteral(" AND ") + high +
                QStringLiteral(" AND b.\"latitude\" BETWEEN a.\"latitude\" - ? AND a.\"latitude\" + ? AND "
                               "b.\"id\" <> a.\"id\" WHERE a.\"latitude\" IS NOT NULL AND a.\"longitude\" IS "
                               "NOT NULL AND a.\"measured_on\" IS NOT NULL AND ") +
                which,
            QVariantList{kBoxLatitude, kBoxLatitude, kBoxLongitude, kBoxLongitude, kBoxLatitude,
                         kBoxLatitude} +
                whichValues,
            error))
        return false;
    while (q.next()) {
        const QDate da = QDate::fromString(q.value(3).toString(), Qt::ISODate);
        const QDate db = QDate::fromString(q.value(7).toString(), Qt::ISODate);
        if (!da.isValid() || !db.isValid()) continue;
        const int apart = int(std::abs(da.daysTo(db)));
        if (apart > kDuplicateDays) continue;
        const double metres = metresBetween(q.value(1).toDouble(), q.value(2).toDouble(),
                                            q.value(5).toDouble(), q.value(6).toDouble());
        if (metres > kDuplicateMetres) continue;
        found(q.value(0).toLongLong(), q.value(4).toLongLong(), metres, apart, q);
    }
    if (!q.lastError().isValid()) return true;
    *error = reasonOf(q.lastError());
    return false;
}

// When the new incidents are at least this share of all (by ids), markDuplicates() reads every
// incident with a place and a date once and finds the pairs in memory, rather than asking the
// database for each new one's neighbours (about that many times dearer per incident).
constexpr qint64 kSweepShare = 8;

// The incidents with an id above `after` that are near some other incident in place and time,
// and those others, into *flagged: every incident with a place and a date read once (by ranges of
// ids), sorted by the latitude's thousandths and the longitude, each new one's box looked up by
// binary search. The same test as nearPairs(): the box in degrees, the days, the distance.
bool sweepNear(const QSqlDatabase& db, qint64 after, qint64 highest, QSet<qint64>* flagged, QString* error) {
    struct Entry {
        qint64 cell = 0, id = 0;
        double latitude = 0, longitude = 0;
        qint64 day = 0;
        bool flagged = false;
    };
    auto cellOf = [](double latitude) { return qint64(std::floor(latitude * 1000)); };
    std::vector<Entry> all;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    constexpr qint64 kRange = 100000;
    for (qint64 from = 0; from < highest; from += kRange) {
        if (!run(q,
                 QStringLiteral(
                     "SELECT \"id\", \"latitude\", \"longitude\", \"measured_on\" FROM \"incidents\" "
                     "WHERE \"id\" > ? AND \"id\" <= ? AND \"latitude\" IS NOT NULL AND "
                     "\"longitude\" IS NOT NULL AND \"measured_on\" IS NOT NULL"),
                 {from, from + kRange}, error))
            return false;
        while (q.next()) {
            const QDate day = QDate::fromString(q.value(3).toString(), Qt::ISODate);
            if (!day.isValid()) continue;
            const double latitude = q.value(1).toDouble();
            all.push_back({cellOf(latitude), q.value(0).toLongLong(), latitude, q.value(2).toDouble(),
                           day.toJulianDay(), false});
        }
        if (q.lastError().isValid()) {
            *error = reasonOf(q.lastError());
            return false;
        }
        q.finish();
    }
    auto before = [](const Entry& a, const Entry& b) {
        return a.cell != b.cell ? a.cell < b.cell : a.longitude < b.longitude;
    };
    std::sort(all.begin(), all.end(), before);
    for (Entry& a : all) {
        if (a.id <= after) continue;
        const double latLow = a.latitude - kBoxLatitude, latHigh = a.latitude + kBoxLatitude;
        const double lonLow = a.longitude - kBoxLongitude, lonHigh = a.longitude + kBoxLongitude;
        for (qint64 cell = cellOf(latLow); cell <= cellOf(latHigh); ++cell) {
            Entry key;
            key.cell = cell;
            key.longitude = lonLow;
            for (auto b = std::lower_bound(all.begin(), all.end(), key, before);
                 b != all.end() && b->cell == cell && b->longitude <= lonHigh; ++b) {
                // A new one finds its own pairs; one flagged already needs nothing more.
                if (&*b == &a || (a.flagged && (b->id > after || b->flagged))) continue;
                if (b->latitude < latLow || b->latitude > latHigh ||
                    std::abs(a.day - b->day) > kDuplicateDays ||
                    metresBetween(a.latitude, a.longitude, b->latitude, b->longitude) > kDuplicateMetres)
                    continue;
                a.flagged = b->flagged = true;
            }
        }
    }
    for (const Entry& e : all)
        if (e.flagged) flagged->insert(e.id);
    return true;
}

const char* const kSharedPictures =
    "SELECT p.\"incident\", q.\"incident\", p.\"name\", i.\"Instaladora_empresa\", "
    "i.\"Instaladora_localidad\", i.\"measured_on\" FROM \"pictures\" p JOIN \"pictures\" q ON "
    "q.\"sha256\" = p.\"sha256\" AND q.\"incident\" <> p.\"incident\" JOIN \"incidents\" i ON i.\"id\" = "
    "q.\"incident\" WHERE p.\"incident\" IN (%1) ORDER BY q.\"incident\", p.\"name\"";

} // namespace

QStringList IncidentStore::workSchema(bool upgrade) const {
    const bool pg = isPostgres();
    const QString key = pg ? QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                           : QStringLiteral("INTEGER PRIMARY KEY");
    QStringList sql;
    // A new database has the columns in its CREATE TABLE already.
    if (upgrade)
        sql << QStringLiteral("ALTER TABLE \"incidents\" ADD COLUMN \"assigned_to\" TEXT NOT NULL DEFAULT ''")
            << QStringLiteral(
                   "ALTER TABLE \"incidents\" ADD COLUMN \"priority\" TEXT NOT NULL DEFAULT 'normal' "
                   "CHECK (\"priority\" IN ('low', 'normal', 'high', 'urgent'))");
    sql << QStringLiteral("CREATE INDEX \"incidents_assigned_to\" ON \"incidents\" (\"assigned_to\", \"id\")")
        << QStringLiteral("CREATE INDEX \"incidents_priority\" ON \"incidents\" (\"priority\", \"id\")")
        << QStringLiteral("CREATE INDEX \"incidents_latitude\" ON \"incidents\" (\"latitude\")")
        << QStringLiteral("CREATE INDEX \"pictures_sha256\" ON \"pictures\" (\"sha256\")")
        << QStringLiteral("CREATE TABLE \"assignees\" (\"name\" TEXT NOT NULL PRIMARY KEY)")
        << QStringLiteral("CREATE TABLE \"comments\" (\"id\" ") + key +
               QStringLiteral(", \"incident\" BIGINT NOT NULL REFERENCES \"incidents\" (\"id\") ON DELETE "
                              "CASCADE, \"written_by\" TEXT NOT NULL, \"written_at\" TEXT NOT NULL, \"text\" "
                              "TEXT NOT NULL)")
        << QStringLiteral("CREATE INDEX \"comments_incident\" ON \"comments\" (\"incident\", \"id\")");
    return sql;
}

bool IncidentStore::setStatus(const QList<qint64>& incidents, IncidentStatus status, const QString& note,
                              const QString& when, QString* error) {
    const bool pg = isPostgres();
    return write(
        [&](QString* e) {
            // In id order: two desks changing overlapping sets lock their rows in the same order.
            QList<qint64> ids = incidents;
            std::sort(ids.begin(), ids.end());
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
            for (qint64 id : ids) {
                QSqlQuery update(m_db);
                if (!run(update,
                         QStringLiteral("UPDATE \"incidents\" SET \"current_status\" = ? WHERE \"id\" = ?"),
                         {statusWord(status), id}, e))
                    return false;
                if (update.numRowsAffected() != 1) {
                    *e = QStringLiteral("there is no incident %1").arg(id);
                    return false;
                }
                QSqlQuery row(m_db);
                if (!run(row,
                         QStringLiteral("INSERT INTO \"status\" (\"incident\", \"status\", \"changed_by\", "
                                        "\"changed_at\", \"note\") VALUES (?, ?, ?, ?, ?)"),
                         {id, statusWord(status), text(m_user, pg), text(when, pg), text(note, pg)}, e))
                    return false;
            }
            return true;
        },
        error);
}

bool IncidentStore::assign(const QList<qint64>& incidents, const QString& to, QString* error) {
    const bool pg = isPostgres();
    const QString name = to.simplified();
    return write(
        [&](QString* e) {
            if (!name.isEmpty()) {
                QString lookError;
                const auto known = assignableNames(&lookError);
                if (!known) {
                    *e = lookError;
                    return false;
                }
                QSqlQuery add(m_db);
                if (!known->contains(name) &&
                    !run(add, QStringLiteral("INSERT INTO \"assignees\" (\"name\") VALUES (?)"),
                         {text(name, pg)}, e))
                    return false;
            }
            for (qint64 id : incidents) {
                QSqlQuery update(m_db);
                if (!run(update,
                         QStringLiteral("UPDATE \"incidents\" SET \"assigned_to\" = ? WHERE \"id\" = ?"),
                         {text(name, pg), id}, e))
                    return false;
                if (update.numRowsAffected() != 1) {
                    *e = QStringLiteral("there is no incident %1").arg(id);
                    return false;
                }
            }
            return true;
        },
        error);
}

bool IncidentStore::setPriority(const QList<qint64>& incidents, Priority priority, QString* error) {
    return write(
        [&](QString* e) {
            for (qint64 id : incidents) {
                QSqlQuery update(m_db);
                if (!run(update, QStringLiteral("UPDATE \"incidents\" SET \"priority\" = ? WHERE \"id\" = ?"),
                         {priorityWord(priority), id}, e))
                    return false;
                if (update.numRowsAffected() != 1) {
                    *e = QStringLiteral("there is no incident %1").arg(id);
                    return false;
                }
            }
            return true;
        },
        error);
}

std::optional<QStringList> IncidentStore::assignableNames(QString* error) const {
    QStringList names;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (isPostgres()) {
        if (!run(q, QStringLiteral("SELECT rolname FROM pg_roles WHERE rolcanlogin"), {}, error))
            return std::nullopt;
        while (q.next())
            names.append(q.value(0).toString());
        q.finish();
    } else if (!m_user.isEmpty()) {
        names.append(m_user);
    }
    if (!run(q, QStringLiteral("SELECT \"name\" FROM \"assignees\""), {}, error)) return std::nullopt;
    while (q.next())
        names.append(q.value(0).toString());
    names.removeAll(QString());
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool IncidentStore::addComment(const QList<qint64>& incidents, const QString& comment, const QString& when,
                               QString* error) {
    const bool pg = isPostgres();
    const QString said = comment.trimmed();
    if (said.isEmpty()) {
        *error = QStringLiteral("the comment is empty");
        return false;
    }
    return write(
        [&](QString* e) {
            for (qint64 incident : incidents) {
                QSqlQuery q(m_db);
                if (!run(q, QStringLiteral("SELECT 1 FROM \"incidents\" WHERE \"id\" = ?"), {incident}, e))
                    return false;
                if (!q.next()) {
                    *e = QStringLiteral("there is no incident %1").arg(incident);
                    return false;
                }
                q.finish();
                if (!run(q,
                         QStringLiteral(
                             "INSERT INTO \"comments\" (\"incident\", \"written_by\", \"written_at\", "
                             "\"text\") VALUES (?, ?, ?, ?)"),
                         {incident, text(m_user, pg), text(when, pg), text(said, pg)}, e))
                    return false;
            }
            return true;
        },
        error);
}

bool IncidentStore::readWork(StoredIncident* s, QString* error) const {
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!run(q, QStringLiteral("SELECT \"assigned_to\", \"priority\" FROM \"incidents\" WHERE \"id\" = ?"),
             {s->id}, error))
        return false;
    if (q.next()) {
        s->assignedTo = q.value(0).toString();
        s->priority = priorityFromWord(q.value(1).toString()).value_or(Priority::Normal);
    }
    q.finish();
    if (!run(q,
             QStringLiteral(
                 "SELECT \"written_by\", \"written_at\", \"text\" FROM \"comments\" WHERE \"incident\" = ? "
                 "ORDER BY \"id\""),
             {s->id}, error))
        return false;
    while (q.next())
        s->comments.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return true;
}

std::optional<QList<Duplicate>> IncidentStore::duplicatesOf(qint64 incident, QString* error) const {
    QList<Duplicate> found;
    auto entry = [&](qint64 id) -> Duplicate& {
        for (Duplicate& d : found)
            if (d.id == id) return d;
        found.append(Duplicate{});
        found.last().id = id;
        return found.last();
    };
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!run(q, QString::fromLatin1(kSharedPictures).arg(QStringLiteral("?")), {incident}, error))
        return std::nullopt;
    while (q.next()) {
        Duplicate& d = entry(q.value(1).toLongLong());
        if (d.samePicture.isEmpty()) d.samePicture = q.value(2).toString();
        d.company = q.value(3).toString();
        d.town = q.value(4).toString();
        d.measuredOn = q.value(5).toString();
    }
    q.finish();
    if (!nearPairs(
            m_db, isPostgres(), QStringLiteral("a.\"id\" = ?"), {incident},
            QStringLiteral(", b.\"Instaladora_empresa\", b.\"Instaladora_localidad\""),
            [&](qint64, qint64 b, double metres, int days, const QSqlQuery& row) {
                Duplicate& d = entry(b);
                d.metres = metres;
                d.days = days;
                d.company = row.value(8).toString();
                d.town = row.value(9).toString();
                d.measuredOn = row.value(7).toString();
            },
            error))
        return std::nullopt;
    std::sort(found.begin(), found.end(), [](const Duplicate& a, const Duplicate& b) { return a.id < b.id; });
    return found;
}

std::optional<QSet<qint64>> IncidentStore::withDuplicates(const QSqlDatabase& db,
                                                          const QList<qint64>& incidents, QString* error) {
    QSet<qint64> flagged;
    if (incidents.isEmpty()) return flagged;
    QVariantList ids;
    for (qint64 id : incidents)
        ids.append(id);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!run(q,
             QStringLiteral("SELECT \"incident\" FROM \"with_duplicates\" WHERE \"incident\" IN (%1)")
                 .arg(placeholders(ids.size())),
             ids, error))
        return std::nullopt;
    while (q.next())
        flagged.insert(q.value(0).toLongLong());
    if (!q.lastError().isValid()) return flagged;
    *error = reasonOf(q.lastError());
    return std::nullopt;
}

bool IncidentStore::createVersion4(QString* error) {
    const QString key =
        isPostgres() ? QStringLiteral("BIGINT PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY");
    const QStringList statements{
        QStringLiteral("CREATE TABLE \"with_duplicates\" (\"incident\" ") + key +
            QStringLiteral(" REFERENCES \"incidents\" (\"id\") ON DELETE CASCADE)"),
        // The latitude's thousandths first: the look-up of a place is a few seeks, each along a
        // range of longitudes, with the dates and the latitude in the index.
        QStringLiteral("CREATE INDEX \"incidents_near\" ON \"incidents\" ((CAST(\"latitude\" * 1000 AS "
                       "INTEGER)), \"longitude\", \"measured_on\", \"latitude\")"),
        // Version 3's index of latitudes looked for the same.
        QStringLiteral("DROP INDEX IF EXISTS \"incidents_latitude\""),
    };
    for (const QString& sql : statements)
        if (!exec(sql, error)) return false;
    // SQLite: the import indexes the texts of its incidents in one statement before its commit
    // (commitImport()). Through a trigger each incident's insert ends in a statement savepoint,
    // at which FTS5 writes out its pending terms: one index segment per incident.
    if (!isPostgres() && !exec(QStringLiteral("DROP TRIGGER IF EXISTS \"incidents_search_insert\""), error))
        return false;
    if (isPostgres() &&
        (!exec(QStringLiteral("CREATE TABLE \"search_pieces\" (\"piece\" TEXT PRIMARY KEY)"), error) ||
         !notePieces(0, error)))
        return false;
    return markDuplicates(0, error);
}

bool IncidentStore::notePieces(qint64 after, QString* error) {
    QSet<QString> pieces;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    for (qint64 from = after;;) {
        if (!run(q,
                 QStringLiteral("SELECT \"id\", \"search_text\" FROM \"incidents\" WHERE \"id\" > ? ORDER BY "
                                "\"id\" LIMIT 500"),
                 {from}, error))
            return false;
        qint64 last = from;
        while (q.next()) {
            last = q.value(0).toLongLong();
            const QList<uint> text = q.value(1).toString().toUcs4();
            for (qsizetype i = 0; i < text.size(); ++i) {
                pieces.insert(QString::fromUcs4(reinterpret_cast<const char32_t*>(text.constData()) + i, 1));
                if (i + 1 < text.size())
                    pieces.insert(
                        QString::fromUcs4(reinterpret_cast<const char32_t*>(text.constData()) + i, 2));
            }
        }
        if (q.lastError().isValid()) {
            *error = reasonOf(q.lastError());
            return false;
        }
        q.finish();
        if (last == from) break;
        from = last;
    }
    QStringList all(pieces.begin(), pieces.end());
    std::sort(all.begin(), all.end());
    return insertKeys(m_db, QLatin1String("search_pieces"), QLatin1String("piece"),
                      QVariantList(all.begin(), all.end()), error);
}

bool IncidentStore::markDuplicates(qint64 after, QString* error) {
    QSet<qint64> flagged;
    auto flag = [&]() {
        QList<qint64> ids(flagged.begin(), flagged.end());
        std::sort(ids.begin(), ids.end());
        flagged.clear();
        return insertKeys(m_db, QLatin1String("with_duplicates"), QLatin1String("incident"),
                          QVariantList(ids.begin(), ids.end()), error);
    };
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!run(
            q,
            QStringLiteral("SELECT p.\"incident\", q.\"incident\" FROM \"pictures\" p JOIN \"pictures\" q ON "
                           "q.\"sha256\" = p.\"sha256\" AND q.\"incident\" <> p.\"incident\" WHERE "
                           "p.\"incident\" > ?"),
            {after}, error))
        return false;
    while (q.next()) {
        flagged.insert(q.value(0).toLongLong());
        flagged.insert(q.value(1).toLongLong());
    }
    q.finish();
    if (!flag()) return false;
    if (!run(q, QStringLiteral("SELECT MAX(\"id\") FROM \"incidents\""), {}, error) || !q.next()) {
        if (error->isEmpty()) *error = reasonOf(q.lastError());
        return false;
    }
    const qint64 highest = q.value(0).toLongLong();
    q.finish();
    if (!run(q, QStringLiteral("SELECT COUNT(*) FROM \"incidents\" WHERE \"id\" > ?"), {after}, error) ||
        !q.next()) {
        if (error->isEmpty()) *error = reasonOf(q.lastError());
        return false;
    }
    const qint64 added = q.value(0).toLongLong();
    q.finish();
    if (added * kSweepShare >= highest) return sweepNear(m_db, after, highest, &flagged, error) && flag();
    for (qint64 from = after; from < highest; from += kIdsAtOnce) {
        if (!nearPairs(
                m_db, isPostgres(), QStringLiteral("a.\"id\" > ? AND a.\"id\" <= ?"),
                {from, from + kIdsAtOnce}, {},
                [&](qint64 a, qint64 b, double, int, const QSqlQuery&) {
                    flagged.insert(a);
                    flagged.insert(b);
                },
                error) ||
            !flag())
            return false;
    }
    return true;
}

} // namespace morvex::exporting

namespace morvex::exporting {

bool IncidentStore::list(const QString& where, const QVariantList& whereBinds, const QString& order,
                         const QVariantList& orderBinds, const norm::NormLimits& limits,
                         const std::function<bool(const Listed&)>& each, QString* error) const {
    QVariantList values;
    const QString below = belowNormTest(limits, &values);
    values += whereBinds;
    values += orderBinds;
    QStringList names{QStringLiteral("\"id\"")};
    for (const QString& c : exportColumns())
        names.append(QLatin1Char('"') + QString(c).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                     QLatin1Char('"'));
    const int cells = int(exportColumns().size());
    names << QStringLiteral("\"imported_at\"") << QStringLiteral("\"measured_on\"")
          << QStringLiteral("\"current_status\"") << QStringLiteral("\"assigned_to\"")
          << QStringLiteral("\"priority\"") << QStringLiteral("\"picture_count\"")
          << QStringLiteral("\"worst_mer\"")
          << QStringLiteral("CASE WHEN (") + below + QStringLiteral(") THEN 1 ELSE 0 END");
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!run(q,
             QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) +
                 QStringLiteral(" FROM \"incidents\" WHERE ") + where + QStringLiteral(" ORDER BY ") + order,
             values, error))
        return false;
    while (q.next()) {
        Listed l;
        l.id = q.value(0).toLongLong();
        l.cells.reserve(cells);
        for (int i = 1; i <= cells; ++i)
            l.cells.append(q.value(i).toString());
        int k = cells + 1;
        l.importedAt = q.value(k++).toString();
        l.measuredOn = q.value(k++).toString();
        l.status = q.value(k++).toString();
        l.assignedTo = q.value(k++).toString();
        l.priority = q.value(k++).toString();
        l.pictureCount = q.value(k++).toInt();
        const QVariant mer = q.value(k++);
        if (!mer.isNull()) l.worstMer = mer.toDouble();
        l.belowNorm = q.value(k++).toInt() == 1;
        if (!each(l)) return true;
    }
    if (q.lastError().isValid()) {
        *error = reasonOf(q.lastError());
        return false;
    }
    return true;
}

} // namespace morvex::exporting
