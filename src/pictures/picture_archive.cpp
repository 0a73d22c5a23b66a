/*
 * Reads and writes picture archives. ArchiveReader needs open() first; each next() then parses one
 * header and name and moves m_pos past the data, which readData() or copyData() can fetch through
 * the offsets kept in the entry. packArchive() works on a ReplacingFile: it writes a zero count,
 * appends the entries through writeEntry(), then puts the true count over the zeros and commits.
 * Names are converted to and from Windows-1252 on the way, and the packer accepts only those that
 * survive both conversions.
 */
#include "pictures/picture_archive.h"

#include "pictures/picture_extractor.h"
#include "platform/cp1252.h"
#include "platform/file_rules.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <limits>

namespace morvex::pictures {

namespace {

// Upper limit of the copy buffers, 262144 bytes; a smaller picture gets a buffer of its own size.
constexpr qint64 kChunkSize = 256 * 1024;

// The bytes 02 01 00 00 give 258 on any machine, and p need not be aligned, which matters for
// fields inside a char buffer.
qint32 readInt32(const char* p) {
    return qFromLittleEndian<qint32>(p);
}

void appendInt32(QByteArray& bytes, qint32 value) {
    char buffer[4];
    qToLittleEndian<qint32>(value, buffer);
    bytes.append(buffer, 4);
}

// A short write counts as a failure, so callers need no loop for the rest.
bool writeAll(QIODevice& out, const char* data, qint64 size) {
    return out.write(data, size) == size;
}

} // namespace

QString archivePathIn(const QString& programFolder) {
    return QDir(programFolder).filePath(QString::fromLatin1(kArchiveFileName));
}

QString extractFolderIn(const QString& programFolder) {
    return QDir(programFolder).filePath(QString::fromLatin1(kExtractFolderName));
}

// The ending must match in full: "foto.JPG" passes, "foto.jpeg" does not.
bool matchesPicturePattern(const QString& fileName) {
    return fileName.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive) ||
           fileName.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive);
}

QStringList listPictureFiles(const QString& folder) {
    QDir dir(folder);
    // An empty path means the current folder to QDir, so without the first test the wrong folder
    // would be listed.
    if (folder.isEmpty() || !dir.exists()) return {};
    QStringList names;
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files, QDir::NoSort))
        if (matchesPicturePattern(info.fileName())) names.append(info.fileName());
    // The second comparison makes the order complete: "A.jpg" comes before "a.jpg" whatever order
    // the folder gave them in. std::sort is not stable, so ties could otherwise fall either way.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

QString unstorableNameReason(const QString& name) {
    if (name.contains(QChar::ReplacementCharacter))
        return QStringLiteral("its name is not valid UTF-8, so it cannot be stored as it is");
    // Judged by a round trip and not by a table of permitted characters, so the answer agrees with
    // what the two conversions really do.
    const QString storedAs = decodeCp1252(encodeCp1252(name));
    if (storedAs != name)
        return QStringLiteral(
                   "its name holds characters that Windows-1252 cannot hold; it would be stored as "
                   "\"%1\"")
            .arg(storedAs);
    return QString();
}

// ---------------------------------------------------------------------------------------------

ArchiveReader::ArchiveReader(const QString& path) : m_file(path) {}

// True means only that the file could be opened. On either kind of trouble m_done is set, so a
// later next() returns false at once.
bool ArchiveReader::open(QString* error) {
    // A pipe or a device would block the open or never end; only a plain file is an archive.
    if (const QFileInfo info(m_file.fileName()); info.exists() && !info.isFile()) {
        if (error) *error = QStringLiteral("Not a regular file");
        m_done = true;
        return false;
    }
    if (!m_file.open(QIODevice::ReadOnly)) {
        if (error) *error = m_file.errorString();
        m_done = true;
        return false;
    }
    m_size = m_file.size();
    char header[kHeaderSize];
    if (m_size < kHeaderSize || m_file.read(header, kHeaderSize) != kHeaderSize) {
        // A 3-byte file ends up here: open() succeeds, hasHeader() stays false, and the reason is
        // kept for endReason().
        stop(false, QStringLiteral("the file is %1 bytes long, too short for the 4-byte count").arg(m_size));
        return true;
    }
    m_count = readInt32(header);
    m_hasHeader = true;
    m_pos = kHeaderSize;
    return true;
}

