#pragma once

// The incident as one file to send: a ZIP archive that holds the data file byte for byte, the
// picture archive when there is one, the report as printed, and "incidencia.json", which names
// every other member with its size and SHA-256. The manifest is what ties the members together:
// a reader trusts a member only when it matches its line there.

#include <QByteArray>
#include <QList>
#include <QString>

namespace morvex::bundle {

inline constexpr const char* kDataMember = "Morvex_datos.dat";
inline constexpr const char* kPictureMember = "Morvex_picture.dat";
inline constexpr const char* kReportMember = "Morvex_informe.pdf";
inline constexpr const char* kManifestMember = "incidencia.json";

// What a member can be, so that a damaged or hostile bundle never makes the reader inflate more
// than this: the manifest is a few hundred bytes, a data file a few records (the program writes
// one), a report two pages.
inline constexpr qint64 kMaxManifestSize = 64 * 1024;
inline constexpr qint64 kMaxDataRecords = 100;
inline constexpr qint64 kMaxReportSize = 16 * 1024 * 1024;
// What one received bundle's pictures may take: one picture at most kMaxPictureSize, the
// picture archive (every picture with its name and header) at most kMaxBundlePictures. A
// bundle beyond a limit is skipped, the limit named in the reason.
inline constexpr qint64 kMaxPictureSize = 64LL * 1024 * 1024;
inline constexpr qint64 kMaxBundlePictures = 2LL * 1024 * 1024 * 1024;

struct ManifestMember {
    QString name;
    qint64 size = 0;
    QString sha256; // lowercase hexadecimal
};

struct Manifest {
    QString programVersion;
    QString recordSha256;    // of the 4564 bytes of record 1
    QString measurementDate; // "DD/MM/YYYY" as the editor shows it, or empty
    QString company;         // "Instaladora_empresa" as the editor shows it
    QList<ManifestMember> members;

    const ManifestMember* member(const QString& name) const;
};

// incidencia.json: UTF-8, one JSON object.
QByteArray manifestJson(const Manifest& manifest);

// Reads incidencia.json strictly: one object with the keys above, known member names, each
// once, sizes that are whole numbers within the caps, SHA-256 as 64 hexadecimal digits, a data
// file among the members. False with the reason otherwise.
bool parseManifest(const QByteArray& json, Manifest* manifest, QString* error);

// The largest size a member of that name may have (kMaxManifestSize for the manifest itself,
// kMaxBundlePictures for the picture archive).
qint64 memberSizeCap(const QString& name);
// The limit as a message names it: "the 16 MiB a report may take".
QString memberSizeLimit(const QString& name);

// The members a bundle may hold besides the manifest.
bool isKnownMember(const QString& name);

// SHA-256 in lowercase hexadecimal.
QString sha256Hex(const QByteArray& bytes);

} // namespace morvex::bundle
