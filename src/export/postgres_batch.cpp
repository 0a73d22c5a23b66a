#include "export/postgres_batch.h"

#include "export/import_row.h"

#include <QHash>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace morvex::exporting {

namespace {

struct ClearResult {
    void operator()(PGresult* r) const { PQclear(r); }
};
using PgResult = std::unique_ptr<PGresult, ClearResult>;

constexpr char kSavepoint[] = "SAVEPOINT \"morvex_batch\"";
constexpr char kRollBack[] = "ROLLBACK TO SAVEPOINT \"morvex_batch\"";
constexpr char kRelease[] = "RELEASE SAVEPOINT \"morvex_batch\"";

// One line of a libpq message ("server closed the connection unexpectedly\n\tThis probably ...").
QString oneLine(const char* message) {
    QString text = QString::fromUtf8(message).simplified();
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}

// A text[] literal of the files' record SHA-256s, each quoted.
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

// A batch looked up (and read), ready to go to the server.
struct PostgresBatch::Prepared {
    QList<BatchFile> files;
    QList<Stored> stored;                       // one per file
    std::vector<std::optional<ImportRow>> rows; // one per file: the values of a new incident
    QList<qsizetype> toRead;                    // the files of new records, to read again
    QList<qsizetype> copyOf;                    // per file: the earlier file of the same new record, or -1

    bool sameFiles(const QList<BatchFile>& other) const {
        return std::equal(
            files.begin(), files.end(), other.begin(), other.end(),
            [](const BatchFile& a, const BatchFile& b) { return a.recordSha256 == b.recordSha256; });
    }
};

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

PostgresBatch::~PostgresBatch() = default;

PostgresBatch::Result PostgresBatch::write(const QList<BatchFile>& files, const QList<BatchFile>& next,
                                           const QString& importedAt, const ReadRecord& read,
                                           QList<Stored>* stored, QString* error) {
    auto* c = static_cast<PGconn*>(m_connection);
    stored->clear();
    if (!c) {
        *error = QStringLiteral("no PostgreSQL connection for a batch");
        return Result::Failed;
    }
    const IncidentStore::CopyStatements& sql = IncidentStore::copyStatements();
    bool inSavepoint = false;
    // The batch undone: Refused, or Failed when even that failed. What was read ahead is looked
    // up again with the next batch.
    auto undo = [&] {
        m_next.reset();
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
        m_next.reset();
        return Result::Failed;
    };
    // Which of the batch's records are stored already, or new in `before` (the batch at work).
    auto lookUp = [&](const QList<BatchFile>& batch, const Prepared* before) -> std::unique_ptr<Prepared> {
        const QByteArray shas = arrayLiteral(batch);
        const char* values[] = {shas.constData()};
        const PgResult r(PQexecParams(c, sql.lookUp.constData(), 1, nullptr, values, nullptr, nullptr, 0));
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) return nullptr;
        QHash<QString, QString> known; // record SHA-256 -> the file it came from
        for (int row = 0; row < PQntuples(r.get()); ++row)
            known.insert(QString::fromUtf8(PQgetvalue(r.get(), row, 0)),
                         QString::fromUtf8(PQgetvalue(r.get(), row, 1)));
        if (before)
            for (qsizetype i = 0; i < before->files.size(); ++i)
                if (before->rows[std::size_t(i)])
                    known.insert(before->files[i].recordSha256, before->files[i].file);
        auto p = std::make_unique<Prepared>();
        p->files = batch;
        p->rows.resize(std::size_t(batch.size()));
        QHash<QString, qsizetype> first; // of the records new here, the file that brings it
        for (qsizetype i = 0; i < batch.size(); ++i) {
            const QString& sha = batch[i].recordSha256;
            p->copyOf.append(-1);
            if (const auto at = known.constFind(sha); at != known.constEnd()) {
                p->stored.append(Stored{Stored::What::AlreadyThere, at.value()});
            } else if (const auto was = first.constFind(sha); was != first.constEnd()) {
                // The same record twice in the batch: the second is the first's.
                p->stored.append(Stored{Stored::What::AlreadyThere, batch[was.value()].file});
                p->copyOf.last() = was.value();
            } else {
                first.insert(sha, i);
                p->stored.append(Stored{Stored::What::Added, {}});
                p->toRead.append(i);
            }
        }
        return p;
    };
    // The files of new records read again and decoded; one no longer as it was is set aside,
    // with its copies.
    auto readIn = [&](Prepared& p) {
        for (const qsizetype i : p.toRead) {
            const QByteArray record = read(p.files[i]);
            if (!record.isEmpty())
                p.rows[std::size_t(i)] =
                    m_store.batchRow(p.files[i].file, p.files[i].recordSha256, record, importedAt);
            if (!p.rows[std::size_t(i)]) p.stored[i].what = Stored::What::SetAside;
        }
        for (qsizetype i = 0; i < p.files.size(); ++i)
            if (p.copyOf[i] >= 0 && p.stored[p.copyOf[i]].what == Stored::What::SetAside)
                p.stored[i] = Stored{Stored::What::SetAside, {}};
        p.toRead.clear();
    };
    // A COPY of these rows, its result waited for.
    auto copy = [&](const QByteArray& statement, const QByteArray& rows) {
        {
            const PgResult r(PQexec(c, statement.constData()));
            if (PQresultStatus(r.get()) != PGRES_COPY_IN) return std::optional<Result>(failed(r.get()));
        }
        if (PQputCopyData(c, rows.constData(), int(rows.size())) != 1 || PQputCopyEnd(c, nullptr) != 1)
            return std::optional<Result>(failed(nullptr));
        const PgResult r(PQgetResult(c));
        const bool ok = PQresultStatus(r.get()) == PGRES_COMMAND_OK;
        std::optional<Result> outcome = ok ? std::nullopt : std::optional<Result>(failed(r.get()));
        // The end of the statement's results.
        while (PgResult more{PQgetResult(c)})
            ;
        return outcome;
    };

