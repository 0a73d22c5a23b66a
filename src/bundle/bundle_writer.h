#pragma once

// The installer's side of the bundle: one ZIP file that carries the incident to the operator.

#include "bundle/bundle_manifest.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace morvex {
class IncidentRecord;
}

namespace morvex::bundle {

struct BundleInput {
    QString dataFile;       // Morvex_datos.dat, copied byte for byte (it must hold a report)
    QString pictureArchive; // Morvex_picture.dat, streamed byte for byte; empty when there is none
    QByteArray reportPdf;   // Morvex_informe.pdf: the report as printed
    QDateTime now;          // the members' time stamps
};

// What kept a bundle from being written, for a window to word in its own language.
enum class BundleProblem {
    None,
    Unreadable, // `file` cannot be read; `reason` is the system's
    NotRegular, // `file` is there but is not a regular file
    TooLarge,   // `file` is larger than that member can be
    NoReport,   // `file` holds no report; `size` bytes
    NotWritten, // the bundle `file` cannot be written; `reason` says why
};

struct BundleOutcome {
    bool written = false;
    QString path;  // the bundle written
    QString error; // why no bundle was written, in English (nothing was left behind then)
    BundleProblem problem = BundleProblem::None;
    QString file;   // the file the problem is about: a member's name or the bundle's path
    QString reason; // the system's reason, where it gave one
    qint64 size = 0;
    Manifest manifest;

    // The problem in English, as the command-line tool and the logs give it (this is `error`).
    QString englishText() const;
};

// "Morvex_<YYYY-MM-DD of the measurement>_<company>_<first 8 hex of the record's SHA-256>.zip".
// The company is reduced to ASCII letters, digits and hyphens (accents dropped, every run of
// anything else one hyphen); a record without a date or company says "sin-fecha" or
// "sin-empresa" there.
QString bundleFileName(const IncidentRecord& record);

// Writes the bundle to outPath, or, when outPath is empty, under bundleFileName() in the data
// file's folder. Written through the replacing-file helper: the bundle appears only complete
// and synced, an old file of that name stays as it was on any failure. A picture archive that
// cannot be read, or that changes while the bundle is made, fails the bundle, with the reason.
BundleOutcome writeBundle(const BundleInput& input, const QString& outPath = QString());

} // namespace morvex::bundle
