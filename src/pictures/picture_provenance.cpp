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

    IniDocument ini;
    if (!ini.load(provenancePathIn(programFolder))) return judgement;
    auto value = [&](const char* key) {
        return ini.value(kSection, QString::fromLatin1(key)).value_or(QString());
    };
    const QDateTime packedAt = stampFromText(value("Empaquetado"));
    const QDateTime modified = stampFromText(value("Modificado"));
    bool sizeOk = false;
    const qint64 size = value("Tamano").toLongLong(&sizeOk);
    // The file speaks of this very archive only when its size and time are those recorded.
    if (!packedAt.isValid() || !sizeOk || size != archive.size() || !modified.isValid() ||
        modified != archive.lastModified())
        return judgement;
    judgement.packedAt = packedAt;
    judgement.packedFor = {stampFromText(value("Inicio")), value("Fecha"), value("Empresa")};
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
