#include "export/postgres_batch.h"

#include <QHash>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <memory>

namespace morvex::exporting {

namespace {

struct ClearResult {
    void operator()(PGresult* r) const { PQclear(r); }
};
using PgResult = std::unique_ptr<PGresult, ClearResult>;

constexpr char kSavepoint[] = "SAVEPOINT \"morvex_batch\"";
constexpr char kRollBack[] = "ROLLBACK TO SAVEPOINT \"morvex_batch\"";
constexpr char kRelease[] = "RELEASE SAVEPOINT \"morvex_batch\"";
// Incident rows are sent on once this many bytes of them are ready.
constexpr qsizetype kSendAt = 8 * 1024;

// One line of a libpq message ("server closed the connection unexpectedly\n\tThis probably ...").
QString oneLine(const char* message) {
    QString text = QString::fromUtf8(message).simplified();
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}

// A text[] literal of the values, each quoted.
QByteArray arrayLiteral(const QList<BatchFile>& files) {
    QByteArray a("{");
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (i) a += ',';
        a += '"';
        for (const char c : files[i].recordSha256.toUtf8()) {
            if (c == '"' || c == '\\') a += '\\';
            a += c;
        }
        a += '"';
    }
    a += '}';
    return a;
}

} // namespace

PostgresBatch::PostgresBatch(IncidentStore& store) : m_store(store) {
    if (!store.isPostgres() || !store.isOpen() || !store.database().driver()) return;
    const QVariant handle = store.database().driver()->handle();
    // Qt names the type by its struct ("pg_conn*"; "PGconn*" in its documentation).
    if (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0) return;
    PGconn* connection = *static_cast<PGconn* const*>(handle.constData());
    if (!connection || PQstatus(connection) != CONNECTION_OK) return;
    // The rows' text is UTF-8; Qt's driver asks for it, this makes sure.
    if (qstrcmp(pg_encoding_to_char(PQclientEncoding(connection)), "UTF8") != 0) return;
    m_connection = connection;
}

