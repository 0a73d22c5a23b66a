#include "bundle/bundle_reader.h"

#include "bundle/file_kind.h"
#include "bundle/zip_io.h"
#include "platform/cp1252.h"
#include "platform/file_rules.h"
#include "record/data_file.h"
#include "record/incident_record.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <functional>
#include <string_view>

namespace morvex::bundle {

namespace {

QString shown(const QByteArray& raw) {
    return shownName(QString::fromUtf8(raw));
}

// A path that would lead out of the folder the bundle is unpacked into: absolute, with a drive,
// or with a ".." part (in either separator).
bool pointsOutside(const QByteArray& raw) {
    // The test works on the raw bytes, before any decoding. Both separators are tested because a
    // ZIP made on Windows may carry backslashes.
    if (raw.startsWith('/') || raw.startsWith('\\')) return true;
    if (raw.size() >= 2 && raw[1] == ':') return true;
    // Splitting into parts keeps names that merely contain two dots: "a..b" passes, while "x\..\y"
    // becomes "x/../y" and is refused.
    QByteArray normalised = raw;
    normalised.replace('\\', '/');
    const QList<QByteArray> parts = normalised.split('/');
    return std::any_of(parts.begin(), parts.end(), [](const QByteArray& p) { return p == ".."; });
}

// "64 MiB", "2 GiB": a limit as messages name it.
QString sizeText(qint64 bytes) {
    if (bytes % (1024LL * 1024 * 1024) == 0)
        return QStringLiteral("%1 GiB").arg(bytes / (1024LL * 1024 * 1024));
    return QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024));
}

// The pictures of a picture archive as its bytes go by: the entries' names and sizes, and, for a
// sink that wants them, each picture's bytes, one picture at a time. A picture beyond
// kMaxPictureSize stops the walk at its header, before its bytes; so does a sink's refusal. A
// damaged tail ends the walk; what came before it counts.
class PictureWalker {
public:
    explicit PictureWalker(PictureSink* sink) : m_sink(sink) {}
    // False when the walk is stopped: error() says why.
    bool feed(QByteArrayView bytes) {
        while (!bytes.isEmpty() && !m_broken) {
            if (!m_error.isEmpty()) return false;
            if (m_skip > 0) {
                const qint64 n = std::min<qint64>(m_skip, bytes.size());
                m_skip -= n;
                bytes = bytes.sliced(n);
                if (m_skip == 0) startData();
                continue;
            }
            if (m_dataLeft > 0) {
                const qint64 n = std::min<qint64>(m_dataLeft, bytes.size());
                if (m_sink) m_picture.append(bytes.first(n));
                m_dataLeft -= n;
                bytes = bytes.sliced(n);
                if (m_dataLeft == 0) endPicture();
                continue;
            }
            const qint64 take = std::min<qint64>(m_need - m_buffer.size(), bytes.size());
            m_buffer.append(bytes.first(take));
            bytes = bytes.sliced(take);
            if (m_buffer.size() < m_need) continue;
            step();
        }
        return m_error.isEmpty();
    }
    const QString& error() const { return m_error; }
    QList<ReceivedPicture> pictures;

private:
    enum class State { Count, Header, Name };
    void step() {
        switch (m_state) {
        case State::Count:
            m_state = State::Header;
            m_need = 12;
            break;
        case State::Header: {
            const qint32 data = qFromLittleEndian<qint32>(m_buffer.constData() + 4);
            const qint32 name = qFromLittleEndian<qint32>(m_buffer.constData() + 8);
            if (data < 0 || name < 0) {
                m_broken = true;
                break;
            }
            m_dataLength = data;
            // Names longer than any file system allows are not kept whole.
            m_nameSkip = std::max<qint64>(0, qint64(name) - 1024);
            m_need = std::min<qint64>(name, 1024);
            m_state = State::Name;
            m_buffer.clear();
            if (m_need == 0) finishName();
            return;
        }
        case State::Name:
            finishName();
            return;
        }
        m_buffer.clear();
    }
    void finishName() {
        pictures.append({decodeCp1252(m_buffer), m_dataLength});
        m_buffer.clear();
        m_state = State::Header;
        m_need = 12;
        if (m_dataLength > kMaxPictureSize) {
            m_error = QStringLiteral("picture \"%1\" is %2 bytes, more than the %3 one picture may take")
                          .arg(shownName(pictures.last().name))
                          .arg(m_dataLength)
                          .arg(sizeText(kMaxPictureSize));
            return;
        }
        m_skip = m_nameSkip;
        if (m_skip == 0) startData();
    }
    void startData() {
        m_dataLeft = m_dataLength;
        if (m_sink) {
            m_picture.clear();
            m_picture.reserve(m_dataLength);
        }
        if (m_dataLeft == 0) endPicture();
    }
    void endPicture() {
        if (!m_sink) return;
        QString why;
        if (!m_sink->picture(pictures.last(), m_picture, &why))
            m_error = why.isEmpty() ? QStringLiteral("the picture could not be taken") : why;
        m_picture.clear();
    }

