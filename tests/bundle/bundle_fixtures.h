#pragma once

// Bundles made by hand: well-formed ones and every way one can be wrong.

#include "bundle/bundle_manifest.h"
#include "record/incident_record.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QPair>
#include <QtEndian>

#include <zip.h>

namespace morvex::bundle::fixtures {

using Members = QList<QPair<QByteArray, QByteArray>>; // name, bytes

// A ZIP file of the members, in order, deflated.
inline QByteArray zipOf(const Members& members) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(out);
    zip_t* archive = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    QList<QByteArray> kept = [&] {
        QList<QByteArray> k;
        for (const auto& m : members)
            k.append(m.second);
        return k;
    }();
    for (qsizetype i = 0; i < members.size(); ++i) {
        zip_source_t* s = zip_source_buffer(archive, kept[i].constData(), zip_uint64_t(kept[i].size()), 0);
        zip_file_add(archive, members[i].first.constData(), s, ZIP_FL_ENC_RAW);
    }
    zip_close(archive);
    zip_source_open(out);
    zip_source_seek(out, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(out);
    zip_source_seek(out, 0, SEEK_SET);
    QByteArray bytes(size, Qt::Uninitialized);
    zip_source_read(out, bytes.data(), zip_uint64_t(size));
    zip_source_close(out);
    zip_source_free(out);
    zip_error_fini(&error);
    return bytes;
}

inline IncidentRecord sampleRecord(const QString& company = QStringLiteral("Antenas Martí, S.L.")) {
    IncidentRecord r = IncidentRecord::blankForm();
    r.setField(0, company);
    r.setField(114, QStringLiteral("05/03/2026"));
    r.setField(44, QStringLiteral("45"));
    return r;
}

// A picture archive of the named pictures, each of `size` bytes.
inline QByteArray pictureArchive(const QList<QByteArray>& names, int size = 10) {
    QByteArray out(4, '\0');
    qToLittleEndian<qint32>(qint32(names.size()), out.data());
    for (qsizetype i = 0; i < names.size(); ++i) {
        QByteArray header(12, '\0');
        qToLittleEndian<qint32>(qint32(i), header.data());
        qToLittleEndian<qint32>(size, header.data() + 4);
        qToLittleEndian<qint32>(qint32(names[i].size()), header.data() + 8);
        out += header + names[i] + QByteArray(size, char('a' + i));
    }
    return out;
}

inline ManifestMember line(const char* name, const QByteArray& bytes) {
    return {QString::fromLatin1(name), bytes.size(), sha256Hex(bytes)};
}

// The members of a good bundle, and its manifest, for tests to spoil.
struct GoodBundle {
    QByteArray data = sampleRecord().bytes();
    QByteArray pictures = pictureArchive({"a.jpg", "b.jpg"});
    QByteArray pdf = QByteArray("%PDF-1.4 report");
    Manifest manifest() const {
        Manifest m;
        m.programVersion = QStringLiteral("1.2.4");
        m.recordSha256 = sha256Hex(IncidentRecord::fromBytes(data).bytes());
        m.measurementDate = QStringLiteral("05/03/2026");
        m.company = QStringLiteral("Antenas Martí, S.L.");
        m.members = {line(kDataMember, data), line(kPictureMember, pictures), line(kReportMember, pdf)};
        return m;
    }
    Members members() const {
        return {{kDataMember, data},
                {kPictureMember, pictures},
                {kReportMember, pdf},
                {kManifestMember, manifestJson(manifest())}};
    }
};

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets the uncompressed size of the named member in both its local and its central header,
// so that the archive itself claims less than the member inflates to.
inline QByteArray withStatedSize(QByteArray zip, const QByteArray& name, quint32 size) {
    for (qsizetype at = 0; (at = zip.indexOf("PK\x03\x04", at)) >= 0; at += 4)
        if (zip.mid(at + 30, name.size()) == name) qToLittleEndian<quint32>(size, zip.data() + at + 22);
    for (qsizetype at = 0; (at = zip.indexOf("PK\x01\x02", at)) >= 0; at += 4)
        if (zip.mid(at + 46, name.size()) == name) qToLittleEndian<quint32>(size, zip.data() + at + 24);
    return zip;
}

} // namespace morvex::bundle::fixtures

