#pragma once

// What the desk imports: the files behind the paths it is given, walked as morvex-tool export
// walks them.

#include <QStringList>

namespace morvex::desk {

// Files as given, folders walked for their data files and bundles (as morvex-tool export).
QStringList receivedFilesIn(const QStringList& paths);

} // namespace morvex::desk