    PictureSink* m_sink;
    State m_state = State::Count;
    qint64 m_need = 4;
    QByteArray m_buffer;
    QByteArray m_picture; // the picture being read, for the sink
    qint64 m_skip = 0;
    qint64 m_nameSkip = 0;
    qint64 m_dataLeft = 0;
    qint64 m_dataLength = 0;
    bool m_broken = false;
    QString m_error;
};

// What a member is when it is not a regular file ("a symbolic link", "a folder", "a device"), by
// its name and the attributes of the system that made it; empty for a regular file.
QString memberKind(zip_t* archive, zip_uint64_t index, const QByteArray& name) {
    if (name.endsWith('/') || name.endsWith('\\')) return QStringLiteral("a folder");
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return QStringLiteral("of a kind that cannot be told");
    if (system == ZIP_OPSYS_DOS || system == ZIP_OPSYS_WINDOWS_NTFS || system == ZIP_OPSYS_VFAT ||
        system == ZIP_OPSYS_OS_2) {
        if (attributes & 0x10) return QStringLiteral("a folder"); // FILE_ATTRIBUTE_DIRECTORY
        if (attributes & 0x400) return QStringLiteral("a link");  // FILE_ATTRIBUTE_REPARSE_POINT
        return QString();
    }
    // Unix-like systems keep the file's mode in the high half; 0 there says nothing.
    const quint32 type = (attributes >> 16) & 0170000;
    switch (type) {
    case 0:
    case 0100000:
        return QString();
    case 0120000:
        return QStringLiteral("a symbolic link");
    case 0040000:
        return QStringLiteral("a folder");
    case 0020000:
    case 0060000:
        return QStringLiteral("a device");
    case 0010000:
        return QStringLiteral("a pipe");
    default:
        return QStringLiteral("a special file");
    }
}

// One bundle, opened and checked against its manifest; members are read on demand.
class OpenBundle {
public:
    bool open(QIODevice* device, QString* error) {
        zip_error_t zerr;
        zip_error_init(&zerr);
        zip_source_t* source = deviceSource(device, &zerr);
        zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr) : nullptr;
        if (!archive) {
            *error =
                QStringLiteral("a damaged bundle: not a readable ZIP archive (%1)").arg(zipErrorText(&zerr));
            if (source) zip_source_free(source);
            zip_error_fini(&zerr);
            return false;
        }
        zip_error_fini(&zerr);
        m_zip.reset(archive);

