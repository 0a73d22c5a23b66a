#include "pictures/picture_extractor.h"

#include "pictures/picture_archive.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace morvex::pictures {

QString unsafeNameReason(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("empty name");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("names a folder, not a file");
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\')) return QStringLiteral("holds a path separator");
        if (c == QLatin1Char(':')) return QStringLiteral("holds a drive or stream colon");
        if (c.unicode() == 0) return QStringLiteral("holds a NUL character");
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return QStringLiteral("holds a control character");
    }
    return QString();
}

namespace {

// Writes the entry's bytes to folder/name. QSaveFile writes through a link to its target, so a
// link of that name is removed first: the new file takes its place.
bool writePicture(ArchiveReader& reader, const PictureEntry& entry, const QString& path, QString* error) {
    const QFileInfo existing(path);
    if (existing.isSymLink() || existing.isJunction()) {
        if (!QFile::remove(path)) {
            *error = QStringLiteral("the link of that name could not be removed");
            return false;
        }
    } else if (existing.exists() && !existing.isFile()) {
        *error = QStringLiteral("a folder or special file of that name is in the way");
        return false;
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return false;
    }
    if (!reader.copyData(entry, &out, error)) {
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

} // namespace

ExtractOutcome extractArchive(const QString& archivePath, const QString& targetFolder) {
    ExtractOutcome outcome;
    ArchiveReader reader(archivePath);
    if (!reader.open(&outcome.error)) return outcome;
    outcome.opened = true;
    const QDir dir(targetFolder);
    bool folderReady = false;
    PictureEntry entry;
    while (reader.next(&entry)) {
        if (entry.name.isEmpty()) {
            ++outcome.passedOver;
            continue;
        }
        const QString unsafe = unsafeNameReason(entry.name);
        if (!unsafe.isEmpty()) {
            outcome.refused.append({entry.name, unsafe});
            continue;
        }
        if (!folderReady) {
            const QFileInfo target(targetFolder);
            if (target.exists() && !target.isDir()) {
                outcome.error = QStringLiteral("%1 is not a folder").arg(targetFolder);
                break;
            }
            if (!QDir().mkpath(targetFolder)) {
                outcome.error = QStringLiteral("the folder %1 could not be created").arg(targetFolder);
                break;
            }
            folderReady = true;
        }
        QString error;
        if (writePicture(reader, entry, dir.filePath(entry.name), &error))
            outcome.written.append({entry.name, entry.dataLength});
        else
            outcome.failed.append({entry.name, error});
    }
    outcome.endedCleanly = reader.endedCleanly();
    outcome.endReason = reader.endReason();
    return outcome;
}

} // namespace morvex::pictures
