#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace morvex::exporting {

// The operator's database: one SQLite file with the table "incidents" (the export's columns
// plus "imported_at"), one row per distinct record 1, "record_sha256" unique. Everything added
// between open() and commit() is one transaction: a run that fails adds nothing.
class IncidentDatabase {
public:
    IncidentDatabase();
    ~IncidentDatabase();
    IncidentDatabase(const IncidentDatabase&) = delete;
    IncidentDatabase& operator=(const IncidentDatabase&) = delete;

    // Opens (or creates) the file, creates the table when missing and begins the transaction.
    bool open(const QString& path, QString* error);

    enum class Added { Added, AlreadyThere, Failed };
    // sha256: the row's record_sha256; cells: gives one row of exportColumns(), asked for only
    // when the record is not stored yet. importedAt: UTC, ISO 8601. When the record is already
    // stored, *storedAs names the file it was imported from.
    Added add(const QString& sha256, const std::function<QStringList()>& cells, const QString& importedAt,
              QString* storedAs, QString* error);

    bool commit(QString* error);

private:
    void close();
    Added lookUp(const QString& sha256, QString* storedAs, QString* error);

    QString m_connection;
    QSqlDatabase m_db;
    std::unique_ptr<QSqlQuery> m_insert;
    std::unique_ptr<QSqlQuery> m_lookup;
    QStringList m_placeholders; // of the insert, in column order, then imported_at
    bool m_inTransaction = false;
};

} // namespace morvex::exporting