        const zip_int64_t count = zip_get_num_entries(archive, 0);
        QList<QByteArray> names;
        for (zip_int64_t i = 0; i < count; ++i) {
            const char* name = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW);
            if (!name) return fail(error, QStringLiteral("member %1 has no readable name").arg(i + 1));
            names.append(QByteArray(name));
        }
        // Paths that lead outside come first: they are refused whatever else is wrong.
        for (const QByteArray& n : names)
            if (pointsOutside(n))
                return fail(error, QStringLiteral("member \"%1\" lies outside the bundle").arg(shown(n)));
        // Then what is not a regular file: unpacked, a link would point anywhere.
        for (zip_int64_t i = 0; i < count; ++i)
            if (const QString kind = memberKind(archive, zip_uint64_t(i), names[i]); !kind.isEmpty())
                return fail(
                    error,
                    QStringLiteral("member \"%1\" is %2, not a regular file").arg(shown(names[i]), kind));
        for (zip_int64_t i = 0; i < count; ++i) {
            const QByteArray& n = names[i];
            const QString name = QString::fromUtf8(n);
            if (name != QLatin1String(kManifestMember) && !isKnownMember(name))
                return fail(
                    error,
                    QStringLiteral("member \"%1\" is not one of the files of a Morvex bundle").arg(shown(n)));
            if (m_index.contains(name))
                return fail(error, QStringLiteral("member \"%1\" is there twice").arg(name));
            m_index.insert(name, zip_uint64_t(i));
        }
        if (!m_index.contains(QLatin1String(kManifestMember)))
            return fail(
                error,
                QStringLiteral("not a Morvex bundle: it holds no %1").arg(QLatin1String(kManifestMember)));

        QByteArray json;
        const qint64 jsonSize = statSize(QLatin1String(kManifestMember));
        if (jsonSize < 0 || jsonSize > kMaxManifestSize)
            return fail(error, QStringLiteral("%1 is larger than %2 bytes")
                                   .arg(QLatin1String(kManifestMember))
                                   .arg(kMaxManifestSize));
        if (!inflate(
                QLatin1String(kManifestMember), jsonSize,
                [&](QByteArrayView b) {
                    json.append(b);
                    return true;
                },
                error))
            return false;
        if (!parseManifest(json, &manifest, error)) return false;

        for (const ManifestMember& m : manifest.members) {
            if (!m_index.contains(m.name))
                return fail(error, QStringLiteral("\"%1\" is listed in %2 but missing from the bundle")
                                       .arg(m.name, QLatin1String(kManifestMember)));
            const qint64 stated = statSize(m.name);
            if (stated != m.size)
                return fail(error, QStringLiteral("\"%1\" is %2 bytes, %3 says %4")
                                       .arg(m.name)
                                       .arg(stated)
                                       .arg(QLatin1String(kManifestMember))
                                       .arg(m.size));
        }
        for (auto it = m_index.cbegin(); it != m_index.cend(); ++it)
            if (it.key() != QLatin1String(kManifestMember) && !manifest.member(it.key()))
                return fail(error, QStringLiteral("\"%1\" is in the bundle but not listed in %2")
                                       .arg(it.key(), QLatin1String(kManifestMember)));
        return true;
    }

    // Streams a listed member to sink, never inflating more than its declared size, and checks
    // its size and SHA-256 at the end.
    // A sink that gives false stops the read (and sets *error itself).
    bool readMember(const ManifestMember& m, const std::function<bool(QByteArrayView)>& sink,
                    QString* error) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!inflate(
                m.name, m.size,
                [&](QByteArrayView b) {
                    hash.addData(b);
                    return sink(b);
                },
                error))
            return false;
        if (QString::fromLatin1(hash.result().toHex()) != m.sha256)
            return fail(error, QStringLiteral("\"%1\" does not match its SHA-256 in %2")
                                   .arg(m.name, QLatin1String(kManifestMember)));
        return true;
    }

    Manifest manifest;

private:
    static bool fail(QString* error, const QString& why) {
        *error = why;
        return false;
    }

    // The name must already be in m_index: value() gives 0 for an unknown name, which would be the
    // first member of the archive.
    qint64 statSize(const QString& name) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip.get(), m_index.value(name), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return -1;
        // ZIP sizes are unsigned 64-bit; one beyond qint64 would turn negative in the cast, so it
        // is reported as unknown instead.
        return st.size > zip_uint64_t(std::numeric_limits<qint64>::max()) ? -1 : qint64(st.size);
    }

    bool inflate(const QString& name, qint64 size, const std::function<bool(QByteArrayView)>& sink,
                 QString* error) {
        zip_file_t* file = zip_fopen_index(m_zip.get(), m_index.value(name), 0);
        if (!file)
            return fail(error,
                        QStringLiteral("\"%1\" cannot be read (%2)").arg(name, zipErrorText(m_zip.get())));
        QByteArray buffer(64 * 1024, Qt::Uninitialized);
        qint64 total = 0;
        bool ok = true;
        for (;;) {
            // One byte beyond the declared size is asked for, and is enough to refuse the member.
            const qint64 want = std::min<qint64>(buffer.size(), size - total + 1);
            const zip_int64_t n = zip_fread(file, buffer.data(), zip_uint64_t(want));
            if (n < 0) {
                ok = fail(error, QStringLiteral("\"%1\" is damaged (%2)")
                                     .arg(name, QString::fromLocal8Bit(zip_file_strerror(file))));
                break;
            }
            if (n == 0) break;
            total += n;
            if (total > size) {
                ok = fail(error, QStringLiteral("\"%1\" inflates to more than the %2 bytes declared for it")
                                     .arg(name)
                                     .arg(size));
                break;
            }
            if (!sink(QByteArrayView(buffer.constData(), n))) {
                ok = false;
                break;
            }
        }
        zip_fclose(file);
        if (ok && total != size)
            ok = fail(error, QStringLiteral("\"%1\" holds %2 bytes, not the %3 declared for it")
                                 .arg(name)
                                 .arg(total)
                                 .arg(size));
        return ok;
    }

    ZipArchive m_zip;
    QHash<QString, zip_uint64_t> m_index;
};

// Starts from a fresh ReceivedFile, so a half-filled incident never leaves with a reason.
ReceivedFile skipped(const QString& reason) {
    ReceivedFile f;
    f.reason = reason;
    return f;
}

