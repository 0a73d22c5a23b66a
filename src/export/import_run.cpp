#include "export/import_run.h"

#include "bundle/bundle_reader.h"
#include "export/export_rows.h"
#include "export/postgres_batch.h"
#include "record/incident_record.h"

#include <QElapsedTimer>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <numeric>

namespace morvex::exporting {

namespace {

// How one try at one file ended.
enum class Step { Added, AlreadyThere, Skipped, Retry, Fatal };

Step failure(const IncidentStore& store) {
    switch (store.lastFailure()) {
    case IncidentStore::Failure::File:
        return Step::Skipped;
    case IncidentStore::Failure::Retry:
        return Step::Retry;
    case IncidentStore::Failure::Database:
        break;
    }
    return Step::Fatal;
}

// Stores the incident the reader found, then its pictures one at a time as they are inflated.
// A step that fails stops the read; the file's savepoint is then rolled back by the caller.
class StoringSink final : public bundle::PictureSink {
public:
    StoringSink(IncidentStore& store, const QString& file, const QString& importedAt)
        : m_store(store), m_file(file), m_importedAt(importedAt) {}

    Wanted incident(const bundle::ReceivedIncident& incident, QString* error) override {
        m_called = true;
        QString storedAs;
        // The record's bytes go to the store as they are: it decodes them into its values.
        switch (m_store.addIncident(incident.recordSha256, m_file, incident.record, m_importedAt, &m_id,
                                    &storedAs, &m_error)) {
        case IncidentStore::Added::Added:
            m_step = Step::Added;
            return Wanted::Pictures;
        case IncidentStore::Added::AlreadyThere:
            // Its pictures are kept as they were stored; the bundle is still checked whole.
            m_step = Step::AlreadyThere;
            m_detail = storedAs;
            return Wanted::NoPictures;
        case IncidentStore::Added::Refused:
            m_step = Step::Skipped;
            m_detail = m_error;
            break;
        case IncidentStore::Added::Failed:
            m_step = failure(m_store);
            break;
        }
        *error = m_error;
        return Wanted::Stop;
    }

    bool picture(const bundle::ReceivedPicture& picture, QByteArrayView bytes, QString* error) override {
        if (m_names.contains(picture.name)) {
            m_step = Step::Skipped;
            *error = m_detail = QStringLiteral("two pictures are named \"%1\"").arg(picture.name);
            return false;
        }
        m_names.insert(picture.name);
        // The bytes are the reader's, valid during this call: the store binds them as they are.
        if (!m_store.addPicture(m_id, picture.name, QByteArray::fromRawData(bytes.data(), bytes.size()),
                                &m_error)) {
            m_step = failure(m_store);
            *error = m_error;
            return false;
        }
        return true;
    }

