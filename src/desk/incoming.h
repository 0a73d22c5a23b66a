#pragma once

// What the desk imports: the files behind the paths it is given, walked as morvex-tool export
// walks them.

#include "bundle/bundle_reader.h"

#include <QStringList>

namespace morvex::desk {

// Files as given, folders walked for their data files and bundles (as morvex-tool export),
// never through a link.
QList<bundle::ReceivedPath> receivedFilesIn(const QStringList& paths);

} // namespace morvex::desk