void ArchiveReader::stop(bool clean, const QString& reason) {
    m_done = true;
    m_endedCleanly = clean;
    m_endReason = reason;
}

// The entry is filled in only after all checks have passed, so a false return leaves the caller's
// object as it was.
bool ArchiveReader::next(PictureEntry* entry) {
    if (m_done) return false;
    const qint64 left = m_size - m_pos;
    // The one clean end. An archive of just the 4-byte count reaches it on the first call, with no
    // entries read.
    if (left == 0) {
        stop(true, QString());
        return false;
    }
    const QString where = QStringLiteral("the entry at offset %1").arg(m_pos);
    if (left < kEntryHeaderSize) {
        stop(false, QStringLiteral("%1 has only %2 of its 12 header bytes").arg(where).arg(left));
        return false;
    }
    char header[kEntryHeaderSize];
    // Seeks each time, because readData() and copyData() move the file's position between calls.
    if (!m_file.seek(m_pos) || m_file.read(header, kEntryHeaderSize) != kEntryHeaderSize) {
        stop(false, QStringLiteral("%1 could not be read: %2").arg(where, m_file.errorString()));
        return false;
    }
    const qint32 index = readInt32(header);
    const qint32 dataLength = readInt32(header + 4);
    const qint32 nameLength = readInt32(header + 8);
    // Must come before the sum below: a data length of 100 and a name length of -50 would add up
    // to a plausible 50.
    if (dataLength < 0 || nameLength < 0) {
        stop(false, QStringLiteral("%1 has a negative length (data %2, name %3)")
                        .arg(where)
                        .arg(dataLength)
                        .arg(nameLength));
        return false;
    }
    const qint64 afterHeader = left - kEntryHeaderSize;
    // Added in 64 bits, since two lengths near 2147483647 would overflow a 32-bit sum and could
    // slip past the comparison.
    if (qint64(nameLength) + qint64(dataLength) > afterHeader) {
        stop(false, QStringLiteral("%1 needs %2 bytes of name and data, the file has %3 left")
                        .arg(where)
                        .arg(qint64(nameLength) + qint64(dataLength))
                        .arg(afterHeader));
        return false;
    }
    // Both lengths fit in what is left of the file, so the name's allocation is bounded by it.
    QByteArray rawName(nameLength, Qt::Uninitialized);
    if (nameLength > 0 && m_file.read(rawName.data(), nameLength) != nameLength) {
        stop(false, QStringLiteral("%1: the name could not be read: %2").arg(where, m_file.errorString()));
        return false;
    }
    entry->index = index;
    entry->dataLength = dataLength;
    // Decoded before the next line moves the bytes away; swapping the two would decode a
    // moved-from array.
    entry->name = decodeCp1252(rawName);
    entry->rawName = std::move(rawName);
    entry->entryOffset = m_pos;
    entry->dataOffset = m_pos + kEntryHeaderSize + nameLength;
    // The data is skipped without being read. An entry at offset 4 with a 7-byte name and 100
    // bytes of data has its data at 23, and the next entry starts at 123.
    m_pos = entry->dataOffset + dataLength;
    return true;
}

bool ArchiveReader::readData(const PictureEntry& entry, QByteArray* data) {
    // Tested again because the entry comes from the caller. On a false return *data is unchanged.
    if (entry.dataOffset + entry.dataLength > m_size) return false;
    QByteArray bytes(entry.dataLength, Qt::Uninitialized);
    if (!m_file.seek(entry.dataOffset)) return false;
    if (entry.dataLength > 0 && m_file.read(bytes.data(), entry.dataLength) != entry.dataLength) return false;
    *data = std::move(bytes);
    return true;
}