    // After the read: the outcome of this try at the file.
    Step finish(const bundle::ReceivedFile& read, QString* detail, QString* error) {
        *error = m_error;
        if (!m_called) {
            // Refused before its incident was known: nothing was stored.
            *detail = read.reason;
            return Step::Skipped;
        }
        if (m_step == Step::Skipped || m_step == Step::Retry || m_step == Step::Fatal) {
            *detail = m_detail.isEmpty() ? m_error : m_detail;
            return m_step;
        }
        if (!read.ok) {
            // The reader's refusal (over a limit, a damaged member) comes after what the sink
            // stored: the savepoint undoes it.
            *detail = read.reason;
            return Step::Skipped;
        }
        if (m_step == Step::AlreadyThere) {
            *detail = m_detail;
            return Step::AlreadyThere;
        }
        if (!m_names.isEmpty() && !m_store.setPictureCount(m_id, int(m_names.size()), &m_error)) {
            *error = m_error;
            return failure(m_store);
        }
        return m_step;
    }

private:
    IncidentStore& m_store;
    const QString& m_file;
    const QString& m_importedAt;
    qint64 m_id = 0;
    bool m_called = false;
    Step m_step = Step::Skipped;
    QString m_detail, m_error;
    QSet<QString> m_names;
};

// Reads one received file and stores its incident, inside the file's savepoint.
Step storeFile(IncidentStore& store, const bundle::ReceivedPath& file, const QString& importedAt,
               QString* detail, QString* error) {
    StoringSink sink(store, file.path, importedAt);
    const bundle::ReceivedFile read = bundle::readReceivedFile(file, &sink);
    return sink.finish(read, detail, error);
}

} // namespace

ImportSummary importFiles(IncidentStore& store, const QList<bundle::ReceivedPath>& files,
                          const QString& importedAt, const ImportHooks& hooks) {
    ImportSummary summary;
    summary.total = files.size();
    auto cancelled = [&] { return hooks.cancel && hooks.cancel->load(); };
    auto report = [&](qsizetype index, FileOutcome::Result result, const QString& detail) {
        switch (result) {
        case FileOutcome::Result::Added:
            ++summary.added;
            break;
        case FileOutcome::Result::AlreadyThere:
            ++summary.already;
            break;
        case FileOutcome::Result::Skipped:
            ++summary.skipped;
            break;
        }
        ++summary.read;
        if (hooks.outcome) hooks.outcome({index, files[index].path, result, detail});
        if (hooks.progress) hooks.progress(summary.read, summary.total);
    };
    auto fail = [&](const QString& error) {
        store.rollbackImport();
        summary.failed = true;
        summary.error = error;
        return summary;
    };

    // The order of the work: on PostgreSQL by record, so that concurrent imports lock rows in
    // one order. A file that cannot be read is named at once and not read again.
    QList<qsizetype> order(files.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    // The files without pictures, which may go to the server in batches.
    QList<bool> batchable(files.size(), false);
    QStringList keys(files.size()); // each record's SHA-256, as the first read found it
    if (store.isPostgres()) {
        QList<qsizetype> readable;
        for (qsizetype i = 0; i < files.size(); ++i) {
            if (cancelled()) break;
            if (hooks.starting) hooks.starting(files[i].path);
            // Read and checked whole (without keeping a picture), so that a file refused for
            // itself is named in the order given, as on SQLite.
            const bundle::ReceivedFile f = bundle::readReceivedFile(files[i]);
            if (!f.ok) {
                report(i, FileOutcome::Result::Skipped, f.reason);
                continue;
            }
            keys[i] = f.incident.recordSha256;
            batchable[i] = f.incident.pictures.isEmpty();
            readable.append(i);
        }
        std::stable_sort(readable.begin(), readable.end(),
                         [&](qsizetype a, qsizetype b) { return keys[a] < keys[b]; });
        order = readable;
    }

    QString error;
    if (!store.beginImport(&error)) return fail(error);
    QElapsedTimer sinceCommit;
    sinceCommit.start();

    // One file under its own savepoint, tried again after a deadlock; false when the database
    // failed (error).
    auto storeAlone = [&](qsizetype index) {
        const bundle::ReceivedPath& file = files[index];
        if (hooks.starting) hooks.starting(file.path);
        Step step = Step::Fatal;
        QString detail;
        for (int attempt = 1; attempt <= kImportAttempts; ++attempt) {
            if (!store.beginFile(&error)) return false;
            detail.clear();
            step = storeFile(store, file, importedAt, &detail, &error);
            if (step == Step::Fatal) return false;
            const bool keep = step == Step::Added || step == Step::AlreadyThere;
            if (!store.endFile(keep, &error)) return false;
            if (step != Step::Retry) break;
            // Another import holds what this one needs: let it finish first.
            QThread::msleep(static_cast<unsigned long>(20 * attempt * attempt));
        }
        switch (step) {
        case Step::Added:
            report(index, FileOutcome::Result::Added, {});
            break;
        case Step::AlreadyThere:
            report(index, FileOutcome::Result::AlreadyThere, detail);
            break;
        case Step::Retry:
            report(index, FileOutcome::Result::Skipped,
                   QStringLiteral("%1 (tried %2 times)").arg(error).arg(kImportAttempts));
            break;
        case Step::Skipped:
            report(index, FileOutcome::Result::Skipped, detail.isEmpty() ? error : detail);
            break;
        case Step::Fatal:
            break;
        }
        return true;
    };

    // On PostgreSQL, files without pictures go to the server in batches, in the same order. A
    // batch the database refuses is stored again file by file, so the refused file is named alone.
    PostgresBatch batch(store);
    const bool batches = batch.usable() && hooks.batchFiles > 1;
    QList<BatchFile> pending;
    // Each new file read again (not a word to the database meanwhile): its record, unless it is
    // no longer what the first read found.
    const PostgresBatch::ReadRecord again = [&](const BatchFile& f) {
        const bundle::ReceivedPath& file = files[f.tag];
        if (hooks.starting) hooks.starting(file.path);
        const bundle::ReceivedFile read = bundle::readReceivedFile(file);
        return read.ok && read.incident.pictures.isEmpty() && read.incident.recordSha256 == f.recordSha256
                   ? read.incident.record
                   : QByteArray();
    };
    // Writes the batches pending, but for the last two unless `all` (the next batch is read while
    // the server stores the one before it).
    auto flush = [&](bool all) {
        while (pending.size() >= 2 * hooks.batchFiles || (all && !pending.isEmpty())) {
            const QList<BatchFile> now = pending.mid(0, hooks.batchFiles);
            const QList<BatchFile> next = pending.mid(now.size(), hooks.batchFiles);
            pending.remove(0, now.size());
            QList<PostgresBatch::Stored> stored;
            switch (batch.write(now, next, importedAt, again, &stored, &error)) {
            case PostgresBatch::Result::Written:
                for (qsizetype k = 0; k < now.size(); ++k) {
                    switch (stored[k].what) {
                    case PostgresBatch::Stored::What::Added:
                        report(now[k].tag, FileOutcome::Result::Added, {});
                        break;
                    case PostgresBatch::Stored::What::AlreadyThere:
                        report(now[k].tag, FileOutcome::Result::AlreadyThere, stored[k].storedAs);
                        break;
                    case PostgresBatch::Stored::What::SetAside:
                        // Changed since it was first read: on its own, as it is now.
                        if (!storeAlone(now[k].tag)) return false;
                        break;
                    }
                }
                break;
            case PostgresBatch::Result::Refused:
                for (const BatchFile& f : now)
                    if (!storeAlone(f.tag)) return false;
                break;
            case PostgresBatch::Result::Failed:
                return false;
            }
        }
        return true;
    };

    for (const qsizetype index : order) {
        if (cancelled()) break;
        const bundle::ReceivedPath& file = files[index];
        if (batches && batchable[index]) {
            pending.append({index, keys[index], file.path});
            if (!flush(false)) return fail(error);
        } else if (!flush(true) || !storeAlone(index)) {
            return fail(error);
        }
        if (hooks.commitEvery > 0 && sinceCommit.elapsed() >= hooks.commitEvery) {
            if (!store.commitImport(&error) || !store.beginImport(&error)) return fail(error);
            sinceCommit.restart();
        }
    }
    if (!flush(true)) return fail(error);
    summary.cancelled = summary.read < summary.total;
    if (!store.commitImport(&error)) return fail(error);
    return summary;
}

} // namespace morvex::exporting
