#pragma once

// PostgreSQL imports in batches: up to kImportBatch received files without pictures go to the
// server together, inside the import's transaction, in a handful of round trips instead of
// several per file:
//
//   1. one look-up of every record of the batch ("already there" by its SHA-256);
//   2. the ids of the new incidents, from the table's own sequence;
//   3. the new incidents, their status rows and their channel rows, each table in one COPY
//      (libpq's COPY FROM STDIN, on the connection Qt opened: the same session and transaction).
//      The next batch is looked up before this one's rows go in, and its new files are read
//      again and decoded while the server stores this batch's incidents; files already there
//      are not read again.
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
#include <memory>

namespace morvex::exporting {

// One file of a batch, as its first read found it.
struct BatchFile {
    qsizetype tag = 0; // the caller's (its index among the files it imports)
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
    // Reads a file of the batch again for its new incident: its record's bytes (kRecordSize of
    // them), or none when the file is no longer what its first read found (another record, now
    // with pictures, unreadable). Called while rows go to the server: it may not use the database.
    using ReadRecord = std::function<QByteArray(const BatchFile&)>;
    // Writes the batch `files`. `next`: the files of the batch to come (none for the last): they
    // are looked up and read again while the server stores this batch, for the next call.
    Result write(const QList<BatchFile>& files, const QList<BatchFile>& next, const QString& importedAt,
                 const ReadRecord& read, QList<Stored>* stored, QString* error);

    ~PostgresBatch();
    PostgresBatch(const PostgresBatch&) = delete;
    PostgresBatch& operator=(const PostgresBatch&) = delete;

private:
    IncidentStore& m_store;
    void* m_connection = nullptr; // PGconn*
    struct Prepared;
    std::unique_ptr<Prepared> m_next; // the next batch, looked up and read
};

} // namespace morvex::exporting
