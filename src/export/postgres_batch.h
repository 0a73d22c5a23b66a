#pragma once

// PostgreSQL imports in batches: up to kImportBatch received files without pictures go to the
// server together, inside the import's transaction, in a handful of round trips instead of
// several per file:
//
//   1. one look-up of every record of the batch ("already there" by its SHA-256);
//   2. the ids of the new incidents, from the table's own sequence;
//   3. the new incidents, their status rows and their channel rows, each table in one COPY
//      (libpq's COPY FROM STDIN, on the connection Qt opened: the same session and transaction).
//      Each new file is read again and decoded while the incident rows before it are on their
//      way, so the server stores those meanwhile. Files already there are not read again.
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

#include <functional>

namespace morvex::exporting {

// One file of a batch, as its first read found it.
struct BatchFile {
    QString recordSha256;
    QString file; // as the incident's "file" names it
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
        enum class What {
            Added,
            AlreadyThere, // storedAs: the file the stored record came from
            SetAside,     // no longer what its first read found: for the caller to store on its own
        } what = What::Added;
        QString storedAs;
    };
    enum class Result {
        Written, // *stored: one per file, in order
        Refused, // the database refused something of it: nothing of the batch is kept
        Failed,  // the database failed (*error): the import's transaction is lost
    };
    // Reads file k of the batch again for its new incident: its record's bytes (kRecordSize of
    // them), or none when the file is no longer what its first read found (another record, now
    // with pictures, unreadable). Called while the batch's rows go to the server: it may not use
    // the database.
    using ReadRecord = std::function<QByteArray(qsizetype k)>;
    Result write(const QList<BatchFile>& files, const QString& importedAt, const ReadRecord& read,
                 QList<Stored>* stored, QString* error);

private:
    IncidentStore& m_store;
    void* m_connection = nullptr; // PGconn*
};

} // namespace morvex::exporting
