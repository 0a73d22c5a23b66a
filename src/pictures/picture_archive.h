#pragma once

// "Morvex_picture.dat": a 4-byte count followed by one PictureEntry per picture, back to back,
// no padding, no trailer. Every integer is a signed 32-bit little-endian value.
//
//   entry: index (4) | data length D (4) | name length N (4) | name (N, Windows-1252) | data (D)
//
// The format is read and written here only. Readers ignore the count and the index: they read
// entries until the end of the file, and stop at the first entry that does not lie wholly
// inside it.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

namespace morvex::pictures {

inline constexpr const char* kArchiveFileName = "Morvex_picture.dat";
inline constexpr const char* kExtractFolderName = "Morvex_capturas";
inline constexpr qint64 kHeaderSize = 4;
inline constexpr qint64 kEntryHeaderSize = 12;

// The archive and the extraction folder inside the program's folder.
QString archivePathIn(const QString& programFolder);
QString extractFolderIn(const QString& programFolder);

// The picture window's file pattern "*.ico;*.jpg", without regard to letter case.
bool matchesPicturePattern(const QString& fileName);

// The names of the plain files of folder that match the pattern, sorted by name without regard
// to case (names that differ in case only keep a fixed order). Folders and hidden files are not
// listed. This is the file list the window shows and the order the packer writes.
QStringList listPictureFiles(const QString& folder);

// One entry as found in an archive: its header and name; the data stays in the file.
struct PictureEntry {
    qint32 index = 0;
    qint32 dataLength = 0;
    QByteArray rawName; // the stored bytes
    QString name;       // decoded from Windows-1252
    qint64 entryOffset = 0;
    qint64 dataOffset = 0;
};

// Reads the entries of one archive in order. Every length is checked against what is left of
// the file before anything is read or allocated.
class ArchiveReader {
public:
    explicit ArchiveReader(const QString& path);

    // False when the file cannot be opened; error says why.
    bool open(QString* error = nullptr);
    qint64 fileSize() const { return m_size; }
    // The stored count (not used for reading); valid once open() read a whole header.
    bool hasHeader() const { return m_hasHeader; }
    qint32 headerCount() const { return m_count; }

    // The next whole entry. False at the end of the file, or at the first entry that does not
    // lie wholly inside it (or has a negative length); reading ends there for good.
    bool next(PictureEntry* entry);

    // After next() returned false: whether the file ended exactly after the last whole entry.
    bool endedCleanly() const { return m_endedCleanly; }
    QString endReason() const { return m_endReason; }

    // The entry's data bytes (D bytes, already checked to lie inside the file).
    bool readData(const PictureEntry& entry, QByteArray* data);
    // Streams the entry's data into out in small pieces.
    bool copyData(const PictureEntry& entry, QIODevice* out, QString* error);

private:
    void stop(bool clean, const QString& reason);

    QFile m_file;
    qint64 m_size = 0;
    qint64 m_pos = 0;
    qint32 m_count = 0;
    bool m_hasHeader = false;
    bool m_done = false;
    bool m_endedCleanly = false;
    QString m_endReason;
};

struct PackedPicture {
    QString name;
    qint64 size = 0;
};

struct LeftOutPicture {
    QString name;
    QString reason;
};

struct PackOutcome {
    bool written = false; // the archive now holds the packed pictures
    QString error;        // why the archive was not written (the old one stays)
    QList<PackedPicture> packed;
    QList<LeftOutPicture> leftOut;
    qint64 archiveSize = 0;
};

// Why a picture's name cannot be stored in the archive as it is, or an empty text when it can:
// a name the file system holds in bytes that are not valid UTF-8 (it reaches us with U+FFFD in
// their place), or one with characters outside Windows-1252 ("Āmbit.jpg", an "é" written as
// "e" and a combining accent), which would come back under another name.
QString unstorableNameReason(const QString& name);

// Packs folder/name for each name, in the given order, into archivePath. Each picture is
// streamed into the archive, never held whole in memory. The archive is replaced only when it
// is complete; a picture that cannot be read is left out (and named in the outcome), and the
// count in the header is the number of entries written. With no entry written nothing is
// replaced. A name is stored in Windows-1252; a name that cannot be (unstorableNameReason()) is
// left out.
PackOutcome packArchive(const QString& folder, const QStringList& names, const QString& archivePath);

} // namespace morvex::pictures
