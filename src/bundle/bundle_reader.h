#pragma once

// The operator's side of the bundle: what came in, incident by incident.
//
//   readReceivedFile(path)   one file: a bundle (.zip) or a loose data file; a picture archive,
//                            a damaged bundle or a file without a report is skipped with the
//                            reason
//   receivedFiles(paths)     the files to read for a list of paths, folders walked recursively
//   extractBundleMember(...) one checked member of a bundle, streamed (its picture archive, to
//                            show the pictures)
//
// A bundle is trusted member by member against its incidencia.json: the names must be the
// bundle's own (no folders, nothing outside it), each listed member must be there with its
// size and SHA-256, nothing unlisted may be there, and no member is inflated beyond what
// incidencia.json declares for it (nor beyond what such a file can be), so a ZIP bomb costs
// at most the declared bytes.

#include "bundle/bundle_manifest.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

namespace morvex::bundle {

struct ReceivedPicture {
    QString name;
    qint64 size = 0;
    QByteArray bytes; // read with PictureBytes::Keep only
};

// Whether the pictures of a bundle come with their bytes (for a database that stores them) or
// with name and size only (for a table, a check).
enum class PictureBytes { Drop, Keep };

struct ReceivedIncident {
    QString source;                  // the path it was read from: the bundle, or the loose data file
    QString bundleName;              // the bundle's file name; empty for a loose data file
    QByteArray record;               // record 1, exactly 4564 bytes (a short file's tail as the blank form)
    QString recordSha256;            // of those 4564 bytes, lowercase hexadecimal
    Manifest manifest;               // bundles only: incidencia.json, every member checked against it
    QList<ReceivedPicture> pictures; // bundles only: the pictures of its picture archive
};

struct ReceivedFile {
    bool ok = false;
    ReceivedIncident incident; // when ok
    QString reason;            // why the file was skipped, when not ok
};

ReceivedFile readReceivedFile(const QString& path, PictureBytes pictures = PictureBytes::Drop);

// The files to read, in the order given; a folder gives its files whose names end in ".dat" or
// ".zip" (any case), recursively, sorted by path, hidden files and folders left out, links to
// folders not followed. Other paths are passed on as they are (readReceivedFile names what is
// wrong with them).
QStringList receivedFiles(const QStringList& paths);

// Streams one member of the bundle into out, after checking the bundle as readReceivedFile does
// and while checking the member's size and SHA-256; false with the reason otherwise (out may
// then hold part of the member: write it into a file that is replaced only on success).
bool extractBundleMember(const QString& bundlePath, const QString& member, QIODevice* out, QString* error);

// Reads a bundle held in memory (the fuzz target's entry; readReceivedFile reads from disk).
ReceivedFile readBundleBytes(const QByteArray& zip, const QString& name);

// Whether a file of `size` bytes that begins with `head` can be a picture archive at all (its count
// and first entry fit the file): the quick test before isPictureArchive() reads the entries.
bool mayBePictureArchive(QByteArrayView head, qint64 size);

// Whether the bytes begin like a ZIP archive ("PK\3\4", or "PK\5\6" for an empty one).
bool looksLikeZip(QByteArrayView head);

} // namespace morvex::bundle