PostgresBatch::Result PostgresBatch::write(const QList<BatchFile>& files, const QString& importedAt,
                                           const ReadRecord& read, QList<Stored>* stored, QString* error) {
    auto* c = static_cast<PGconn*>(m_connection);
    stored->clear();
    if (!c) {
        *error = QStringLiteral("no PostgreSQL connection for a batch");
        return Result::Failed;
    }
    const IncidentStore::CopyStatements& sql = IncidentStore::copyStatements();
    bool inSavepoint = false;
    // The batch undone: Refused, or Failed when even that failed.
    auto undo = [&] {
        stored->clear();
        const PgResult back(PQexec(c, kRollBack));
        const PgResult release(PQexec(c, kRelease));
        if (PQresultStatus(back.get()) == PGRES_COMMAND_OK &&
            PQresultStatus(release.get()) == PGRES_COMMAND_OK)
            return Result::Refused;
        *error = oneLine(PQerrorMessage(c));
        return Result::Failed;
    };
    // A step that failed: the database's refusal of something of the batch (undone), or its own
    // failure.
    auto failed = [&](const PGresult* r) {
        const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        *error = oneLine(r ? PQresultErrorMessage(r) : PQerrorMessage(c));
        if (inSavepoint && state &&
            IncidentStore::postgresFailure(QString::fromLatin1(state)) != IncidentStore::Failure::Database)
            return undo();
        return Result::Failed;
    };

    {
        const PgResult r(PQexec(c, kSavepoint));
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) return failed(r.get());
        inSavepoint = true;
    }

    // 1. What is stored already, of these records.
    QHash<QString, QString> known; // record SHA-256 -> the file it came from
    {
        const QByteArray shas = arrayLiteral(files);
        const char* values[] = {shas.constData()};
        const PgResult r(PQexecParams(c, sql.lookUp.constData(), 1, nullptr, values, nullptr, nullptr, 0));
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) return failed(r.get());
        for (int row = 0; row < PQntuples(r.get()); ++row)
            known.insert(QString::fromUtf8(PQgetvalue(r.get(), row, 0)),
                         QString::fromUtf8(PQgetvalue(r.get(), row, 1)));
    }
    QList<qsizetype> fresh;
    QHash<QString, qsizetype> first; // of the records new to the database, the file that brings it
    for (qsizetype i = 0; i < files.size(); ++i) {
        const auto at = known.constFind(files[i].recordSha256);
        if (at != known.constEnd()) {
            stored->append(Stored{Stored::What::AlreadyThere, at.value()});
            continue;
        }
        // The same record twice in the batch: the second is the first's.
        known.insert(files[i].recordSha256, files[i].file);
        first.insert(files[i].recordSha256, i);
        stored->append(Stored{Stored::What::Added, {}});
        fresh.append(i);
    }

    if (!fresh.isEmpty()) {
        // 2. Their ids.
        QList<qint64> ids;
        {
            const QByteArray count = QByteArray::number(fresh.size());
            const char* values[] = {count.constData()};
            const PgResult r(PQexecParams(c, sql.ids.constData(), 1, nullptr, values, nullptr, nullptr, 0));
            if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != fresh.size())
                return failed(r.get());
            for (int row = 0; row < PQntuples(r.get()); ++row)
                ids.append(QByteArray(PQgetvalue(r.get(), row, 0)).toLongLong());
        }
        // 3. Their incident rows, each file read again as the rows before it are on their way: the
        //    server stores those meanwhile. Their status and channel rows after them.
        {
            const PgResult r(PQexec(c, sql.incidents.constData()));
            if (PQresultStatus(r.get()) != PGRES_COPY_IN) return failed(r.get());
        }
        QByteArray incidents, status, channels;
        bool sent = true, refused = false;
        QString reason;
        auto send = [&] {
            if (!incidents.isEmpty() && PQputCopyData(c, incidents.constData(), int(incidents.size())) != 1)
                sent = false;
            incidents.clear();
        };
        for (qsizetype k = 0; k < fresh.size() && sent; ++k) {
            const qsizetype i = fresh[k];
            const QByteArray record = read(i);
            if (record.isEmpty()) {
                (*stored)[i].what = Stored::What::SetAside;
                continue;
            }
            // A row that cannot be stored as it is: each file on its own says which.
            if (!m_store.copyRows(ids[k], files[i].file, files[i].recordSha256, record, importedAt,
                                  &incidents, &status, &channels, &reason)) {
                refused = true;
                break;
            }
            if (incidents.size() >= kSendAt) send();
        }
        send();
        if (!sent || PQputCopyEnd(c, refused ? "a row that cannot be stored" : nullptr) != 1)
            return failed(nullptr);
        {
            const PgResult r(PQgetResult(c));
            const bool ok = PQresultStatus(r.get()) == PGRES_COMMAND_OK;
            while (PgResult more{PQgetResult(c)})
                ;
            if (refused) {
                *error = reason;
                return undo();
            }
            if (!ok) return failed(r.get());
        }
        for (const auto& [statement, rows] :
             {std::pair{&sql.status, &status}, std::pair{&sql.channels, &channels}}) {
            if (rows->isEmpty()) continue;
            {
                const PgResult r(PQexec(c, statement->constData()));
                if (PQresultStatus(r.get()) != PGRES_COPY_IN) return failed(r.get());
            }
            if (PQputCopyData(c, rows->constData(), int(rows->size())) != 1 || PQputCopyEnd(c, nullptr) != 1)
                return failed(nullptr);
            const PgResult r(PQgetResult(c));
            const bool ok = PQresultStatus(r.get()) == PGRES_COMMAND_OK;
            // The end of the statement's results.
            while (PgResult more{PQgetResult(c)})
                ;
            if (!ok) return failed(r.get());
        }
        // A copy of a file set aside goes with it.
        for (qsizetype i = 0; i < files.size(); ++i) {
            const auto at = first.constFind(files[i].recordSha256);
            if (at != first.constEnd() && at.value() != i &&
                (*stored)[at.value()].what == Stored::What::SetAside)
                (*stored)[i].what = Stored::What::SetAside;
        }
    }

    const PgResult r(PQexec(c, kRelease));
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) return failed(r.get());
    return Result::Written;
}

} // namespace morvex::exporting
