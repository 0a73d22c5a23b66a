#include "desk/incoming.h"

#include "bundle/bundle_reader.h"

namespace morvex::desk {

QStringList receivedFilesIn(const QStringList& paths) {
    return bundle::receivedFiles(paths);
}

} // namespace morvex::desk