ReceivedFile readBundle(QIODevice* device, const QString& source, const QString& name, PictureSink* sink) {
    OpenBundle bundle;
    QString error;
    if (!bundle.open(device, &error)) return skipped(error);
    ReceivedFile f;
    ReceivedIncident& incident = f.incident;
    incident.source = source;
    incident.bundleName = name;
    incident.manifest = bundle.manifest;

    QByteArray data;
    if (!bundle.readMember(
            *bundle.manifest.member(QLatin1String(kDataMember)),
            [&](QByteArrayView b) {
                data.append(b);
                return true;
            },
            &error))
        return skipped(error);
    if (data.size() < kRecordSize)
        return skipped(QStringLiteral("its %1 is incomplete (%2 bytes; a record is %3)")
                           .arg(QLatin1String(kDataMember))
                           .arg(data.size())
                           .arg(kRecordSize));
    incident.record = data.first(kRecordSize);
    incident.recordSha256 = sha256Hex(incident.record);
    if (incident.recordSha256 != bundle.manifest.recordSha256)
        return skipped(QStringLiteral("the record of its %1 is not the one %2 names")
                           .arg(QLatin1String(kDataMember), QLatin1String(kManifestMember)));
    // The report is checked before the incident goes to the sink; the pictures come last.
    const ManifestMember* report = bundle.manifest.member(QLatin1String(kReportMember));
    if (report && !bundle.readMember(
                      *report, [](QByteArrayView) { return true; }, &error))
        return skipped(error);
    PictureSink::Wanted wanted = PictureSink::Wanted::NoPictures;
    if (sink) {
        wanted = sink->incident(incident, &error);
        if (wanted == PictureSink::Wanted::Stop) return skipped(error);
    }
    if (const ManifestMember* pictures = bundle.manifest.member(QLatin1String(kPictureMember))) {
        PictureWalker walker(wanted == PictureSink::Wanted::Pictures ? sink : nullptr);
        if (!bundle.readMember(
                *pictures, [&](QByteArrayView b) { return walker.feed(b); }, &error))
            return skipped(walker.error().isEmpty() ? error : walker.error());
        incident.pictures = walker.pictures;
    }
    f.ok = true;
    return f;
}

} // namespace

bool mayBePictureArchive(QByteArrayView head, qint64 size) {
    // The count and one whole entry header at least.
    if (head.size() < 16) return false;
    const qint32 count = qFromLittleEndian<qint32>(head.data());
    const qint32 data = qFromLittleEndian<qint32>(head.data() + 8);
    const qint32 name = qFromLittleEndian<qint32>(head.data() + 12);
    // With a 100-byte file, data 80 and name 4 add up to exactly 100 and pass; name 5 gives 101
    // and fails. The sum is made in 64 bits, so two large lengths cannot wrap around.
    return count > 0 && data >= 0 && name >= 0 && 16 + qint64(data) + name <= size;
}

