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
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString reasonOf(const QSqlError& e) {
    const QString text = e.text().trimmed();
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}

QString columnType(const QString& column) {
    if (column == QLatin1String("record_sha256")) return QStringLiteral(" TEXT NOT NULL UNIQUE");
    if (column == QLatin1String("pictures")) return QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
    return QStringLiteral(" TEXT NOT NULL DEFAULT ''");
}

} // namespace

IncidentDatabase::IncidentDatabase() {
    static std::atomic<int> serial{0};
    m_connection = QStringLiteral("morvex_export_%1").arg(++serial);
}

IncidentDatabase::~IncidentDatabase() {
    close();
}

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

    QStringList names, marks;
    for (const QString& c : columns) {
        names.append(quoted(c));
        marks.append(QStringLiteral("?"));
    }
    names.append(QStringLiteral("\"imported_at\""));
    marks.append(QStringLiteral("?"));
    m_insert = std::make_unique<QSqlQuery>(m_db);
    m_lookup = std::make_unique<QSqlQuery>(m_db);
    if (!m_insert->prepare(QStringLiteral("INSERT INTO incidents (") + names.join(QStringLiteral(", ")) +
                           QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) +
                           QStringLiteral(") ON CONFLICT (\"record_sha256\") DO NOTHING"))) {
        *error = reasonOf(m_insert->lastError());
        close();
        return false;
    }
    if (!m_lookup->prepare(QStringLiteral("SELECT \"file\" FROM incidents WHERE \"record_sha256\" = ?"))) {
        *error = reasonOf(m_lookup->lastError());
        close();
        return false;
    }
    return true;
}

IncidentDatabase::Added IncidentDatabase::add(const QStringList& cells, const QString& importedAt,
                                              QString* storedAs, QString* error) {
    if (!m_insert) {
        *error = QStringLiteral("the database is not open");
        return Added::Failed;
    }
    for (int i = 0; i < cells.size(); ++i)
        m_insert->bindValue(i, cells[i]);
    m_insert->bindValue(int(cells.size()), importedAt);
    if (!m_insert->exec()) {
        *error = reasonOf(m_insert->lastError());
        return Added::Failed;
    }
    if (m_insert->numRowsAffected() == 1) return Added::Added;
    m_lookup->bindValue(0, cells.value(1));
    if (m_lookup->exec() && m_lookup->next()) *storedAs = m_lookup->value(0).toString();
    m_lookup->finish();
    return Added::AlreadyThere;
}

bool IncidentDatabase::commit(QString* error) {
    m_insert.reset();
    m_lookup.reset();
    if (!m_inTransaction || !m_db.commit()) {
        *error = m_inTransaction ? reasonOf(m_db.lastError()) : QStringLiteral("no transaction");
        close();
        return false;
    }
    m_inTransaction = false;
    close();
    return true;
}

} // namespace morvex::exporting
