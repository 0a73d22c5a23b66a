#include "export/incident_database.h"

#include "export/export_rows.h"
#include "platform/file_rules.h"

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
        if (m_inTransaction) QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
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
    // The rule of every output: no link, nothing but a regular file, nothing read-only.
    if (const QString refusal = writeRefusal(path); !refusal.isEmpty()) {
        *error = refusal;
        return false;
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(path);
    // Another import of the same database waits for this one to finish, and this one for it:
    // up to 30 s for the lock, not SQLite's 5.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    if (!m_db.open()) {
        *error = reasonOf(m_db.lastError());
        close();
        return false;
    }
    const QStringList columns = exportColumns();
    QStringList definitions;
    for (const QString& c : columns)
        definitions.append(quoted(c) + (c == QLatin1String("record_sha256")
                                            ? QStringLiteral(" TEXT NOT NULL UNIQUE")
                                            : QStringLiteral(" TEXT NOT NULL")));
    definitions.append(QStringLiteral("\"imported_at\" TEXT NOT NULL"));

    QSqlQuery create(m_db);
    // IMMEDIATE: the write lock is taken (or waited for) at the start. A plain BEGIN takes it at
    // the first write, and two imports that both began reading then deadlock: one of them
    // fails at once with "database is locked", whatever the timeout.
    if (!create.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        *error = reasonOf(create.lastError());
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
    QSqlQuery commit(m_db);
    if (!m_inTransaction || !commit.exec(QStringLiteral("COMMIT"))) {
        *error = m_inTransaction ? reasonOf(commit.lastError()) : QStringLiteral("no transaction");
        close();
        return false;
    }
    m_inTransaction = false;
    close();
    return true;
}

} // namespace morvex::exporting
