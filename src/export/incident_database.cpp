/*
 * Stores exported incidents in the SQLite table "incidents", one row per record_sha256. The calls
 * go open(), any number of add(), then commit(), and one transaction spans them all, including the
 * creation or widening of the table. Closing or destroying the object before commit() rolls
 * everything back. open() prepares one insert and one look-up that add() uses again for each
 * record.
 */
#include "export/incident_database.h"

#include "export/export_rows.h"

#include <QSqlError>
#include <QVariant>

#include <atomic>

namespace morvex::exporting {
namespace {

// Column names come from the field catalogue, never from outside input; they are quoted because
// some hold letters such as "ñ".
QString quoted(const QString& name) {
    // A quote inside a name is doubled, as SQL asks: a"b becomes "a""b".
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString reasonOf(const QSqlError& e) {
    const QString text = e.text().trimmed();
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}

QString columnType(const QString& column) {
    // The insert's ON CONFLICT clause needs this UNIQUE constraint; SQLite refuses to prepare the
    // statement without one on that column.
    if (column == QLatin1String("record_sha256")) return QStringLiteral(" TEXT NOT NULL UNIQUE");
    if (column == QLatin1String("pictures")) return QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
    // The default serves ALTER TABLE as well: SQLite adds a NOT NULL column only with a default
    // that isn't NULL, and existing rows then read as empty.
    return QStringLiteral(" TEXT NOT NULL DEFAULT ''");
}

} // namespace

IncidentDatabase::IncidentDatabase() {
    // Qt keeps connections by name for the whole process, so each object takes a number of its
    // own; the atomic counter keeps the names apart across threads.
    static std::atomic<int> serial{0};
    m_connection = QStringLiteral("morvex_export_%1").arg(++serial);
}

IncidentDatabase::~IncidentDatabase() {
    close();
}

// The order matters. Queries go first, then the open transaction is rolled back, then m_db is
// emptied, since removeDatabase() expects that no query or handle still uses the connection. It
// may be called repeatedly: without a valid m_db it merely resets.
void IncidentDatabase::close() {
    m_insert.reset();
    m_lookup.reset();
    if (m_db.isValid()) {
        if (m_inTransaction) m_db.rollback();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_inTransaction = false;
}

bool IncidentDatabase::open(const QString& path, QString* error) {
    // Opening again drops whatever an earlier open() left uncommitted.
    close();
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        *error = QStringLiteral("Qt's SQLite driver is not installed (Debian package libqt6sql6-sqlite)");
        return false;
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(path);
    if (!m_db.open()) {
        *error = reasonOf(m_db.lastError());
        close();
        return false;
    }
    const QStringList columns = exportColumns();
    QStringList definitions;
    for (const QString& c : columns)
        definitions.append(quoted(c) + columnType(c));
    definitions.append(QStringLiteral("\"imported_at\" TEXT NOT NULL"));

    QSqlQuery create(m_db);
    // Begun before the table is touched, so a later failure in this function also undoes a table
    // just created or columns just added.
    if (!m_db.transaction()) {
        *error = reasonOf(m_db.lastError());
        close();
        return false;
    }
    m_inTransaction = true;
    if (!create.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS incidents (") +
                     definitions.join(QStringLiteral(", ")) + QLatin1Char(')'))) {
        *error = reasonOf(create.lastError());
        close();
        return false;
    }
    // A database made before bundles were read lacks their columns: they are added, empty.
    if (!create.exec(QStringLiteral("PRAGMA table_info(incidents)"))) {
        *error = reasonOf(create.lastError());
        close();
        return false;
    }
    QStringList present;
    // Column 1 of each table_info row is the column's name.
    while (create.next())
        present.append(create.value(1).toString());
    for (const QString& c : columns) {
        if (present.contains(c)) continue;
        QSqlQuery alter(m_db);
        if (!alter.exec(QStringLiteral("ALTER TABLE incidents ADD COLUMN ") + quoted(c) + columnType(c))) {
            *error = reasonOf(alter.lastError());
            close();
            return false;
        }
    }

    // Named placeholders: Qt binds a name with one lookup, a position by first making its name.
    QStringList names;
    // m_placeholders runs parallel to names: ":v0" belongs to the first column, ":v1" to the
    // second, and ":imported_at" comes last. add() depends on that order.
    m_placeholders.clear();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        names.append(quoted(columns[i]));
        m_placeholders.append(QStringLiteral(":v") + QString::number(i));
    }
    names.append(QStringLiteral("\"imported_at\""));
    m_placeholders.append(QStringLiteral(":imported_at"));
    m_insert = std::make_unique<QSqlQuery>(m_db);
    m_lookup = std::make_unique<QSqlQuery>(m_db);
    // Has to be set before the query runs; lookUp() reads at most one row, so Qt needn't cache
    // results for moving backwards.
    m_lookup->setForwardOnly(true);
    if (!m_insert->prepare(QStringLiteral("INSERT INTO incidents (") + names.join(QStringLiteral(", ")) +
                           QStringLiteral(") VALUES (") + m_placeholders.join(QStringLiteral(", ")) +
                           QStringLiteral(") ON CONFLICT (\"record_sha256\") DO NOTHING"))) {
        *error = reasonOf(m_insert->lastError());
        close();
        return false;
    }
    if (!m_lookup->prepare(QStringLiteral("SELECT \"file\" FROM incidents WHERE \"record_sha256\" = :sha"))) {
        *error = reasonOf(m_lookup->lastError());
        close();
        return false;
    }
    return true;
}

// cells is a function so that its work is done only for a record the look-up didn't find. Failed
// leaves the transaction open, and the caller has to end it.
IncidentDatabase::Added IncidentDatabase::add(const QString& sha256,
                                              const std::function<QStringList()>& cells,
                                              const QString& importedAt, QString* storedAs, QString* error) {
    // m_insert exists only between a successful open() and the next commit() or close(), so it
    // doubles as the sign of an open database.
    if (!m_insert) {
        *error = QStringLiteral("the database is not open");
        return Added::Failed;
    }
    // A record already stored costs one indexed look-up, not the decoding and binding of every
    // value.
    switch (lookUp(sha256, storedAs, error)) {
    case Added::AlreadyThere:
        return Added::AlreadyThere;
    case Added::Failed:
        return Added::Failed;
    case Added::Added:
        break;
    }
    const QStringList row = cells();
    // The last placeholder belongs to imported_at, hence the -1; cells beyond the known columns
    // are ignored.
    const qsizetype count = std::min(row.size(), m_placeholders.size() - 1);
    for (qsizetype i = 0; i < count; ++i)
        m_insert->bindValue(m_placeholders[i], row[i]);
    m_insert->bindValue(m_placeholders.last(), importedAt);
    if (!m_insert->exec()) {
        *error = reasonOf(m_insert->lastError());
        return Added::Failed;
    }
    // ON CONFLICT DO NOTHING isn't an error but changes 0 rows. The second look-up then fetches
    // the name the record is stored under.
    if (m_insert->numRowsAffected() == 1) return Added::Added;
    lookUp(sha256, storedAs, error);
    return Added::AlreadyThere;
}

// AlreadyThere with *storedAs when the record is stored, Added when it is not.
IncidentDatabase::Added IncidentDatabase::lookUp(const QString& sha256, QString* storedAs, QString* error) {
    m_lookup->bindValue(QStringLiteral(":sha"), sha256);
    if (!m_lookup->exec()) {
        *error = reasonOf(m_lookup->lastError());
        return Added::Failed;
    }
    const bool known = m_lookup->next();
    if (known) *storedAs = m_lookup->value(0).toString();
    // Ends the read but keeps the statement prepared for the next record.
    m_lookup->finish();
    return known ? Added::AlreadyThere : Added::Added;
}

// Closes the database whether it succeeds or not, so another import needs a new open().
bool IncidentDatabase::commit(QString* error) {
    // An active SELECT can make a commit fail, so both statements are destroyed first.
    m_insert.reset();
    m_lookup.reset();
    if (!m_inTransaction || !m_db.commit()) {
        *error = m_inTransaction ? reasonOf(m_db.lastError()) : QStringLiteral("no transaction");
        // m_inTransaction is still set if the commit failed, so close() rolls back. The error text
        // is taken before that, while the connection still exists.
        close();
        return false;
    }
    m_inTransaction = false;
    close();
    return true;
}

} // namespace morvex::exporting
