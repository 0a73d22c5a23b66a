#include "pictures/picture_provenance.h"

#include "pictures/picture_archive.h"
#include "transfer/ini_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace morvex::pictures {

namespace {

const QString kSection = QStringLiteral("Capturas");
constexpr qint64 kMaxNoteSize = 64 * 1024;

int countEntries(const QString& archive) {
    ArchiveReader reader(archive);
    if (!reader.open()) return -1;
    int count = 0;
    PictureEntry entry;
    while (reader.next(&entry))
        ++count;
    return count;
}

} // namespace

QString provenancePathIn(const QString& programFolder) {
    return QDir(programFolder).filePath(QString::fromLatin1(kProvenanceFileName));
}

bool writeProvenance(const QString& programFolder, const IncidentIdentity& packedFor,
                     const QDateTime& packedAt, QString* error) {
    const QFileInfo archive(archivePathIn(programFolder));
    IniDocument ini;
    const QList<IniEntry> entries{
        {QStringLiteral("Empaquetado"), stampText(packedAt)},
        {QStringLiteral("Capturas"), QString::number(std::max(0, countEntries(archive.filePath())))},
        {QStringLiteral("Tamano"), QString::number(archive.size())},
        {QStringLiteral("Modificado"), stampText(archive.lastModified())},
        {QStringLiteral("Inicio"), stampText(packedFor.started)},
        {QStringLiteral("Fecha"), packedFor.date},
        {QStringLiteral("Empresa"), packedFor.company},
    };
    ini.replaceSection(kSection, entries);
    return ini.save(provenancePathIn(programFolder), error);
}

std::optional<ProvenanceNote> parseProvenance(QByteArrayView iniBytes) {
    const IniDocument ini = IniDocument::fromBytes(iniBytes);
    auto value = [&](const char* key) {
        return ini.value(kSection, QString::fromLatin1(key)).value_or(QString());
    };
    ProvenanceNote note;
    note.packedAt = stampFromText(value("Empaquetado"));
    note.modified = stampFromText(value("Modificado"));
    bool sizeOk = false, countOk = false;
    note.size = value("Tamano").toLongLong(&sizeOk);
    note.count = value("Capturas").toInt(&countOk);
    if (!note.packedAt.isValid() || !note.modified.isValid() || !sizeOk || note.size < 0 || !countOk ||
        note.count < 0)
        return std::nullopt;
    note.packedFor = {stampFromText(value("Inicio")), value("Fecha"), value("Empresa")};
    return note;
}

PictureJudgement judgePictures(const QString& programFolder, const IncidentIdentity& current) {
    PictureJudgement judgement;
    const QFileInfo archive(archivePathIn(programFolder));
    // A link that leads nowhere is an archive that vanished: the bundle names it.
    if (!archive.exists() && !archive.isSymLink()) return judgement;
    judgement.count = countEntries(archive.filePath());
    if (judgement.count < 0) {
        judgement.count = 0;
        judgement.belonging = PictureBelonging::Unreadable;
        return judgement;
    }
    judgement.packedAt = archive.lastModified();
    judgement.belonging = PictureBelonging::Unknown;

    // A note is a few lines; anything much larger is no note of ours.
    QFile file(provenancePathIn(programFolder));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxNoteSize) return judgement;
    const std::optional<ProvenanceNote> note = parseProvenance(file.read(kMaxNoteSize));
    // The note speaks of this very archive only when its size and time are those recorded.
    if (!note || note->size != archive.size() || note->modified != archive.lastModified()) return judgement;
    const QDateTime packedAt = note->packedAt;
    judgement.packedAt = packedAt;
    judgement.packedFor = note->packedFor;
    if (current.started.isValid() && packedAt < current.started)
        judgement.belonging = PictureBelonging::Older;
    else if (!judgement.packedFor.isEmpty() && sameIncident(judgement.packedFor, current))
        judgement.belonging = PictureBelonging::Belongs;
    else
        judgement.belonging = PictureBelonging::Other;
    return judgement;
}

bool removeArchive(const QString& programFolder, QString* error) {
    QFile archive(archivePathIn(programFolder));
    if (archive.exists() && !archive.remove()) {
        if (error) *error = archive.errorString();
        return false;
    }
    QFile::remove(provenancePathIn(programFolder));
    return true;
}

} // namespace morvex::pictures