QString shownName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u == '\n')
            out += QStringLiteral("\\n");
        else if (u == '\r')
            out += QStringLiteral("\\r");
        else if (u == '\t')
            out += QStringLiteral("\\t");
        else if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else if (u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

bool looksLikeZip(QByteArrayView head) {
    if (head.size() < 4 || head[0] != 'P' || head[1] != 'K') return false;
    const char a = head[2], b = head[3];
    return (a == 3 && b == 4) || (a == 5 && b == 6) || (a == 7 && b == 8) || (a == '0' && b == '0');
}

bool endsLikeZip(QByteArrayView tail) {
    // The record is 22 bytes and its comment (of the length it states) runs to the end. (Each
    // signature found by memchr: every received file's end is looked at.)
    if (tail.size() < 22) return false;
    const std::string_view text(tail.data(), std::size_t(tail.size()) - 18);
    for (std::size_t at = text.find("PK\x05\x06"); at != std::string_view::npos;
         at = text.find("PK\x05\x06", at + 1))
        if (qsizetype(at) + 22 + qFromLittleEndian<quint16>(tail.data() + at + 20) == tail.size())
            return true;
    return false;
}

namespace {

QString openReason(ReceivedOpen kind, const QString& error) {
    switch (kind) {
    case ReceivedOpen::Opened:
        break;
    case ReceivedOpen::Missing:
        return QStringLiteral("no such file");
    case ReceivedOpen::Folder:
        return QStringLiteral("a folder, not a file");
    case ReceivedOpen::NotRegular:
        return QStringLiteral("not a regular file");
    case ReceivedOpen::Link:
        return QStringLiteral("a link, not followed inside a folder");
    case ReceivedOpen::Failed:
        return error;
    }
    return error;
}

ReceivedFile readOpened(QFile& file, const QString& path, PictureSink* sink) {
    const qint64 size = file.size();
    const QByteArray head = file.read(kRecordSize);
    if (file.error() != QFileDevice::NoError) return skipped(file.errorString());
    QByteArray tail;
    if (!looksLikeZip(head) && size > head.size()) {
        const qint64 from = std::max<qint64>(head.size(), size - kZipTailSize);
        if (!file.seek(from)) return skipped(file.errorString());
        tail = file.read(size - from);
        if (file.error() != QFileDevice::NoError) return skipped(file.errorString());
    }
    const QString name = QFileInfo(path).fileName();
    switch (receivedKind(head, tail, size)) {
    case FileKind::Bundle: {
        if (!file.seek(0)) return skipped(file.errorString());
        return readBundle(&file, path, name, sink);
    }
    case FileKind::PictureArchive:
        if (isPictureArchive(file)) return skipped(pictureArchiveNotDataFile(path));
        break;
    case FileKind::DataFile:
        // Sent as a bundle, and not one by its contents at either end: a bundle cut short or
        // damaged past telling, never read as a data file.
        if (name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
            return skipped(QStringLiteral("a damaged bundle: named .zip, but not a ZIP archive"));
        break;
    }
    if (size < kRecordSize)
        return skipped(
            QStringLiteral("an incomplete data file (%1 bytes; a record is %2)").arg(size).arg(kRecordSize));
    ReceivedFile f;
    f.incident.source = path;
    f.incident.record = head;
    f.incident.recordSha256 = sha256Hex(f.incident.record);
    if (sink) {
        QString error;
        if (sink->incident(f.incident, &error) == PictureSink::Wanted::Stop) return skipped(error);
    }
    f.ok = true;
    return f;
}

} // namespace

ReceivedFile readReceivedFile(const ReceivedPath& path, PictureSink* sink) {
    // One open, one stat and one read for a loose data file: an export reads thousands of them.
    QFile file;
    QString error;
    const ReceivedOpen opened = openReceivedFile(file, path.path, path.walked, &error);
    if (opened != ReceivedOpen::Opened) return skipped(openReason(opened, error));
    return readOpened(file, path.path, sink);
}

ReceivedFile readReceivedFile(const QString& path, PictureSink* sink) {
    return readReceivedFile(ReceivedPath{path, QString()}, sink);
}

ReceivedFile readBundleBytes(const QByteArray& zip, const QString& name, PictureSink* sink) {
    QByteArray copy = zip;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return readBundle(&buffer, name, name, sink);
}

QList<ReceivedPath> receivedPaths(const QStringList& paths) {
    QList<ReceivedPath> files;
    for (const QString& p : paths) {
        if (!QFileInfo(p).isDir()) {
            files.append({p, QString()});
            continue;
        }
        QStringList found;
        // Links are left out: to a folder (not walked into) and to a file (not read). What
        // becomes a link after the walk is refused when it is opened.
        QDirIterator it(p, {QStringLiteral("*.dat"), QStringLiteral("*.zip")}, QDir::Files | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        const QDir root(QFileInfo(p).absoluteFilePath());
        while (it.hasNext()) {
            const QString f = it.next();
            const QFileInfo info = it.fileInfo();
            if (info.isSymLink() || info.isJunction() || !info.isFile()) continue;
            // Hidden files and files inside hidden folders stay out.
            const QString relative = root.relativeFilePath(QFileInfo(f).absoluteFilePath());
            if (relative.startsWith(QLatin1Char('.')) || relative.contains(QStringLiteral("/."))) continue;
            found.append(f);
        }
        std::sort(found.begin(), found.end());
        for (const QString& f : found)
            files.append({f, p});
    }
    return files;
}

QStringList receivedFiles(const QStringList& paths) {
    QStringList files;
    for (const ReceivedPath& p : receivedPaths(paths))
        files.append(p.path);
    return files;
}

bool extractBundleMember(const QString& bundlePath, const QString& member, QIODevice* out, QString* error) {
    QFile file(bundlePath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    OpenBundle bundle;
    if (!bundle.open(&file, error)) return false;
    const ManifestMember* m = bundle.manifest.member(member);
    if (!m) {
        *error = QStringLiteral("the bundle holds no \"%1\"").arg(member);
        return false;
    }
    bool written = true;
    if (!bundle.readMember(
            *m,
            [&](QByteArrayView b) {
                if (written && out->write(b.data(), b.size()) != b.size()) written = false;
                return true;
            },
            error))
        return false;
    if (!written) *error = out->errorString();
    return written;
}

} // namespace morvex::bundle