    {
        const PgResult r(PQexec(c, kSavepoint));
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) return failed(r.get());
        inSavepoint = true;
    }
    // 1. This batch as looked up and read with the batch before it, or now.
    std::unique_ptr<Prepared> now = std::move(m_next);
    if (!now || !now->sameFiles(files)) {
        now = lookUp(files, nullptr);
        if (!now) return failed(nullptr);
        readIn(*now);
    }
    // 2. The new incidents' ids and rows.
    qsizetype fresh = 0;
    for (const auto& row : now->rows)
        fresh += row ? 1 : 0;
    QByteArray incidents, status, channels;
    if (fresh > 0) {
        const QByteArray count = QByteArray::number(fresh);
        const char* values[] = {count.constData()};
        const PgResult r(PQexecParams(c, sql.ids.constData(), 1, nullptr, values, nullptr, nullptr, 0));
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != fresh) return failed(r.get());
        int at = 0;
        for (const auto& row : now->rows)
            if (row)
                m_store.copyRows(QByteArray(PQgetvalue(r.get(), at++, 0)).toLongLong(), *row, &incidents,
                                 &status, &channels);
    }
    // 3. The next batch looked up before this one's rows go in (its records new in this one are
    //    this one's), and read while the server stores this batch's incidents.
    std::unique_ptr<Prepared> ahead;
    if (!next.isEmpty()) {
        ahead = lookUp(next, now.get());
        if (!ahead) return failed(nullptr);
    }
    if (fresh > 0) {
        {
            const PgResult r(PQexec(c, sql.incidents.constData()));
            if (PQresultStatus(r.get()) != PGRES_COPY_IN) return failed(r.get());
        }
        if (PQputCopyData(c, incidents.constData(), int(incidents.size())) != 1 ||
            PQputCopyEnd(c, nullptr) != 1)
            return failed(nullptr);
        if (ahead) readIn(*ahead);
        const PgResult r(PQgetResult(c));
        const bool ok = PQresultStatus(r.get()) == PGRES_COMMAND_OK;
        while (PgResult more{PQgetResult(c)})
            ;
        if (!ok) return failed(r.get());
        if (const auto refused = copy(sql.status, status)) return *refused;
        if (!channels.isEmpty())
            if (const auto refused = copy(sql.channels, channels)) return *refused;
    } else if (ahead) {
        readIn(*ahead);
    }
    const PgResult r(PQexec(c, kRelease));
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) return failed(r.get());
    *stored = now->stored;
    m_next = std::move(ahead);
    return Result::Written;
}

} // namespace morvex::exporting
