// The picture archive reader on any file: every entry it hands out lies wholly inside the file
// and its data reads back at its length; reading ends cleanly exactly at the end of the file, or
// with a reason. Every name is judged by the extractor's rule and prints as one line.

#include "fuzz_check.h"

#include "pictures/archive_tool.h"
#include "pictures/picture_archive.h"
#include "pictures/picture_extractor.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

using namespace morvex::pictures;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reader works on files: one per process, rewritten for each input.
    static const QString path =
        QDir::temp().filePath(QStringLiteral("morvex-fuzz-archive-%1.dat").arg(::getpid()));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    ArchiveReader reader(path);
    QString error;
    FUZZ_CHECK(reader.open(&error));
    FUZZ_CHECK(reader.fileSize() == qint64(size));
    qint64 end = kHeaderSize;
    PictureEntry entry;
    while (reader.next(&entry)) {
        FUZZ_CHECK(entry.entryOffset == end);
        FUZZ_CHECK(entry.dataLength >= 0);
        FUZZ_CHECK(entry.dataOffset == entry.entryOffset + kEntryHeaderSize + entry.rawName.size());
        end = entry.dataOffset + entry.dataLength;
        FUZZ_CHECK(end <= qint64(size));
        QByteArray bytes;
        FUZZ_CHECK(reader.readData(entry, &bytes));
        FUZZ_CHECK(bytes ==
                   QByteArray(reinterpret_cast<const char*>(data) + entry.dataOffset, entry.dataLength));
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        FUZZ_CHECK(reader.copyData(entry, &sink, &error));
        FUZZ_CHECK(sink.data() == bytes);
        FUZZ_CHECK(entry.name.size() == entry.rawName.size());
        const QString unsafe = unsafeNameReason(entry.name);
        if (unsafe.isEmpty())
            FUZZ_CHECK(!entry.name.contains(QLatin1Char('/')) && entry.name != QLatin1String(".."));
        const QString shown = printableName(entry.name);
        FUZZ_CHECK(!shown.contains(QLatin1Char('\n')) && !shown.contains(QLatin1Char('\r')));
    }
    FUZZ_CHECK(reader.endedCleanly() != !reader.endReason().isEmpty());
    if (reader.endedCleanly()) FUZZ_CHECK(end == qint64(size));
    FUZZ_CHECK(!reader.next(&entry)); // reading ends for good
    return 0;
}
