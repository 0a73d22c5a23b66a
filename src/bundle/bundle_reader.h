#pragma once

// The operator's side of the bundle: what came in, incident by incident.
//
//   readReceivedFile(path)   one file: a bundle or a loose data file, by its contents; a
//                            picture archive, a damaged bundle, a bundle beyond its limits or
//                            an incomplete data file is skipped with the reason; pictures go
//                            to a PictureSink one at a time
//   receivedPaths(paths)     the files to read for a list of paths, folders walked recursively
//                            (never through a link)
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
};

struct ReceivedIncident {
    QString source;                  // the path it was read from: the bundle, or the loose data file
    QString bundleName;              // the bundle's file name; empty for a loose data file
    QByteArray record;               // record 1, exactly 4564 bytes
    QString recordSha256;            // of those 4564 bytes, lowercase hexadecimal
    Manifest manifest;               // bundles only: incidencia.json, every member checked against it
    QList<ReceivedPicture> pictures; // bundles only: the pictures of its picture archive (no bytes)
};

struct ReceivedFile {
    bool ok = false;
    ReceivedIncident incident; // when ok
    QString reason;            // why the file was skipped, when not ok
};

// Where the pictures of a received file go, one at a time, as the reader inflates them: the
// reader never holds more than one picture (at most kMaxPictureSize bytes).
//   1. incident() once, when the file is read and checked: a loose data file, or a bundle whose
//      every member but the picture archive matched incidencia.json (incident.pictures is
//      still empty then). Its answer says whether the pictures' bytes are wanted.
//   2. picture() for each picture, in archive order, when the bytes are wanted.
// The picture archive's SHA-256 is known only after its last byte: when readReceivedFile()
// then says the file is not ok, whatever the sink took from it must be thrown away (the
// import's savepoint rolled back). False from either call stops the read; the file is then
// skipped with the sink's *error.
class PictureSink {
public:
    virtual ~PictureSink() = default;
    enum class Wanted { Pictures, NoPictures, Stop };
    virtual Wanted incident(const ReceivedIncident& incident, QString* error) = 0;
    // bytes: the whole picture, valid during the call only.
    virtual bool picture(const ReceivedPicture& picture, QByteArrayView bytes, QString* error) = 0;
};

// A path to read, as receivedPaths() found it: given as it is (it may be a link: the user named
// it), or found by walking `walked`, a folder given (then neither the file nor any folder
// between it and `walked` is read through a link, even one put there after the walk).
struct ReceivedPath {
    QString path;
    QString walked;
};

// Reads one received file, deciding its kind by its contents (receivedKind()): a bundle (checked
// against its incidencia.json; a damaged one is skipped as such), a picture archive (skipped),
// or a data file of at least one whole record (a shorter one is skipped as incomplete). Without
// a sink the pictures are only listed (names and sizes).
ReceivedFile readReceivedFile(const ReceivedPath& path, PictureSink* sink = nullptr);
ReceivedFile readReceivedFile(const QString& path, PictureSink* sink = nullptr);

// The files to read, in the order given; a folder gives its files whose names end in ".dat" or
// ".zip" (any case), recursively, sorted by path, hidden files and folders left out, links (to
// files or folders) left out. Other paths are passed on as they are (readReceivedFile names
// what is wrong with them).
QList<ReceivedPath> receivedPaths(const QStringList& paths);
// receivedPaths(), the paths only.
QStringList receivedFiles(const QStringList& paths);

// Streams one member of the bundle into out, after checking the bundle as readReceivedFile does
// and while checking the member's size and SHA-256; false with the reason otherwise (out may
// then hold part of the member: write it into a file that is replaced only on success).
bool extractBundleMember(const QString& bundlePath, const QString& member, QIODevice* out, QString* error);

// Reads a bundle held in memory (the fuzz target's entry; readReceivedFile reads from disk).
ReceivedFile readBundleBytes(const QByteArray& zip, const QString& name, PictureSink* sink = nullptr);

// Whether a file of `size` bytes that begins with `head` can be a picture archive at all (its count
// and first entry fit the file): the quick test before isPictureArchive() reads the entries.
bool mayBePictureArchive(QByteArrayView head, qint64 size);

// A file or member name as a message shows it: control characters escaped ("\n", "\r", "\t",
// "\xNN"; U+2028 and U+2029 as "\u2028"), so that no name can break or forge a line of the
// operator's output.
QString shownName(const QString& name);

// Whether the bytes begin like a ZIP archive: a local header "PK\3\4", an empty archive's
// "PK\5\6", or a spanned archive's mark "PK\7\8" / "PK00".
bool looksLikeZip(QByteArrayView head);
// Whether the last bytes of a file hold a ZIP end-of-central-directory record whose comment
// runs exactly to the end (tail: up to the file's last 65557 bytes).
bool endsLikeZip(QByteArrayView tail);
inline constexpr qint64 kZipTailSize = 22 + 65535;

} // namespace morvex::bundle
