#pragma once

// Where the operator's incidents are kept: an SQLite file of one engineer, or the group's
// PostgreSQL database. QtCore only; IncidentStore opens it.

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace morvex::exporting {

class DatabaseTarget {
public:
    enum class Kind { SQLite, PostgreSQL };

    static DatabaseTarget sqlite(const QString& file);
    // connection: libpq keyword/value pairs, "host=db1 port=5432 dbname=morvex user=ana", values
    // with blanks in single quotes. What it leaves out libpq takes from PGHOST, PGPORT,
    // PGDATABASE, PGUSER, PGPASSWORD and ~/.pgpass (PGPASSFILE). An empty text is allowed: all
    // from the environment. nullopt with *error for an unknown keyword or a broken text.
    static std::optional<DatabaseTarget> postgres(const QString& connection, QString* error);

    Kind kind() const { return m_kind; }
    const QString& sqliteFile() const { return m_file; }
    // The keyword/value pairs as given, password included: for the driver only.
    const QList<QPair<QString, QString>>& postgresOptions() const { return m_options; }
    QString option(const QString& keyword) const;

    // The database for messages: the file's name in quotes, or the database with its server and
    // port as libpq will see them ("\"morvex\" on the PostgreSQL server db1:5432"). Never a
    // password.
    QString describe() const;

private:
    Kind m_kind = Kind::SQLite;
    QString m_file;
    QList<QPair<QString, QString>> m_options;
};

} // namespace morvex::exporting