namespace morvex::bundle::fixtures {

// The ZIP file of the members with one member's external attributes set as another system
// would have them (ZIP_OPSYS_UNIX with a mode in the high half, ZIP_OPSYS_DOS with its bits).
inline QByteArray zipWithAttributes(const Members& members, const QByteArray& name, zip_uint8_t system,
                                    zip_uint32_t attributes) {
    QByteArray zip = zipOf(members);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(zip.constData(), zip_uint64_t(zip.size()), 0, &error);
    zip_source_keep(src);
    zip_t* archive = zip_open_from_source(src, 0, &error);
    const zip_int64_t index = zip_name_locate(archive, name.constData(), ZIP_FL_ENC_RAW);
    zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, system, attributes);
    zip_close(archive);
    zip_source_open(src);
    zip_source_seek(src, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(src);
    zip_source_seek(src, 0, SEEK_SET);
    QByteArray bytes(size, Qt::Uninitialized);
    zip_source_read(src, bytes.data(), zip_uint64_t(size));
    zip_source_close(src);
    zip_source_free(src);
    zip_error_fini(&error);
    return bytes;
}

// A good bundle of the given pictures (name, size), each filled with one letter.
struct PictureBundle {
    QList<QPair<QByteArray, qint32>> pictures;
    QByteArray archive() const {
        QByteArray out(4, '\0');
        qToLittleEndian<qint32>(qint32(pictures.size()), out.data());
        for (qsizetype i = 0; i < pictures.size(); ++i) {
            QByteArray header(12, '\0');
            qToLittleEndian<qint32>(qint32(i), header.data());
            qToLittleEndian<qint32>(pictures[i].second, header.data() + 4);
            qToLittleEndian<qint32>(qint32(pictures[i].first.size()), header.data() + 8);
            out += header + pictures[i].first + QByteArray(pictures[i].second, char('a' + i));
        }
        return out;
    }
    QByteArray zip() const {
        GoodBundle good;
        good.pictures = archive();
        return zipOf(good.members());
    }
};

} // namespace morvex::bundle::fixtures

#include <zlib.h>

