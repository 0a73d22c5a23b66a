#pragma once

// The one import of received files into the operator's database, for morvex-tool export and
// for every way the desk imports (drop, the import command, the inbox).
//
//   1. On PostgreSQL, every file is first read for its record's SHA-256 and the files are
//      imported in that order: two imports of the same files, in whatever order they were
//      given, then take the rows' locks in one order and never wait for each other in a ring.
//   2. Each file is imported in a savepoint of its own: a file that fails (unreadable, a
//      damaged bundle, a value the database refuses) is rolled back alone and named, and the
//      import goes on. A deadlock or serialization failure is tried again a few times. On
//      PostgreSQL, files without pictures go to the server up to a hundred at a time, each
//      batch in a savepoint of its own; a batch the database refuses is rolled back and its
//      files are stored again one at a time as above (export/postgres_batch.h).
//   3. The pictures of a bundle go into the database one at a time, as the reader inflates
//      them (bundle::PictureSink): an import holds one picture at most, whatever the bundle.
//   4. What the database itself fails at (the server gone, a full disk) ends the import; what
//      was not committed is then not in the database.
//
// Statements are built and run by IncidentStore alone; the per-file outcomes do not depend on
// how it groups them.

#include "bundle/bundle_reader.h"
#include "export/incident_store.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace morvex::exporting {

// What became of one file given to the import.
struct FileOutcome {
    qsizetype index = 0; // in the list given
    QString file;
    enum class Result { Added, AlreadyThere, Skipped } result = Result::Skipped;
    QString detail; // the reason it was skipped, or the file the stored record came from
};

struct ImportSummary {
    qsizetype total = 0;
    qsizetype read = 0; // files done, whatever became of them
    qsizetype added = 0, already = 0, skipped = 0;
    bool cancelled = false; // stopped before the end; what was done is kept
    bool failed = false;    // the database failed: nothing of the transaction at work is kept
    QString error;          // why, when failed
};

// How many files without pictures go to a PostgreSQL server together.
inline constexpr int kImportBatch = 100;

struct ImportHooks {
    // Each file's outcome, as it is known (on the thread that runs the import).
    std::function<void(const FileOutcome&)> outcome;
    // Files done of total.
    std::function<void(qsizetype done, qsizetype total)> progress;
    // Just before a file is read and stored (the inbox notes it, so a file that ends the
    // program is not read blindly again).
    std::function<void(const QString& file)> starting;
    // Set from any thread to stop after the file at work.
    const std::atomic<bool>* cancel = nullptr;
    // Commit every so many milliseconds and go on in a new transaction, so that other writers
    // (a status change in the desk) do not wait for a long import; 0: one transaction.
    qint64 commitEvery = 0;
    // PostgreSQL: up to so many files without pictures go to the server together (see
    // export/postgres_batch.h); 1: every file on its own. The outcomes are the same.
    int batchFiles = kImportBatch;
};

// Imports the files (as bundle::receivedPaths() walked them) into an open store. importedAt:
// UTC, ISO 8601.
ImportSummary importFiles(IncidentStore& store, const QList<bundle::ReceivedPath>& files,
                          const QString& importedAt, const ImportHooks& hooks);

// How many times a file whose transaction met a deadlock or serialization failure is tried.
inline constexpr int kImportAttempts = 5;

} // namespace morvex::exporting
