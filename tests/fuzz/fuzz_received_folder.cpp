// The folder walk and the kind decision on any folder a sender could make: the input is a list
// of steps that build a small tree of files, folders, links (to a private file outside, to a
// folder outside, to something inside) and pipes, then swap some found files for links to the
// private file. Whatever comes in:
//   - the walk lists only regular files inside the folder, none through a link;
//   - reading what the walk found never gives the private file's record, swapped or not, and
//     never hangs on a pipe;
//   - a file read as a data file holds a whole record and does not look like a ZIP archive at
//     either end; a refusal is one line.

#include "fuzz_check.h"

#include "bundle/bundle_reader.h"
#include "bundle/file_kind.h"
#include "record/incident_record.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace morvex;
using namespace morvex::bundle;

namespace {

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool more() const { return at < size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    QByteArray bytes(std::size_t n) {
        n = std::min(n, size - at);
        QByteArray b(reinterpret_cast<const char*>(data + at), qsizetype(n));
        at += n;
        return b;
    }
};

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return ::remove(path);
}

// A file name from the input: any bytes but "/" and NUL, never "." or "..", with the
// extension the walk looks for (most of the time).
QString nameFrom(Input& in) {
    QByteArray raw = in.bytes(in.byte() % 12);
    raw.replace('/', '_').replace('\0', '_');
    if (raw.isEmpty() || raw == "." || raw == "..") raw = "n";
    const std::uint8_t ext = in.byte() % 4;
    if (ext == 1) raw += ".dat";
    if (ext == 2) raw += ".zip";
    if (ext == 3) raw += ".DAT";
    return QFile::decodeName(raw);
}

QByteArray contentsFrom(Input& in, const QByteArray& record) {
    const std::uint8_t kind = in.byte();
    const std::size_t length = std::size_t(in.byte()) * 32 + in.byte();
    QByteArray b = in.bytes(length);
    switch (kind % 5) {
    case 1:
        return record + b; // a record and more
    case 2:
        return record.left(kind) + b; // a piece of one
    case 3:
        return b + QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'); // ends like a ZIP
    case 4:
        return QByteArray("PK\x03\x04", 4) + b; // begins like one
    default:
        return b;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // In memory where the system has it: thousands of small trees a minute.
    char base[] = "/dev/shm/fuzz_received_folder_XXXXXX";
    char fallback[] = "/tmp/fuzz_received_folder_XXXXXX";
    char* folder = ::mkdtemp(base);
    if (!folder) folder = ::mkdtemp(fallback);
    if (!folder) return 0;
    const QString root = QFile::decodeName(folder);
    const QString inbox = root + QStringLiteral("/inbox");
    const QString outside = root + QStringLiteral("/private");
    QDir().mkpath(inbox);
    QDir().mkpath(outside);
    IncidentRecord secretRecord = IncidentRecord::blankForm();
    secretRecord.setField(0, QStringLiteral("-----BEGIN PRIVATE KEY-----"));
    const QByteArray secret = secretRecord.bytes();
    const QString secretFile = outside + QStringLiteral("/id_key.dat");
    {
        QFile f(secretFile);
        if (f.open(QIODevice::WriteOnly)) f.write(secret);
    }
    IncidentRecord ordinary = IncidentRecord::blankForm();
    ordinary.setField(0, QStringLiteral("Antenas"));
    const QByteArray record = ordinary.bytes();

    Input in{data, size};
    // Which of the files found are swapped for links after the walk (bit i: the i-th, modulo 8).
    const std::uint8_t swaps = in.byte();
    QStringList folders{inbox};
    QStringList made;
    for (int steps = 0; in.more() && steps < 24; ++steps) {
        const std::uint8_t op = in.byte();
        const QString folder = folders[op / 8 % folders.size()];
        const QString path = folder + QLatin1Char('/') + nameFrom(in);
        const QByteArray native = QFile::encodeName(path);
        switch (op % 8) {
        case 0:
            if (QDir().mkdir(path)) folders.append(path);
            break;
        case 1:
        case 2: {
            // Only a new file: never through a link or into a pipe made by an earlier step.
            QFile f(path);
            if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) f.write(contentsFrom(in, record));
            made.append(path);
            break;
        }
        case 3:
            (void)::symlink(QFile::encodeName(secretFile).constData(), native.constData());
            break;
        case 4:
            (void)::symlink(QFile::encodeName(outside).constData(), native.constData());
            break;
        case 5:
            if (!made.isEmpty())
                (void)::symlink(QFile::encodeName(made[in.byte() % made.size()]).constData(),
                                native.constData());
            break;
        case 6:
            (void)::mkfifo(native.constData(), 0600);
            break;
        default:
            (void)::symlink("/dev/zero", native.constData());
            break;
        }
    }

    const QList<ReceivedPath> found = receivedPaths({inbox});
    for (const ReceivedPath& p : found) {
        FUZZ_CHECK(p.walked == inbox);
        FUZZ_CHECK(p.path.startsWith(inbox + QLatin1Char('/')));
        // Neither the file nor a folder between it and the inbox is a link.
        for (QString at = p.path; at != inbox; at = QFileInfo(at).path())
            FUZZ_CHECK(!QFileInfo(at).isSymLink());
        FUZZ_CHECK(QFileInfo(p.path).isFile());
    }
    // Some found files become links to the private file after the walk.
    for (qsizetype i = 0; i < found.size(); ++i) {
        if (!(swaps & (1u << (i % 8)))) continue;
        const QByteArray native = QFile::encodeName(found[i].path);
        ::unlink(native.constData());
        (void)::symlink(QFile::encodeName(secretFile).constData(), native.constData());
    }
    for (const ReceivedPath& p : found) {
        const ReceivedFile r = readReceivedFile(p);
        if (r.ok) {
            FUZZ_CHECK(r.incident.record.size() == 4564);
            FUZZ_CHECK(r.incident.record != secret);
            if (r.incident.bundleName.isEmpty()) {
                QFile f(p.path);
                FUZZ_CHECK(f.open(QIODevice::ReadOnly));
                const QByteArray all = f.readAll();
                FUZZ_CHECK(all.size() >= 4564 && all.left(4564) == r.incident.record);
                FUZZ_CHECK(receivedKind(all.left(4564), all.mid(4564).right(kZipTailSize), all.size()) !=
                           FileKind::Bundle);
            }
        } else {
            FUZZ_CHECK(!r.reason.isEmpty());
            FUZZ_CHECK(!r.reason.contains(QLatin1Char('\n')) && !r.reason.contains(QLatin1Char('\r')));
        }
    }
    ::nftw(folder, &removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    return 0;
}