namespace morvex::bundle::fixtures {

// A bundle as a hostile sender makes it honestly: a picture archive of pictures of zeros, gigabytes
// of them, in a ZIP file of a few megabytes, with a manifest that declares every byte. It is
// written without ever holding the pictures: raw deflate pieces, each ended with a full flush
// (so none refers back into another), are repeated, and the CRC-32s combined.
struct ZeroPicture {
    QByteArray name;
    qint32 size = 0;
};

inline QByteArray deflatePiece(QByteArrayView data, int flush) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size())) + 64), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, flush);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// archiveSha256: the picture archive's SHA-256, computed once outside the test (hashing gigabytes
// in every run would cost more than the rest of the run); the archive is 4 bytes of count, then
// per picture its index, size and name length (little-endian 32-bit), its name and its zeros.
inline QByteArray zeroPicturesBundle(const QList<ZeroPicture>& pictures, const QString& archiveSha256,
                                     const QByteArray& data) {
    constexpr qint64 kPiece = 16 * 1024 * 1024;
    QByteArray compressed;
    uLong crc = crc32(0, nullptr, 0);
    qint64 size = 0;
    auto add = [&](const QByteArray& plain) {
        compressed += deflatePiece(plain, Z_FULL_FLUSH);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(plain.constData()), uInt(plain.size()));
        size += plain.size();
    };
    // Runs of zeros: each length deflated once.
    QHash<qint64, QPair<QByteArray, uLong>> runs;
    auto addZeros = [&](qint64 length) {
        if (!runs.contains(length)) {
            const QByteArray zeros(length, '\0');
            runs.insert(length,
                        {deflatePiece(zeros, Z_FULL_FLUSH),
                         crc32(0, reinterpret_cast<const Bytef*>(zeros.constData()), uInt(zeros.size()))});
        }
        compressed += runs[length].first;
        crc = crc32_combine(crc, runs[length].second, z_off_t(length));
        size += length;
    };
    QByteArray count(4, '\0');
    qToLittleEndian<qint32>(qint32(pictures.size()), count.data());
    add(count);
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        QByteArray header(12, '\0');
        qToLittleEndian<qint32>(qint32(i), header.data());
        qToLittleEndian<qint32>(pictures[i].size, header.data() + 4);
        qToLittleEndian<qint32>(qint32(pictures[i].name.size()), header.data() + 8);
        add(header + pictures[i].name);
        qint64 left = pictures[i].size;
        for (; left >= kPiece; left -= kPiece)
            addZeros(kPiece);
        if (left > 0) addZeros(left);
    }
    compressed += deflatePiece({}, Z_FINISH);

    Manifest m;
    m.programVersion = QStringLiteral("1.2.4");
    m.recordSha256 = sha256Hex(data.left(4564));
    m.company = IncidentRecord::fromBytes(data).value(0);
    m.members = {line(kDataMember, data), {QString::fromLatin1(kPictureMember), size, archiveSha256}};
    const QByteArray json = manifestJson(m);

    // The ZIP file by hand: stored members and the deflated archive, a central directory, its end.
    struct Entry {
        QByteArray name;
        quint16 method;
        quint32 crc, compressedSize, size, offset;
    };
    QList<Entry> entries;
    QByteArray zip;
    auto le16 = [](QByteArray& b, quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); };
    auto le32 = [&](QByteArray& b, quint32 v) {
        le16(b, quint16(v & 0xffff));
        le16(b, quint16(v >> 16));
    };
    auto member = [&](const char* name, quint16 method, quint32 memberCrc, const QByteArray& bytes,
                      quint32 memberSize) {
        Entry e{name, method, memberCrc, quint32(bytes.size()), memberSize, quint32(zip.size())};
        le32(zip, 0x04034b50);
        le16(zip, 20);
        le16(zip, 0);
        le16(zip, method);
        le16(zip, 0);
        le16(zip, 0x21);
        le32(zip, e.crc);
        le32(zip, e.compressedSize);
        le32(zip, e.size);
        le16(zip, quint16(e.name.size()));
        le16(zip, 0);
        zip += e.name + bytes;
        entries.append(e);
    };
    auto crcOf = [](const QByteArray& b) {
        return quint32(crc32(0, reinterpret_cast<const Bytef*>(b.constData()), uInt(b.size())));
    };
    member(kDataMember, 0, crcOf(data), data, quint32(data.size()));
    member(kPictureMember, 8, quint32(crc), compressed, quint32(size));
    member(kManifestMember, 0, crcOf(json), json, quint32(json.size()));
    const quint32 directory = quint32(zip.size());
    for (const Entry& e : entries) {
        le32(zip, 0x02014b50);
        le16(zip, (3 << 8) | 20);
        le16(zip, 20);
        le16(zip, 0);
        le16(zip, e.method);
        le16(zip, 0);
        le16(zip, 0x21);
        le32(zip, e.crc);
        le32(zip, e.compressedSize);
        le32(zip, e.size);
        le16(zip, quint16(e.name.size()));
        le16(zip, 0);
        le16(zip, 0);
        le16(zip, 0);
        le16(zip, 0);
        le32(zip, 0100644u << 16);
        le32(zip, e.offset);
        zip += e.name;
    }
    const quint32 directorySize = quint32(zip.size()) - directory;
    le32(zip, 0x06054b50);
    le16(zip, 0);
    le16(zip, 0);
    le16(zip, quint16(entries.size()));
    le16(zip, quint16(entries.size()));
    le32(zip, directorySize);
    le32(zip, directory);
    le16(zip, 0);
    return zip;
}

// One picture of 1 GiB; thirty-five of 60 MiB (2.2 GB in all, each within the picture limit).
inline QList<ZeroPicture> oneGibPicture() {
    return {{"huge.jpg", 1 << 30}};
}
inline const char* const kOneGibPictureSha256 =
    "d0481d4a479ab511266db990fb744cd6597ffdba0855c6ef4188dce22b2db560";
inline QList<ZeroPicture> picturesOf2200MB() {
    QList<ZeroPicture> p;
    for (int i = 0; i < 35; ++i)
        p.append({QByteArray("cero") + QByteArray::number(i).rightJustified(2, '0') + ".jpg", 62914560});
    return p;
}
inline const char* const kPicturesOf2200MBSha256 =
    "9b166034f51f933360ee597cf4f76a47d32e9dc70836d45cf70d434ac8567264";

} // namespace morvex::bundle::fixtures
