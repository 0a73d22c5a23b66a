/*
 * Sorts a file by its content, cheapest test first: a path that is no regular file or cannot be
 * opened counts as a data file, four leading bytes settle a ZIP, and only then are a picture
 * archive's entries walked to the end.
 */
#include "bundle/file_kind.h"

#include "bundle/bundle_reader.h"
#include "pictures/picture_archive.h"

#include <QFile>
#include <QFileInfo>

namespace morvex::bundle {

bool isPictureArchive(const QString& path) {
    if (!QFileInfo(path).isFile()) return false;
    pictures::ArchiveReader reader(path);
    if (!reader.open() || !reader.hasHeader() || reader.headerCount() < 1) return false;
    qint64 entries = 0;
    pictures::PictureEntry entry;
    while (reader.next(&entry))
        if (++entries > reader.headerCount()) return false;
    // With a header count of 3, two entries fail here, while a fourth already ends the loop above.
    return reader.endedCleanly() && entries == reader.headerCount();
}

FileKind fileKind(const QString& path) {
    if (!QFileInfo(path).isFile()) return FileKind::DataFile;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return FileKind::DataFile;
    if (looksLikeZip(file.read(4))) return FileKind::Bundle;
    file.close();
    return isPictureArchive(path) ? FileKind::PictureArchive : FileKind::DataFile;
}

QString pictureArchiveNotDataFile(const QString& path) {
    return QStringLiteral("\"%1\" is a picture archive, not a data file").arg(QFileInfo(path).fileName());
}

} // namespace morvex::bundle