// On failure out may already hold the first pieces, so the caller has to discard them.
bool ArchiveReader::copyData(const PictureEntry& entry, QIODevice* out, QString* error) {
    if (entry.dataOffset + entry.dataLength > m_size || !m_file.seek(entry.dataOffset)) {
        if (error) *error = QStringLiteral("the archive could not be read");
        return false;
    }
    // At least one byte, at most kChunkSize. Data of 600000 bytes goes through in pieces of
    // 262144, 262144 and 75712.
    QByteArray buffer(int(std::min<qint64>(kChunkSize, std::max<qint64>(entry.dataLength, 1))),
                      Qt::Uninitialized);
    qint64 remaining = entry.dataLength;
    while (remaining > 0) {
        const qint64 want = std::min<qint64>(remaining, buffer.size());
        const qint64 got = m_file.read(buffer.data(), want);
        // The range was checked against the size noted at opening, so a short read here is a read
        // error or a file that has shrunk since.
        if (got != want) {
            if (error) *error = QStringLiteral("the archive could not be read: %1").arg(m_file.errorString());
            return false;
        }
        if (!writeAll(*out, buffer.constData(), got)) {
            if (error) *error = out->errorString();
            return false;
        }
        remaining -= got;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Writes one entry, streaming the picture. On failure nothing of the entry counts: the caller
// rewinds to where the entry began. The picture's own error goes to *reason.
bool writeEntry(ReplacingFile& archive, qint32 index, const QString& path, const QByteArray& storedName,
                qint64* written, QString* reason) {
    QFile picture(path);
    const QFileInfo info(path);
    if (!info.isFile()) {
        *reason =
            info.exists() ? QStringLiteral("not a plain file") : QStringLiteral("the file no longer exists");
        return false;
    }
    if (!picture.open(QIODevice::ReadOnly)) {
        *reason = picture.errorString();
        return false;
    }
    // Taken once: the header promises this many bytes, and exactly as many are copied even if the
    // picture grows meanwhile.
    const qint64 size = picture.size();
    // Checked before the header is built, because the narrowing to qint32 below would store a
    // wrong length for anything above 2147483647.
    if (size > std::numeric_limits<qint32>::max()) {
        *reason = QStringLiteral("%1 bytes, more than an archive entry can hold").arg(size);
        return false;
    }
    QByteArray header;
    header.reserve(int(kEntryHeaderSize) + storedName.size());
    appendInt32(header, index);
    appendInt32(header, qint32(size));
    appendInt32(header, qint32(storedName.size()));
    header.append(storedName);
    QFile& out = archive.device();
    // Returns with *reason untouched. An empty reason tells packArchive() that the archive failed
    // and not the picture, so every failure of the picture has to set one.
    if (!writeAll(out, header.constData(), header.size())) return false;

    // Inside the kernel where it can; the rest (another file system, or after a failure, which
    // the usual write then meets again and reports) the usual way.
    qint64 remaining = size - archive.copyFrom(picture, size);
    // Continues where copyFrom() stopped: with 400 of 1000 bytes copied, remaining is 600 and
    // reading resumes at 400.
    if (!picture.seek(size - remaining)) {
        *reason = picture.errorString();
        return false;
    }
    QByteArray buffer(int(std::min<qint64>(kChunkSize, std::max<qint64>(remaining, 1))), Qt::Uninitialized);
    while (remaining > 0) {
        const qint64 want = std::min<qint64>(remaining, buffer.size());
        const qint64 got = picture.read(buffer.data(), want);
        // Fewer bytes than promised would put the following entry at the wrong offset, so the
        // whole entry is given up.
        if (got != want) {
            *reason =
                got < 0 ? picture.errorString() : QStringLiteral("the file became shorter while it was read");
            return false;
        }
        if (!writeAll(out, buffer.constData(), got)) return false;
        remaining -= got;
    }
    *written = size;
    return true;
}

} // namespace

PackOutcome packArchive(const QString& folder, const QStringList& names, const QString& archivePath) {
    PackOutcome outcome;
    ReplacingFile archive(archivePath);
    if (!archive.open(&outcome.error)) return outcome;
    QFile& out = archive.device();
    // Ends the run for trouble with the archive itself. The packed list is emptied because none of
    // it reached the final file; leftOut is kept.
    auto failed = [&](const QString& why) {
        outcome.error = why;
        archive.cancel();
        outcome.packed.clear();
        return outcome;
    };
    auto archiveError = [&] { return out.errorString(); };
    // Reserves the place of the count, which is not known until the last picture has been tried.
    char header[kHeaderSize] = {0, 0, 0, 0};
    if (!writeAll(out, header, kHeaderSize)) return failed(archiveError());
    // Pictures whose names are not valid UTF-8 do not even reach the list: name them here.
    for (const QString& name : undecodableNames(folder))
        if (matchesPicturePattern(name))
            outcome.leftOut.append(
                {name, QStringLiteral("its name is not valid UTF-8, so it cannot be stored as it is")});
    const QDir dir(folder);
    // Marks where the last whole entry ends; it moves only after a success and is the point to
    // return to after a failure.
    qint64 end = kHeaderSize;
    QHash<QByteArray, QString> packedAs; // stored name -> the picture packed under it
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        // Every entry must come back under its own name: a name the archive cannot hold as it
        // is, one the extractor refuses, or one stored like an earlier picture's, is left out
        // like an unreadable one.
        const QByteArray storedName = encodeCp1252(name);
        const QString storedAs = decodeCp1252(storedName);
        if (const QString why = unstorableNameReason(name); !why.isEmpty()) {
            outcome.leftOut.append({name, why});
            continue;
        }
        // Tests the decoded form, the name a reader of the archive will see.
        if (const QString unsafe = unsafeNameReason(storedAs); !unsafe.isEmpty()) {
            outcome.leftOut.append(
                {name, QStringLiteral("its name %1, so it could not be extracted").arg(unsafe)});
            continue;
        }
        // Only packed pictures are in the map, so a name listed twice is tried again if its first
        // attempt failed.
        if (const auto taken = packedAs.constFind(storedName); taken != packedAs.cend()) {
            outcome.leftOut.append(
                {name,
                 QStringLiteral("its name is stored as \"%1\", as the name of %2").arg(storedAs, *taken)});
            continue;
        }
        QString reason;
        qint64 size = 0;
        // The index is the place in names, so pictures left out leave gaps: with the second of
        // three missing, the indexes are 0 and 2 and the count is 2.
        if (writeEntry(archive, qint32(i), dir.filePath(name), storedName, &size, &reason)) {
            outcome.packed.append({name, size});
            packedAs.insert(storedName, name);
            end = out.pos();
            continue;
        }
        // Must be tested before the picture is listed as left out, since going on with an archive
        // that cannot be written would blame each picture in turn.
        if (reason.isEmpty()) return failed(archiveError()); // the archive itself could not be written
        outcome.leftOut.append({name, reason});
        // Goes back so that the next picture overwrites the incomplete entry: if it began at 123
        // and broke off at 5000, writing resumes at 123.
        if (out.pos() != end && !out.seek(end)) return failed(archiveError());
    }
    if (outcome.packed.isEmpty()) {
        archive.cancel();
        outcome.error = names.isEmpty() ? QStringLiteral("there is no picture to pack")
                                        : QStringLiteral("none of the pictures could be read");
        return outcome;
    }
    // A picture left out after its header was written leaves bytes beyond the last entry.
    qToLittleEndian<qint32>(qint32(outcome.packed.size()), header);
    // The tail has to go before the commit, because a reader runs to the end of the file and would
    // take the leftover bytes for another entry. Only then does the real count replace the zeros.
    if ((out.size() > end && !out.resize(end)) || !out.seek(0) || !writeAll(out, header, kHeaderSize))
        return failed(archiveError());
    QString why;
    // Comes last, once entries, length and count agree; written is set only after it succeeds.
    if (!archive.commit(&why)) return failed(why);
    outcome.written = true;
    outcome.archiveSize = end;
    return outcome;
}

} // namespace morvex::pictures
