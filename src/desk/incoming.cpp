#include "desk/incoming.h"

#include "bundle/bundle_reader.h"
#include "export/export_rows.h"

namespace morvex::desk {

QList<bundle::ReceivedPath> receivedFilesIn(const QStringList& paths) {
    return bundle::receivedPaths(paths);
}

IncomingFile readIncoming(const bundle::ReceivedPath& file) {
    IncomingFile in;
    // The pictures a bundle carries come with their bytes: the database keeps them.
    const exporting::ExportRow row = exporting::readExportRow(file, true);
    if (!row.ok) {
        in.reason = row.reason;
        return in;
    }
    in.ok = true;
    in.sha256 = row.sha256;
    in.incident.cells = row.cells(file.path);
    for (const exporting::ExportRow::Picture& p : row.pictures)
        in.incident.pictures.append({p.name, p.bytes});
    return in;
}

} // namespace morvex::desk
