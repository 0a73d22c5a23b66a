#pragma once

// Where the operator's incidents are kept: an SQLite file of one engineer, or the group's
// PostgreSQL database. QtCore only; IncidentStore opens it.

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace morvex::exporting {

// Why a connection text is not one, by kind, so that each window words it in its own language;
// english() is the command-line tool's wording.
struct ConnectionTextError {
    enum class Kind {
        None,
        Address,        // a postgres:// address instead of keyword=value pairs
        NotPairs,       // something that is not keyword=value
        UnknownKeyword, // subject: the keyword
        UnclosedQuote,
        Semicolon, // subject: the keyword whose value holds ";"
        BadPort,   // (the value is not repeated: a connection text is never shown)
    };
    Kind kind = Kind::None;
    QString subject;
    QString english() const;
};

class DatabaseTarget {
public:
    enum class Kind { SQLite, PostgreSQL };

    static DatabaseTarget sqlite(const QString& file);
    // connection: libpq keyword/value pairs, "host=db1 port=5432 dbname=morvex user=ana", values
    // with blanks in single quotes. What it leaves out libpq takes from PGHOST, PGPORT,
    // PGDATABASE, PGUSER, PGPASSWORD and ~/.pgpass (PGPASSFILE). An empty text is allowed: all
    // from the environment. nullopt with *error for an unknown keyword or a broken text.
    static std::optional<DatabaseTarget> postgres(const QString& connection, QString* error);
    static std::optional<DatabaseTarget> postgres(const QString& connection, ConnectionTextError* error);

    Kind kind() const { return m_kind; }
    const QString& sqliteFile() const { return m_file; }
    // The keyword/value pairs as given, password included: for the driver only.
    const QList<QPair<QString, QString>>& postgresOptions() const { return m_options; }
    QString option(const QString& keyword) const;

    // The database for messages: the file's name in quotes, or the database with its server and
    // port as libpq will see them ("\"morvex\" on the PostgreSQL server db1:5432"). Never a
    // password.
    QString describe() const;

    // The same parts for a window to word in its language: the database, and for a server its
    // host and port as libpq will see them.
    struct Place {
        QString database; // the SQLite file, or the PostgreSQL database's name
        QString host, port;
    };
    Place place() const;

private:
    Kind m_kind = Kind::SQLite;
    QString m_file;
    QList<QPair<QString, QString>> m_options;
};

} // namespace morvex::exporting
