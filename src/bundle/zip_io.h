#pragma once

// libzip glue: archives are read from and written to Qt devices through libzip's source
// callbacks, so the program's own file rules (the replacing-file helper, its refusals and
// reasons) apply to ZIP files as to every other file, and paths never go through libzip's own
// file handling (which differs between systems).

#include <QByteArray>
#include <QString>

#include <zip.h>

#include <functional>
#include <memory>

class QIODevice;

namespace morvex {
class ReplacingFile;
}

namespace morvex::bundle {

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipCloser>;

// libzip's text for an error ("Zip archive inconsistent").
QString zipErrorText(zip_error_t* error);
QString zipErrorText(zip_t* archive);

// A read-only source over an open, random-access device. The device must outlive the source.
zip_source_t* deviceSource(QIODevice* device, zip_error_t* error);

// A source that writes a new archive into the replacing file: libzip's commit is the file's
// commit (sync, rename over the target), its rollback the file's cancel.
zip_source_t* replacingFileSink(ReplacingFile* file, QString* reason, zip_error_t* error);

// A read source over a file on disk, opened when libzip reads it (at zip_close). Every byte is
// hashed as it goes by; when the bytes end, their number and SHA-256 must be those given, or
// the read fails with reason (a file that changed after it was listed in the manifest must not
// go out under the manifest's hash).
struct StreamedFileCheck {
    qint64 size = 0;
    QString sha256;
    QString reason; // set when the read failed
};
zip_source_t* streamedFileSource(const QString& path, StreamedFileCheck* check, zip_error_t* error);

} // namespace morvex::bundle
