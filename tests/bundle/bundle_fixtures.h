#pragma once

// Bundles made by hand: well-formed ones and every way one can be wrong.

#include "bundle/bundle_manifest.h"
#include "record/incident_record.h"

#include <QByteArray>
#include <QFile>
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
