#pragma once

// What the desk imports: the files behind the paths it is given, each read into an incident
// for the store or named with the reason it is skipped, with the reader morvex-tool export uses.

#include "bundle/bundle_reader.h"
#include "export/incident_store.h"

#include <QString>
#include <QStringList>

namespace morvex::desk {

struct IncomingFile {
    bool ok = false;
    QString reason; // why it is skipped, when not ok
    QString sha256; // of record 1
    exporting::IncidentStore::Incoming incident;
};

// Files as given, folders walked for their data files and bundles (as morvex-tool export).
QList<bundle::ReceivedPath> receivedFilesIn(const QStringList& paths);
IncomingFile readIncoming(const bundle::ReceivedPath& file);

} // namespace morvex::desk
