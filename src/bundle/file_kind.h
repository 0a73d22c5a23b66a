#pragma once

// What a file given to morvex-tool is, by its contents, not its name: installers send files
// under any name, and the two files of one incident are easily mixed up.

#include <QString>

namespace morvex::bundle {

enum class FileKind {
    DataFile,       // anything else: read as a data file (Morvex_datos.dat)
    PictureArchive, // Morvex_picture.dat: its count and its entries add up to the file's size
    Bundle,         // a ZIP archive
};

// Looks at the file's structure only (headers, lengths); a file that cannot be read counts as a
// data file, whose reader then names the reason.
FileKind fileKind(const QString& path);

// The picture archive's own structure: a count of at least one, then exactly that many whole
// entries that end with the file. A data file's text never adds up this way.
bool isPictureArchive(const QString& path);

// "\"Morvex_picture.dat\" is a picture archive, not a data file", with the file's own name.
QString pictureArchiveNotDataFile(const QString& path);

} // namespace morvex::bundle
