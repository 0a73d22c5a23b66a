#pragma once

// PostgreSQL imports in batches: up to kImportBatch received files without pictures go to the
// server together, inside the import's transaction, in a handful of round trips instead of
// several per file:
//
//   1. one look-up of every record of the batch ("already there" by its SHA-256);
//   2. the ids of the new incidents, from the table's own sequence;
//   3. the new incidents, their status rows and their channel rows, each table in one COPY
//      (libpq's COPY FROM STDIN, on the connection Qt opened: the same session and transaction).
//
// The whole batch runs under a savepoint of its own. When the database refuses any part of it
// (a value, a constraint or a trigger of the operator's, a deadlock, a record stored meanwhile
// by an import beside this one), the batch is rolled back and write() says Refused: the caller
// then stores those files one at a time, each under its own savepoint, so that a refused file is
// skipped alone with the database's reason, exactly as without batches. The rows are given in
// the order the caller has them (record-hash order), so concurrent imports still take their
// locks in one order.
//
// The statements and the rows' text are made by IncidentStore (copyStatements(), copyRows());
// this writer only runs them.

#include "export/incident_store.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace morvex::exporting {

// One file of a batch, read and decoded.
struct BatchFile {
    QString recordSha256;
    QString file;      // as the incident's "file" names it
    QByteArray record; // record 1, kRecordSize bytes
};

class PostgresBatch {
public:
    // A writer on the store's open connection, inside its running import.
    explicit PostgresBatch(IncidentStore& store);
    // False where files must go one at a time: not PostgreSQL, or a connection this writer cannot
    // use directly (not Qt's libpq driver, or a client encoding other than UTF-8).
    bool usable() const { return m_connection != nullptr; }

    // What became of one file of a written batch.
    struct Stored {
        bool added = false; // otherwise already there
        QString storedAs;   // already there: the file the stored record came from
    };
    enum class Result {
        Written, // every file added or already there: *stored, one per file in order
        Refused, // the database refused something of it: nothing of the batch is kept
        Failed,  // the database failed (*error): the import's transaction is lost
    };
    Result write(const QList<BatchFile>& files, const QString& importedAt, QList<Stored>* stored,
                 QString* error);

private:
    IncidentStore& m_store;
    void* m_connection = nullptr; // PGconn*
};

} // namespace morvex::exporting
