#pragma once

// Writes the pictures of an archive back as files of their own, inside one folder only.

#include <QList>
#include <QString>
#include <QStringList>

namespace morvex::pictures {

// Why an entry's name may not be used as a file name inside the target folder, or an empty
// text when it may: a name with a path separator (either slash), a drive or stream colon, a
// NUL or another control character, "." or "..".
QString unsafeNameReason(const QString& name);

struct ExtractedPicture {
    QString name;
    qint64 size = 0;
};

struct SkippedPicture {
    QString name;
    QString reason;
};

struct ExtractOutcome {
    bool opened = false; // the archive could be opened
    QString error;       // why nothing could be done (archive or folder)
    QList<ExtractedPicture> written;
    QList<SkippedPicture> refused; // names that would leave the folder
    QList<SkippedPicture> failed;  // files that could not be written
    QStringList repeated;          // names that came again: the later entry's bytes are the file
    int passedOver = 0;            // entries with an empty name
    bool endedCleanly = false;
    QString endReason;
};

// Extracts every entry with a non-empty name into targetFolder (created when missing, on the
// first picture to write; a link there is refused, the folder must be a real one). The files are
// written through ReplacingBatch, each replaced whole; a link, a read-only file or a folder of
// an entry's name is not replaced, and the entry is named with the reason.
ExtractOutcome extractArchive(const QString& archivePath, const QString& targetFolder);

} // namespace morvex::pictures
