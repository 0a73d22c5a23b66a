#include "bundle/file_kind.h"

#include "bundle/bundle_reader.h"
#include "record/field_catalogue.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>

namespace morvex::bundle {

FileKind receivedKind(QByteArrayView head, QByteArrayView tail, qint64 size) {
    if (looksLikeZip(head)) return FileKind::Bundle;
    // A ZIP file's local or central header inside the first record: a bundle with bytes put in
    // front (a record's text never holds the control characters 3, 4, 1 and 2).
    // One pass from each 'P' (found by memchr), not a search for each signature.
    for (qsizetype at = head.indexOf('P'); at >= 0 && at + 3 < head.size(); at = head.indexOf('P', at + 1))
        if (head[at + 1] == 'K' &&
            ((head[at + 2] == 3 && head[at + 3] == 4) || (head[at + 2] == 1 && head[at + 3] == 2)))
            return FileKind::Bundle;
    // The end of the file: the tail, or the head when the whole file is in it.
    const QByteArrayView end = tail.isEmpty() && size <= head.size() ? head : tail;
    if (endsLikeZip(end.size() > kZipTailSize ? end.last(kZipTailSize) : end)) return FileKind::Bundle;
    if (mayBePictureArchive(head, size)) return FileKind::PictureArchive;
    return FileKind::DataFile;
}

bool isPictureArchive(QIODevice& device) {
    const qint64 size = device.size();
    if (!device.seek(0)) return false;
    const QByteArray countBytes = device.read(4);
    if (countBytes.size() != 4) return false;
    const qint32 count = qFromLittleEndian<qint32>(countBytes.constData());
    if (count < 1) return false;
    qint64 pos = 4;
    qint64 entries = 0;
    while (pos < size) {
        if (pos + 12 > size || ++entries > count || !device.seek(pos)) return false;
        const QByteArray header = device.read(12);
        if (header.size() != 12) return false;
        const qint32 data = qFromLittleEndian<qint32>(header.constData() + 4);
        const qint32 name = qFromLittleEndian<qint32>(header.constData() + 8);
        if (data < 0 || name < 0) return false;
        pos += 12 + qint64(name) + data;
    }
    return pos == size && entries == count;
}

bool isPictureArchive(const QString& path) {
    if (!QFileInfo(path).isFile()) return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && isPictureArchive(file);
}

FileKind fileKind(const QString& path) {
    if (!QFileInfo(path).isFile()) return FileKind::DataFile;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return FileKind::DataFile;
    const qint64 size = file.size();
    const QByteArray head = file.read(kRecordSize);
    QByteArray tail;
    if (size > head.size() && file.seek(std::max<qint64>(head.size(), size - kZipTailSize)))
        tail = file.readAll();
    const FileKind kind = receivedKind(head, tail, size);
    if (kind == FileKind::PictureArchive && !isPictureArchive(file)) return FileKind::DataFile;
    return kind;
}

QString pictureArchiveNotDataFile(const QString& path) {
    return QStringLiteral("\"%1\" is a picture archive, not a data file").arg(QFileInfo(path).fileName());
}

} // namespace morvex::bundle
