/*
 * Walks an archive entry by entry and copies each acceptable one into a ReplacingBatch, which is
 * committed once after the loop. An entry ends up passed over, refused, failed or added. Added
 * ones are listed as written only if the commit reports no failure for their name, so the results
 * are not final before that.
 */
#include "pictures/picture_extractor.h"

#include "pictures/picture_archive.h"

#include "platform/file_rules.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace morvex::pictures {

QString unsafeNameReason(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("empty name");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("names a folder, not a file");
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\')) return QStringLiteral("holds a path separator");
        if (c == QLatin1Char(':')) return QStringLiteral("holds a drive or stream colon");
        // Tested before the general control range, which also covers 0, so that NUL gets its own
        // reason.
        if (c.unicode() == 0) return QStringLiteral("holds a NUL character");
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return QStringLiteral("holds a control character");
    }
    return QString();
}

ExtractOutcome extractArchive(const QString& archivePath, const QString& targetFolder) {
    ExtractOutcome outcome;
    ArchiveReader reader(archivePath);
    if (!reader.open(&outcome.error)) return outcome;
    outcome.opened = true;
    bool folderReady = false;
    ReplacingBatch batch(targetFolder);
    QList<ExtractedPicture> added;
    QSet<QString> addedNames;
    PictureEntry entry;
    while (reader.next(&entry)) {
        // Counted apart from the refused names, so the "empty name" reason does not arise in this
        // loop.
        if (entry.name.isEmpty()) {
            ++outcome.passedOver;
            continue;
        }
        const QString unsafe = unsafeNameReason(entry.name);
        if (!unsafe.isEmpty()) {
            outcome.refused.append({entry.name, unsafe});
            continue;
        }
        // Done once, at the first acceptable name: an archive with only empty or refused names
        // creates no folder.
        if (!folderReady) {
            // A real folder only: a link would send the pictures somewhere else.
            if (const QString refusal = folderRefusal(targetFolder); !refusal.isEmpty()) {
                outcome.error = refusal == QLatin1String(kRefusalNotFolder)
                                    ? QStringLiteral("%1 is not a folder").arg(targetFolder)
                                    : QStringLiteral("%1 %2").arg(targetFolder, refusal);
                break;
            }
            // Comes after the refusal check, because mkpath also succeeds on a path that already
            // exists, even through a link.
            if (!QDir().mkpath(targetFolder)) {
                outcome.error = QStringLiteral("the folder %1 could not be created").arg(targetFolder);
                break;
            }
            folderReady = true;
        }
        QString error;
        bool ok = false;
        if (QFile* out = batch.begin(entry.name, &error)) {
            // Each begun file is either finished or abandoned before the next begins.
            if (reader.copyData(entry, out, &error))
                ok = batch.finish(&error);
            else
                batch.abandon();
        }
        if (ok) {
            // In order: the later entry of a name takes the name's file.
            if (addedNames.contains(entry.name)) outcome.repeated.append(entry.name);
            addedNames.insert(entry.name);
            added.append({entry.name, entry.dataLength});
        } else
            outcome.failed.append({entry.name, error});
    }
    // A name that failed at the end failed for every entry that carried it.
    QSet<QString> failedNames;
    // If "a" came twice and fails here, it gets one entry in failed, and both of its entries in
    // added are left out of written.
    for (const ReplacingBatch::Failure& f : batch.commit()) {
        failedNames.insert(f.name);
        outcome.failed.append({f.name, f.reason});
    }
    for (const ExtractedPicture& p : std::as_const(added))
        if (!failedNames.contains(p.name)) outcome.written.append(p);
    outcome.endedCleanly = reader.endedCleanly();
    outcome.endReason = reader.endReason();
    return outcome;
}

} // namespace morvex::pictures
