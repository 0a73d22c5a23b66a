#include "export/import_run.h"

#include "bundle/bundle_reader.h"
#include "export/export_rows.h"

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

// The picture step: the bundle's pictures into the database, one at a time, under the names
// they have in the bundle (two of one name are refused).
Step storePictures(IncidentStore& store, qint64 id, const QList<ExportRow::Picture>& pictures,
                   QString* detail, QString* error) {
    QSet<QString> names;
    for (const ExportRow::Picture& p : pictures) {
        if (names.contains(p.name)) {
            *detail = QStringLiteral("two pictures are named \"%1\"").arg(p.name);
            return Step::Skipped;
        }
        names.insert(p.name);
        if (!store.addPicture(id, p.name, p.bytes, error)) return failure(store);
    }
    if (!pictures.isEmpty() && !store.setPictureCount(id, int(pictures.size()), error)) return failure(store);
    return Step::Added;
}

// Reads one received file and stores its incident, inside the file's savepoint.
Step storeFile(IncidentStore& store, const QString& file, const QString& importedAt, QString* detail,
               QString* error) {
    const ExportRow row = readExportRow(file, true);
    if (!row.ok) {
        *detail = row.reason;
        return Step::Skipped;
    }
    qint64 id = 0;
    QString storedAs;
    switch (store.addIncident(
        row.sha256, [&] { return row.cells(file); }, importedAt, &id, &storedAs, error)) {
    case IncidentStore::Added::Added:
        break;
    case IncidentStore::Added::AlreadyThere:
        *detail = storedAs;
        return Step::AlreadyThere;
    case IncidentStore::Added::Refused:
        *detail = *error;
        return Step::Skipped;
    case IncidentStore::Added::Failed:
        return failure(store);
    }
    return storePictures(store, id, row.pictures, detail, error);
}

} // namespace

ImportSummary importFiles(IncidentStore& store, const QStringList& files, const QString& importedAt,
                          const ImportHooks& hooks) {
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
        if (hooks.outcome) hooks.outcome({index, files[index], result, detail});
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
    if (store.isPostgres()) {
        QStringList keys(files.size());
        QList<qsizetype> readable;
        for (qsizetype i = 0; i < files.size(); ++i) {
            if (cancelled()) break;
            if (hooks.starting) hooks.starting(files[i]);
            const bundle::ReceivedFile f = bundle::readReceivedFile(files[i], bundle::PictureBytes::Drop);
            if (!f.ok) {
                report(i, FileOutcome::Result::Skipped, f.reason);
                continue;
            }
            keys[i] = f.incident.recordSha256;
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
    for (const qsizetype index : order) {
        if (cancelled()) break;
        const QString& file = files[index];
        if (hooks.starting) hooks.starting(file);
        Step step = Step::Fatal;
        QString detail;
        for (int attempt = 1; attempt <= kImportAttempts; ++attempt) {
            if (!store.beginFile(&error)) return fail(error);
            detail.clear();
            step = storeFile(store, file, importedAt, &detail, &error);
            if (step == Step::Fatal) return fail(error);
            const bool keep = step == Step::Added || step == Step::AlreadyThere;
            if (!store.endFile(keep, &error)) return fail(error);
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
        if (hooks.commitEvery > 0 && sinceCommit.elapsed() >= hooks.commitEvery) {
            if (!store.commitImport(&error) || !store.beginImport(&error)) return fail(error);
            sinceCommit.restart();
        }
    }
    summary.cancelled = summary.read < summary.total;
    if (!store.commitImport(&error)) return fail(error);
    return summary;
}

} // namespace morvex::exporting
