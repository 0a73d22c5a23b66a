#pragma once

// For which incident the picture archive was packed. The archive's format has no room for it,
// so a small file of our own stands beside it, "Morvex_picture.ini":
//
//   [Capturas]
//   Empaquetado=2027-01-02T13:05:12.345Z   when it was packed (UTC)
//   Capturas=4                             how many pictures it holds
//   Tamano=123456                          the archive's size and modification time then, so
//   Modificado=2027-01-02T13:05:12.340Z    an archive changed or copied in later is not taken for it
//   Inicio=2027-01-02T12:40:00.000Z        the incident it was packed under (IncidentIdentity)
//   Fecha=05/03/2012
//   Empresa=Antenas Puig
//
// An archive without that file (packed by an older release, or copied in) belongs to no
// incident that anybody knows of.

#include "record/incident_identity.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace morvex::pictures {

inline constexpr const char* kProvenanceFileName = "Morvex_picture.ini";

QString provenancePathIn(const QString& programFolder);

// Records the archive of programFolder, just packed, as packed now for `packedFor`.
bool writeProvenance(const QString& programFolder, const IncidentIdentity& packedFor,
                     const QDateTime& packedAt, QString* error = nullptr);

enum class PictureBelonging {
    NoArchive,  // there is no archive: nothing to send
    Unreadable, // there is one that cannot be read (a link that leads nowhere): the bundle says why
    Belongs,    // packed for this incident
    Unknown,    // nobody recorded for which incident (an older release, a file copied in)
    Older,      // packed before this incident was started
    Other,      // packed for another incident
};

struct PictureJudgement {
    PictureBelonging belonging = PictureBelonging::NoArchive;
    int count = 0;              // the pictures the archive holds (its entries, as a reader finds them)
    QDateTime packedAt;         // when it was packed (unknown: when the file was last written)
    IncidentIdentity packedFor; // as recorded; empty when unknown
};

// The note as written, read from its bytes; nothing when it lacks a time, a size or a count that
// can be read (the caller then knows nothing about the archive).
struct ProvenanceNote {
    QDateTime packedAt;
    int count = 0;
    qint64 size = 0;
    QDateTime modified;
    IncidentIdentity packedFor;
};
std::optional<ProvenanceNote> parseProvenance(QByteArrayView iniBytes);

// Whether the archive of programFolder goes with the incident `current`.
PictureJudgement judgePictures(const QString& programFolder, const IncidentIdentity& current);

// The archive and its provenance leave the program's folder (they went out in a bundle). False
// with the reason when the archive stays.
bool removeArchive(const QString& programFolder, QString* error = nullptr);

} // namespace morvex::pictures
