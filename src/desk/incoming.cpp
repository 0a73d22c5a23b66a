#include "desk/incoming.h"

#include "export/export_rows.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace morvex::desk {

QStringList receivedFilesIn(const QStringList& paths) {
    QStringList files;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.isDir()) {
            files.append(path);
            continue;
        }
        QStringList inFolder;
        QDirIterator it(path, {QStringLiteral("*.dat"), QStringLiteral("*.zip")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            inFolder.append(it.next());
        std::sort(inFolder.begin(), inFolder.end());
        files.append(inFolder);
    }
    return files;
}

IncomingFile readIncoming(const QString& file) {
    IncomingFile in;
    const exporting::ExportRow row = exporting::readExportRow(file);
    if (row.status != exporting::ExportRow::Status::Ok) {
        in.reason = row.reason;
        return in;
    }
    in.ok = true;
    in.incident.cells = row.cells(file);
    return in;
}

} // namespace morvex::desk
