#pragma once

// What a file given to morvex-tool or received by the desk is, by its contents, not its name:
// installers send files under any name, and the files of one incident are easily mixed up. The
// decision is strict: whatever looks like a ZIP archive at either end is a bundle (a damaged one
// is refused as a bundle, never read as a data file).

#include <QByteArrayView>
#include <QString>

class QIODevice;

namespace morvex::bundle {

enum class FileKind {
    DataFile,       // anything else: read as a data file (Morvex_datos.dat)
    PictureArchive, // Morvex_picture.dat: its count and its entries add up to the file's size
    Bundle,         // a ZIP archive, whole or damaged
};

// The kind of a file of `size` bytes by its first bytes (head: up to 4564) and its last (tail:
// up to kZipTailSize of what follows head): a bundle when it begins like a ZIP archive
// (looksLikeZip), holds a ZIP header in its first 4564 bytes, or ends with a ZIP
// end-of-central-directory record (endsLikeZip);
// PictureArchive when its first entry fits the file (confirm with isPictureArchive(), which
// reads the entries); a data file otherwise.
FileKind receivedKind(QByteArrayView head, QByteArrayView tail, qint64 size);

// The same for a file on disk; a file that cannot be read counts as a data file, whose reader
// then names the reason.
FileKind fileKind(const QString& path);

// The picture archive's own structure: a count of at least one, then exactly that many whole
// entries that end with the file. A data file's text never adds up this way. The device is
// open for reading and seekable; its position is left anywhere.
bool isPictureArchive(QIODevice& device);
bool isPictureArchive(const QString& path);

// "\"Morvex_picture.dat\" is a picture archive, not a data file", with the file's own name.
QString pictureArchiveNotDataFile(const QString& path);

} // namespace morvex::bundle
